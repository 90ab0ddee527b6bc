// The About window: change notes, shown on request and hidden again, alive for the whole run.
#pragma once

#include <QWidget>

class QListWidget;
class QShowEvent;
class QToolButton;

namespace trel {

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
