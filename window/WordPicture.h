// "Slika riječi": the active operand drawn as a path of letter values, with what shortening
// would do to it marked. The panel only draws; what it marks comes from engine/word_shape.h.
#pragma once

#include <QDockWidget>
#include <QRectF>
#include <QWidget>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/word.h"
#include "functions/word_picture_model.h"

class QCheckBox;
class QFontMetrics;
class QLabel;
class QPainter;

namespace trel {

// Where things go in a picture of `length` letters drawn into `area`.
struct PictureLayout {
  QRectF plot;
  std::size_t length = 0;
  std::size_t columns = 0;  // at most one letter per column, at most one column per pixel

  double ColumnLeft(std::size_t column) const;
  double ColumnCentre(std::size_t column) const;
  std::size_t ColumnOf(std::size_t p) const;  // of letter p (1-based)
  double LetterX(std::size_t p) const;
  // The letter under x, clamped to the word; 0 for the empty word.
  std::size_t PositionAt(double x) const;
};

PictureLayout LayoutPicture(const QFontMetrics& metrics, const QRect& area, std::size_t length);

struct PictureOptions {
  bool runningSum = true;
};

// Draws a model built for LayoutPicture's column count into `area`.
void DrawWordPicture(QPainter& painter, const QRect& area, const WordPictureModel& model,
                     const PictureOptions& options);

// What the picture shows, in words: for the accessible description and the line below it.
QString DescribeWordPicture(const WordPictureModel& model);

// The drawing surface. It keeps the word in full notation and rebuilds its summary when the
// word or its width changes. A long word is expanded and summarised on a thread of its own, one
// build at a time, while the surface says that it is drawing: a word of 10^8 letters takes a
// second, and the window answers meanwhile.
class WordPicture : public QWidget {
  Q_OBJECT

 public:
  // Up to this many letters a word is summarised at once, in a few milliseconds.
  static constexpr std::size_t kBuiltAtOnce = 200'000;

  explicit WordPicture(QWidget* parent = nullptr);
  // Waits for a build still running: it reads only the words it shares.
  ~WordPicture() override;

  // The operand's text as its slot holds it, shared with the slot; it is drawn in full notation.
  void SetWord(SharedWord operand, const WordSettings& s);
  // Shown instead of a picture, for a word that cannot be expanded.
  void SetProblem(const QString& message);
  void SetRunningSum(bool on);

  const WordPictureModel& Model() const { return model_; }
  const Word& FullWord() const;
  bool Building() const { return building_; }
  // The letter under a point of the widget, 0 when there is none.
  std::size_t PositionAt(QPoint point) const;
  // "Pozicija p: slovo c, vrijednost v".
  QString LetterText(std::size_t p) const;

 signals:
  void LetterClicked(std::size_t fullPosition);
  // The hover text, or an empty text when the mouse leaves.
  void Hovered(const QString& text);
  // A build on the thread ended: the picture or its problem is shown.
  void Built();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 private:
  PictureLayout CurrentLayout() const;
  // The columns the widget's width gives a long word.
  std::size_t PixelColumns() const;
  void Rebuild(std::size_t columns);
  // Summarises `full`, or the expansion of `operand` when `full` is null, on the thread.
  void StartBuild(SharedWord full, SharedWord operand, std::size_t columns);

  // Shared with a build that only summarises it anew, for another width, and with the slot when
  // full notation is the operand itself.
  SharedWord full_;
  WordSettings settings_;
  PictureOptions options_;
  WordPictureModel model_;
  QString problem_;
  bool building_ = false;
  std::uint64_t generation_ = 0;  // of the word; a build for an older one is let go
  std::jthread build_;
};

// The dock of the main window that holds the picture, the switch of the running sum and a line
// that tells what the mouse points at.
class WordPicturePanel : public QDockWidget {
  Q_OBJECT

 public:
  explicit WordPicturePanel(QWidget* parent = nullptr);

  // Which word of which slot a picture shows: an operand field and its count of changes.
  struct Source {
    const void* field = nullptr;
    std::uint64_t version = 0;
    bool operator==(const Source&) const = default;
  };
  // The operand's text as its slot holds it, asked of `text` only when the source or the
  // settings changed since the last picture; it is drawn in full notation. While a long word is
  // still being drawn the change waits, and WantsWord asks for the word as it is then.
  void ShowWord(Source source, const WordSettings& s, const std::function<SharedWord()>& text);

  WordPicture* Picture() const { return picture_; }
  QCheckBox* RunningSumBox() const { return sumBox_; }
  QLabel* InfoLine() const { return info_; }

 signals:
  void LetterClicked(std::size_t fullPosition);
  void WantsWord();

 private:
  void ShowDescription();

  WordPicture* picture_ = nullptr;
  QCheckBox* sumBox_ = nullptr;
  QLabel* info_ = nullptr;
  // What was drawn last, so that a refresh that changed nothing costs nothing.
  std::optional<Source> shown_;
  WordSettings shownSettings_;
  bool waiting_ = false;  // a change arrived while a long word was being drawn
};

}  // namespace trel
