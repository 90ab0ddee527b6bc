// The About window: change notes, shown on request and hidden again, alive for the whole run.
#pragma once

#include <QWidget>
#include <vector>

class QFont;
class QListWidget;
class QShowEvent;
class QToolButton;

namespace trel {

// Where the lines of a change note start, in pixels from the left, when it is wrapped to `width`:
// the first line at 0, the others under the note's text, past its date (or past the blanks that
// indent a continuation).
std::vector<int> NoteLineStarts(const QString& note, const QFont& font, int width);

class TForm2 : public QWidget {
  Q_OBJECT

 public:
  explicit TForm2(QWidget* parent = nullptr);

  void SpeedButton1Click();

  QListWidget* ListBox1 = nullptr;
  QToolButton* SpeedButton1 = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  bool placed_ = false;  // centred once; afterwards it comes back where it was left
};

}  // namespace trel
