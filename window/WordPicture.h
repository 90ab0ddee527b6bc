// "Slika riječi": the active operand drawn as a path of letter values, with what shortening
// would do to it marked. The panel only draws; what it marks comes from engine/word_shape.h.
#pragma once

#include <QDockWidget>
#include <QRectF>
#include <QWidget>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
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
// word or its width changes.
class WordPicture : public QWidget {
  Q_OBJECT

 public:
  explicit WordPicture(QWidget* parent = nullptr);

  void SetWord(Word full, const WordSettings& s);
  // Shown instead of a picture, for a word that cannot be expanded.
  void SetProblem(const QString& message);
  void SetRunningSum(bool on);

  const WordPictureModel& Model() const { return model_; }
  const Word& FullWord() const { return full_; }
  // The letter under a point of the widget, 0 when there is none.
  std::size_t PositionAt(QPoint point) const;
  // "Pozicija p: slovo c, vrijednost v".
  QString LetterText(std::size_t p) const;

 signals:
  void LetterClicked(std::size_t fullPosition);
  // The hover text, or an empty text when the mouse leaves.
  void Hovered(const QString& text);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 private:
  PictureLayout CurrentLayout() const;
  void Rebuild(std::size_t columns);

  Word full_;
  WordSettings settings_;
  PictureOptions options_;
  WordPictureModel model_;
  QString problem_;
};

// The dock of the main window that holds the picture, the switch of the running sum and a line
// that tells what the mouse points at.
class WordPicturePanel : public QDockWidget {
  Q_OBJECT

 public:
  explicit WordPicturePanel(QWidget* parent = nullptr);

  // The operand's text as its slot holds it; it is drawn in full notation.
  void ShowWord(const Word& operand, const WordSettings& s);

  WordPicture* Picture() const { return picture_; }
  QCheckBox* RunningSumBox() const { return sumBox_; }
  QLabel* InfoLine() const { return info_; }

 signals:
  void LetterClicked(std::size_t fullPosition);

 private:
  void ShowDescription();

  WordPicture* picture_ = nullptr;
  QCheckBox* sumBox_ = nullptr;
  QLabel* info_ = nullptr;
  // What was drawn last, so that a refresh that changed nothing costs nothing.
  std::optional<Word> shownOperand_;
  WordSettings shownSettings_;
};

}  // namespace trel
