// The About window: change notes, shown on request and hidden again, alive for the whole run.
#pragma once

#include <QWidget>

namespace trel {

class TForm2 : public QWidget {
  Q_OBJECT

 public:
  explicit TForm2(QWidget* parent = nullptr);
};

}  // namespace trel
