#include "window/AboutUnit2.h"

namespace trel {

TForm2::TForm2(QWidget* parent) : QWidget(parent, Qt::Tool) {
  setObjectName(QStringLiteral("Form2"));
  setWindowTitle(QStringLiteral("Q U O R /dev/history"));
  // Its client area is fixed: a tool window that cannot be resized.
  setFixedSize(388, 241);
}

}  // namespace trel
