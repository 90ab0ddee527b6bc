// "Pregled riječi": a window that shows an operand's word of any length wrapped into lines, each
// with the position of its first letter, finds a text in it and opens at a chosen letter. It
// paints only the lines in sight and reads the word from the operand, holding no copy of it.
#pragma once

#include <QAbstractScrollArea>
#include <QPointer>
#include <QWidget>
#include <cstddef>
#include <cstdint>
#include <string>

class QLabel;
class QLineEdit;
class QSpinBox;

namespace trel {

class OperandField;

// The lines of the word; a line holds a multiple of ten letters, as many as fit the width.
class WordLines final : public QAbstractScrollArea {
  Q_OBJECT

 public:
  explicit WordLines(QWidget* parent = nullptr);

  void SetField(OperandField* field);
  // Marks letters [start, start + length) and scrolls them into sight.
  void Mark(std::size_t start, std::size_t length);
  std::size_t MarkStart() const { return markStart_; }
  std::size_t MarkLength() const { return markLength_; }
  std::size_t LettersPerLine() const { return perLine_; }
  // The position (from 0) of the first letter of the top line in sight.
  std::size_t FirstShownLetter() const;
  std::size_t Length() const;
  const std::string* Word() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Relayout();
  int VisibleLines() const;
  int GutterWidth() const;

  QPointer<OperandField> field_;
  std::size_t perLine_ = 10;
  std::size_t markStart_ = 0;
  std::size_t markLength_ = 0;
};

class WordViewer final : public QWidget {
  Q_OBJECT

 public:
  explicit WordViewer(QWidget* parent = nullptr);

  // Shows the word of operand `number` from letter `position` (from 0).
  void ShowWord(OperandField* field, int number, std::size_t position);
  // Finds `text` after the marked letters, from the start again when it is not there; false
  // when the word holds no such text.
  bool Find(const QString& text);

  WordLines* Lines() const { return lines_; }
  QLineEdit* FindBox() const { return find_; }
  QSpinBox* PositionBox() const { return position_; }
  QLabel* StatusLine() const { return status_; }

 private:
  void ShowStatus();

  WordLines* lines_ = nullptr;
  QLineEdit* find_ = nullptr;
  QSpinBox* position_ = nullptr;
  QLabel* status_ = nullptr;
  int number_ = 0;
  // The word's full length, as N shows it, for the word version it was counted for.
  QPointer<OperandField> field_;
  std::uint64_t countedVersion_ = 0;
  std::int64_t fullLength_ = -1;
};

}  // namespace trel
