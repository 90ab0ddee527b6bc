#include "window/AboutUnit2.h"

#include <QFont>
#include <QListWidget>
#include <QScreen>
#include <QShowEvent>
#include <QToolButton>
#include <string>

#include "window/about_notes.h"

namespace trel {

// A caption with a close button only: the window neither resizes nor minimises.
TForm2::TForm2(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("Form2"));
  setWindowTitle(QStringLiteral("Q U O R /dev/history"));
  // Its client area is fixed: a tool window that cannot be resized.
  setFixedSize(388, 241);
  // Closing only hides it, and an open About window must not keep the program running once the
  // main window has gone.
  setAttribute(Qt::WA_QuitOnClose, false);
  QFont small = font();
  small.setPixelSize(11);
  setFont(small);

  ListBox1 = new QListWidget(this);
  ListBox1->setObjectName(QStringLiteral("ListBox1"));
  ListBox1->setGeometry(0, 0, 388, 209);
  // Qt's font matching picks another serif face where Times New Roman is not installed.
  QFont notes(QStringLiteral("Times New Roman"));
  notes.setStyleHint(QFont::Serif);
  notes.setPixelSize(13);
  ListBox1->setFont(notes);
  // A note longer than the list is wide wraps onto the next line rather than losing its end.
  ListBox1->setWordWrap(true);
  ListBox1->setTextElideMode(Qt::ElideNone);
  ListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ListBox1->setResizeMode(QListView::Adjust);
  ListBox1->setAccessibleName(tr("Povijest programa"));
  for (const std::string_view note : kAboutNotes) {
    new QListWidgetItem(tr(std::string(note).c_str()), ListBox1);
  }

  SpeedButton1 = new QToolButton(this);
  SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
  SpeedButton1->setText(QStringLiteral("blah, blah, ..."));
  SpeedButton1->setAutoRaise(true);
  SpeedButton1->setGeometry(5, 212, 379, 25);
  SpeedButton1->setAccessibleName(tr("Zatvori povijest programa"));
  SpeedButton1->setAccessibleDescription(tr("Skriva prozor s poviješću programa"));
  connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
}

void TForm2::SpeedButton1Click() {
  hide();
}

void TForm2::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (placed_ || event->spontaneous()) return;
  placed_ = true;
  if (const QScreen* where = screen()) {
    QRect frame = frameGeometry();
    frame.moveCenter(where->availableGeometry().center());
    move(frame.topLeft());
  }
}

}  // namespace trel
