// The main window's share of the word picture: the panel, its menu item and key, and what ties
// it to the active operand.
#include <QAction>
#include <QComboBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>

#include "engine/word_shape.h"
#include "window/OperandField.h"
#include "window/Unit1.h"
#include "window/WordPicture.h"

namespace trel {

void TForm1::BuildWordPicture() {
  picture_ = new WordPicturePanel(this);
  addDockWidget(Qt::BottomDockWidgetArea, picture_);
  picture_->hide();

  // The dock's own switch, so that its close button and the menu item always agree.
  QAction* item = picture_->toggleViewAction();
  item->setText(tr("Slika riječi"));
  item->setObjectName(QStringLiteral("Slikarijei1"));
  item->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
  item->setShortcutContext(Qt::WindowShortcut);
  item->setStatusTip(tr("Pokaži ili skrij sliku aktivnog operanda"));
  const QList<QAction*> items = Program1->actions();
  const qsizetype exit = items.indexOf(Izlaz1);
  // Above the separator that sets off "Izlaz".
  Program1->insertAction(exit > 0 ? items[exit - 1] : Izlaz1, item);

  // Closing the main window unchecks the switch too; what is kept is the user's own choice.
  connect(item, &QAction::toggled, this, [this](bool open) {
    if (!isHidden()) settings.slika = open;
  });
  connect(picture_, &QDockWidget::visibilityChanged, this, [this](bool visible) {
    Guarded([&] {
      if (visible) {
        UpdateWordPicture();
        FitDocks();
      }
    });
  });
  connect(picture_, &WordPicturePanel::LetterClicked, this,
          [this](std::size_t p) { Guarded([&] { SelectPictureLetter(p); }); });
  connect(picture_, &WordPicturePanel::WantsWord, this,
          [this] { Guarded([&] { UpdateWordPicture(); }); });
}

void TForm1::OpenWordPicture(bool open) {
  picture_->setVisible(open);
  picture_->toggleViewAction()->setChecked(open);
}

// A closed panel costs nothing: it reads the operand only while it is shown.
void TForm1::UpdateWordPicture() {
  if (!picture_ || !picture_->isVisible() || !ActiveOperand()) return;
  OperandField& field = Field(ActiveOperand());
  // The picture shares the word; it is asked for only when it changed since the last one.
  picture_->ShowWord({&field, field.Version()}, CurrentWordSettings(),
                     [&field] { return field.Shared(); });
}

// The picture counts letters in full notation; the field may hold an upper-case letter for two
// of them, and then that letter is selected.
void TForm1::SelectPictureLetter(std::size_t fullPosition) {
  QComboBox* combo = ActiveOperand();
  const Word& text = Field(combo).Text();
  const std::size_t at = PictureLetterAt(text, fullPosition, settings.aa).slotPosition;
  if (at == 0) return;
  combo->setFocus(Qt::MouseFocusReason);
  // A letter behind the marker of a long word is shown in the viewer.
  if (!Field(combo).Select(at - 1, 1)) OpenWordViewer(combo, at - 1);
}

}  // namespace trel
