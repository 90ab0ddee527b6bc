// The menus of the main window apart from the options: the operation commands, the edit and
// history commands, the help and program commands, and the routing of their shortcuts.
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include "engine/operations.h"
#include "functions/commands.h"
#include "window/AboutUnit2.h"
#include "window/OperandField.h"
#include "window/Translation.h"
#include "window/Unit1.h"
#include "window/cp1250.h"
#include "window/glyphs.h"

#ifndef TREL_WEB_SITE
#error "TREL_WEB_SITE, the project web site, comes from the build"
#endif

namespace trel {
namespace {

QString MenuCaption(std::string_view text) {
  // A single "&" would turn the next letter into an accelerator instead of showing itself.
  return FromCp1250(text).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// The operations' captions come from the engine's table, which knows no languages. Most are
// symbols; the few that are words are translated here, under a context of their own.
[[maybe_unused]] constexpr const char* kWordCaptions[] = {
    QT_TRANSLATE_NOOP("trel::Operations", "Skrati"),
    QT_TRANSLATE_NOOP("trel::Operations", "E  obrni"),
    QT_TRANSLATE_NOOP("trel::Operations", "D  dual"),
};

QString OperationCaption(std::string_view caption) {
  const std::string text(caption);
  return QCoreApplication::translate("trel::Operations", text.c_str());
}

QString FromFileName(const std::string& bytes) {
  return QFile::decodeName(QByteArray::fromStdString(bytes));
}

// The key as the shortcut system compares it: a period of the keypad is still a period.
QKeyCombination PressedKey(const QKeyEvent& event) {
  return QKeyCombination(event.modifiers() & ~Qt::KeypadModifier, Qt::Key(event.key()));
}

// X11 reports the slash key pressed with Shift as "?"; Ctrl+Alt+/ keeps its slash. The item
// keeps the one shortcut its menu shows, and the key's other name is matched here.
bool IsKeyOf(const QKeySequence& shortcut, QKeyCombination pressed) {
  if (shortcut.count() != 1) return false;
  const QKeyCombination own = shortcut[0];
  if (own == pressed) return true;
  return own.key() == Qt::Key_Slash && own.keyboardModifiers().testFlag(Qt::ShiftModifier) &&
         pressed == QKeyCombination(own.keyboardModifiers(), Qt::Key_Question);
}

QAction* MenuItemOfKey(const QList<QAction*>& items, QKeyCombination pressed) {
  for (QAction* item : items) {
    if (const QMenu* submenu = item->menu()) {
      if (QAction* found = MenuItemOfKey(submenu->actions(), pressed)) return found;
      continue;
    }
    if (!item->isEnabled()) continue;
    const auto shortcuts = item->shortcuts();
    for (const QKeySequence& shortcut : shortcuts) {
      if (IsKeyOf(shortcut, pressed)) return item;
    }
  }
  return nullptr;
}

// A text field asks for Ctrl+X, Ctrl+K, Ctrl+H, Ctrl+D and more through ShortcutOverride before
// any shortcut is looked at, and would cut, delete or move the caret with them. Here the menus
// own every key they name: the override is refused, so the shortcut system runs the menu item,
// and a key press that still arrives (a key the shortcut system knows under another name) runs
// the item here. Keys no menu item names stay with the field.
class MenuKeyRouter final : public QObject {
 public:
  MenuKeyRouter(QMenuBar* menus, QWidget* window) : QObject(window), menus_(menus) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress) {
      return false;
    }
    // An open history list is a window of its own, where the menus do not reach.
    const auto* control = qobject_cast<const QWidget*>(watched);
    if (!menus_ || !control || control->window() != parent()) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    QAction* item = MenuItemOfKey(menus_->actions(), PressedKey(*key));
    if (!item) return false;
    if (event->type() == QEvent::ShortcutOverride) {
      key->ignore();
      return true;
    }
    key->accept();
    item->trigger();
    return true;
  }

 private:
  QPointer<QMenuBar> menus_;
};

}  // namespace

void TForm1::BuildCommands() {
  const auto command = [this](QMenu* menu, QAction* before, const QString& caption,
                              const QString& name, void (TForm1::*handler)()) {
    auto* action = new QAction(caption, menu);
    action->setObjectName(name);
    menu->insertAction(before, action);
    connect(action, &QAction::triggered, this,
            [this, handler] { Guarded([&] { (this->*handler)(); }); });
    return action;
  };

  tojenovo1 = command(Program1, nullptr, tr("Što je novo?"), QStringLiteral("tojenovo1"),
                      &TForm1::tojenovo1Click);
  tojenovo1->setIcon(MenuGlyphIcon(MenuGlyph::WhatsNew));
  PozoviWord1 = command(Program1, nullptr, tr("Pozovi Word"), QStringLiteral("PozoviWord1"),
                        &TForm1::PozoviWord1Click);
  PozoviWord1->setIcon(MenuGlyphIcon(MenuGlyph::WordProcessor));
  Webstranica1 = command(Program1, nullptr, MenuCaption(TREL_WEB_SITE),
                         QStringLiteral("Webstranica1"), &TForm1::Webstranica1Click);
  Pomo1 = command(Program1, nullptr, tr("Pomoć"), QStringLiteral("Pomo1"), &TForm1::Pomo1Click);
  Program1->addSeparator();
  Izlaz1 = command(Program1, nullptr, tr("Izlaz"), QStringLiteral("Izlaz1"), &TForm1::Izlaz1Click);
  Izlaz1->setStatusTip(tr("Izađi iz programa"));
  Izlaz1->setToolTip(tr("Izađi iz programa"));
  Program1->setToolTipsVisible(true);

  // The edit and history commands go above the options.
  Cut1 = command(Ostalo1, OptionsSeparator, QStringLiteral("Cut"), QStringLiteral("Cut1"),
                 &TForm1::Cut1Click);
  Cut1->setIcon(MenuGlyphIcon(MenuGlyph::Cut));
  Copy1 = command(Ostalo1, OptionsSeparator, QStringLiteral("Copy"), QStringLiteral("Copy1"),
                  &TForm1::Copy1Click);
  Copy1->setIcon(MenuGlyphIcon(MenuGlyph::Copy));
  Paste = command(Ostalo1, OptionsSeparator, QStringLiteral("Paste"), QStringLiteral("Paste"),
                  &TForm1::PasteClick);
  Paste->setIcon(MenuGlyphIcon(MenuGlyph::Paste));

  Copypovijest1 = new QMenu(tr("Copy povijest"), Ostalo1);
  Copypovijest1->setObjectName(QStringLiteral("Copypovijest1"));
  Copypovijest1->setIcon(MenuGlyphIcon(MenuGlyph::CopyHistory));
  Ostalo1->insertMenu(OptionsSeparator, Copypovijest1);
  Operand13 = command(Copypovijest1, nullptr, QStringLiteral("Operand 1"),
                      QStringLiteral("Operand13"), &TForm1::Operand13Click);
  Operand23 = command(Copypovijest1, nullptr, QStringLiteral("Operand 2"),
                      QStringLiteral("Operand23"), &TForm1::Operand23Click);
  Operand33 = command(Copypovijest1, nullptr, QStringLiteral("Operand 3"),
                      QStringLiteral("Operand33"), &TForm1::Operand33Click);

  Izbriipovijest1 = new QMenu(tr("Izbriši povijest"), Ostalo1);
  Izbriipovijest1->setObjectName(QStringLiteral("Izbriipovijest1"));
  Izbriipovijest1->setIcon(MenuGlyphIcon(MenuGlyph::DeleteHistory));
  Ostalo1->insertMenu(OptionsSeparator, Izbriipovijest1);
  Operand11 = command(Izbriipovijest1, nullptr, QStringLiteral("Operand 1"),
                      QStringLiteral("Operand11"), &TForm1::Operand11Click);
  Operand21 = command(Izbriipovijest1, nullptr, QStringLiteral("Operand 2"),
                      QStringLiteral("Operand21"), &TForm1::Operand21Click);
  Operand31 = command(Izbriipovijest1, nullptr, QStringLiteral("Operand 3"),
                      QStringLiteral("Operand31"), &TForm1::Operand31Click);
  Izbriipovijest1->addSeparator();
  Sve2 = command(Izbriipovijest1, nullptr, tr("Sve"), QStringLiteral("Sve2"), &TForm1::Sve2Click);

  VEvaluacija1 = command(Ostalo1, OptionsSeparator, tr("V  evaluacija"),
                         QStringLiteral("VEvaluacija1"), &TForm1::VEvaluacija1Click);

  const auto operations = [this](QMenu* menu, auto table, auto routine) {
    for (const auto& op : table) {
      if (op.separatorBefore) menu->addSeparator();
      QAction* item = menu->addAction(
          OperationCaption(op.caption).replace(QLatin1Char('&'), QStringLiteral("&&")));
      item->setObjectName(
          QString::fromLatin1(op.menuItem.data(), static_cast<qsizetype>(op.menuItem.size())));
      if (!op.shortcut.empty()) {
        item->setShortcut(QKeySequence::fromString(
            QString::fromLatin1(op.shortcut.data(), static_cast<qsizetype>(op.shortcut.size())),
            QKeySequence::PortableText));
        item->setShortcutContext(Qt::WindowShortcut);
      }
      const auto code = op.code;
      connect(item, &QAction::triggered, this,
              [this, routine, code] { Guarded([&] { (this->*routine)(code); }); });
    }
  };
  operations(Unarneoperacije1, UnaryOperations(), &TForm1::RunUnaryCommand);
  operations(Binarneoperacije1, BinaryOperations(), &TForm1::RunBinaryCommand);

  // Every control of the window, so that the menu keys work wherever the focus is; the menus
  // themselves keep their own keys.
  auto* router = new MenuKeyRouter(menuBar(), this);
  installEventFilter(router);
  const auto controls = findChildren<QWidget*>();
  for (QWidget* control : controls) {
    if (qobject_cast<QMenu*>(control) || qobject_cast<QMenuBar*>(control)) continue;
    control->installEventFilter(router);
  }
}

// ---------------------------------------------------------------------------------------------
// Operation commands. They compute on the worker from copies of the operands and settings taken
// here, and everything is computed before anything changes, so that a range error or a stop
// leaves the operands, their histories and the measures as they were. The result goes where the
// command started, whatever the user did meanwhile.

namespace {

// The indicator and the log name a command by its kind and its menu caption.
template <typename Entry>
QString CommandName(const QString& kind, const Entry* op) {
  return kind + (op ? OperationCaption(op->caption).simplified() : QString());
}

}  // namespace

void TForm1::RunUnaryCommand(UnaryOp code) {
  QComboBox* target = ActiveOperand();
  // Shared with the slot, which copies it before an edit while the command still reads it.
  const SharedWord operand = OperandWord(target);
  const EvalSettings s{CurrentWordSettings(), settings.skrati};
  const bool history = settings.history;
  std::vector<Stage> plan;
  if (code == UnaryOp::Skrati || s.skrati) plan.push_back(Stage::Shortening);
  RunInBackground(
      CommandName(tr("Unarna operacija "), FindUnary(code)),
      [=, this] {
        SharedCommandResult r = UnaryCommand(operand, code, s);
        return ApplyResult([this, target, r = std::move(r), history, compact = s.word.aa] {
          WriteResult(target, r.text, r.historyLine, history, compact);
        });
      },
      std::move(plan));
}

void TForm1::RunBinaryCommand(BinaryOp code) {
  const SharedWord left = OperandWord(Combo1);
  const SharedWord right = OperandWord(Combo2);
  const EvalSettings s{CurrentWordSettings(), settings.skrati};
  const bool history = settings.history;
  // The multiplications report their letters, shortening its passes; the joins are quick.
  std::vector<Stage> plan;
  if (code == BinaryOp::SerialMultiplication || code == BinaryOp::ParallelMultiplication) {
    plan.push_back(Stage::Multiplication);
  }
  if (s.skrati) plan.push_back(Stage::Shortening);
  RunInBackground(
      CommandName(tr("Binarna operacija "), FindBinary(code)),
      [=, this] {
        SharedCommandResult r = BinaryCommand(left, right, code, s);
        return ApplyResult([this, r = std::move(r), history, compact = s.word.aa] {
          WriteResult(Combo3, r.text, r.historyLine, history, compact);
        });
      },
      std::move(plan));
}

// A line of the history only: no operand changes, so nothing is refreshed.
void TForm1::VEvaluacija1Click() {
  QComboBox* target = ActiveOperand();
  const SharedWord operand = OperandWord(target);
  const WordSettings ws = CurrentWordSettings();
  RunInBackground(tr("V evaluacija"), [=, this] {
    std::optional<HistoryText> line = VHistoryText(operand, ws);
    if (!line) return ApplyResult();
    return ApplyResult([this, target, l = std::move(*line)] { InsertHistoryLine(target, l); });
  });
}

// ---------------------------------------------------------------------------------------------
// Edit commands. They address the active operand's field directly: the focus may be anywhere,
// in a function box for instance.

void TForm1::Cut1Click() {
  QLineEdit* field = ActiveOperand()->lineEdit();
  if (!field->hasSelectedText()) field->selectAll();
  if (!field->hasSelectedText()) return;  // an empty operand leaves the clipboard as it was
  OperandField& word = Field(ActiveOperand());
  platform_.SetClipboardWord(word.SelectedView());
  // Deleting is an edit like the user's, so the change handler follows.
  word.Insert({});
}

void TForm1::Copy1Click() {
  QLineEdit* field = ActiveOperand()->lineEdit();
  if (!field->hasSelectedText()) field->selectAll();
  if (field->hasSelectedText()) {
    platform_.SetClipboardWord(Field(ActiveOperand()).SelectedView());
  }
}

void TForm1::PasteClick() {
  Word text = [this] {
    const QString pasted = platform_.ClipboardText();
    return ToCp1250(pasted, OperandField::Room(static_cast<std::size_t>(pasted.size())));
  }();
  // Inserting nothing would still delete the selection.
  if (text.empty()) return;
  // An edit like the user's: the change handler filters the text to the alphabet.
  Field(ActiveOperand()).Insert(std::move(text));
}

void TForm1::CopyHistory(const QComboBox* combo) {
  QString lines;
  for (int i = 0; i < combo->count(); ++i) {
    lines += FromCp1250(HistoryLine(combo, i)) + QStringLiteral("\r\n");
  }
  platform_.SetClipboardText(lines);
}

void TForm1::DeleteHistory(QComboBox* combo) {
  QLineEdit* field = combo->lineEdit();
  const QString text = field->text();
  const int caret = field->cursorPosition();
  combo->clear();
  // An editable combo box empties its field with the last line of a list whose line was picked;
  // the operand is not part of its history.
  if (field->text() != text) {
    field->setText(text);
    field->setCursorPosition(caret);
  }
}

void TForm1::Operand13Click() {
  CopyHistory(Combo1);
}
void TForm1::Operand23Click() {
  CopyHistory(Combo2);
}
void TForm1::Operand33Click() {
  CopyHistory(Combo3);
}

void TForm1::Operand11Click() {
  DeleteHistory(Combo1);
}
void TForm1::Operand21Click() {
  DeleteHistory(Combo2);
}
void TForm1::Operand31Click() {
  DeleteHistory(Combo3);
}
void TForm1::Sve2Click() {
  DeleteHistory(Combo1);
  DeleteHistory(Combo2);
  DeleteHistory(Combo3);
}

// ---------------------------------------------------------------------------------------------
// Program commands. What the desktop makes of a document or address is not looked at.

void TForm1::tojenovo1Click() {
  if (!Form2) return;
  Form2->show();
  Form2->raise();
  Form2->activateWindow();
}

// The setting names a document, never a command: the desktop opens it with its word processor.
// A document that is not there, or that no program opened, is said: the item would otherwise do
// nothing visible at all.
void TForm1::PozoviWord1Click() {
  const QString name = FromFileName(settings.word_doc);
  const QString document = QDir(FromFileName(paths.workingDir.string())).filePath(name);
  if (name.isEmpty() || !QFileInfo(document).isFile()) {
    platform_.MessageBox(tr("Dokument za Word nije pronađen: %1. Dokument se zadaje ključem "
                            "word_doc u datoteci quor.ini.")
                             .arg(QDir::toNativeSeparators(document)),
                         tr("Pozovi Word"), Platform::Buttons::Ok);
    return;
  }
  platform_.StartWordProcessor(document, [self = QPointer<TForm1>(this), document] {
    if (!self) return;
    self->Guarded([&] {
      self->platform_.MessageBox(
          tr("Dokument %1 nije otvoren: radna površina nema program koji ga otvara ili se taj "
             "program nije pokrenuo.")
              .arg(QDir::toNativeSeparators(document)),
          tr("Pozovi Word"), Platform::Buttons::Ok);
    });
  });
}

void TForm1::Webstranica1Click() {
  platform_.OpenWebAddress(QString::fromUtf8(TREL_WEB_SITE));
}

// The working directory's copy first; a program started elsewhere finds the one it was built or
// installed with.
void TForm1::Pomo1Click() {
  const QString name = HelpDocumentName(CurrentLanguage());
  QString document = QDir(FromFileName(paths.workingDir.string())).filePath(name);
  if (!QFileInfo::exists(document)) {
    const QDir programDir(QCoreApplication::applicationDirPath());
    for (const QString& beside :
         {programDir.filePath(name),
          programDir.filePath(QStringLiteral("../share/trel-kalkulator/") + name)}) {
      if (QFileInfo::exists(beside)) {
        document = QDir::cleanPath(beside);
        break;
      }
    }
  }
  // A desktop without a program for HTML still gets its help, in a window of the program's own,
  // and so does one whose opener fails after it started.
  const auto fallBack = [self = QPointer<TForm1>(this), document] {
    if (self) self->Guarded([&] { self->ShowHelpWindow(document); });
  };
  if (!platform_.OpenDocument(document, fallBack)) ShowHelpWindow(document);
}

void TForm1::Izlaz1Click() {
  if (platform_.MessageBox(tr("Izaći iz programa?"), tr("Zaista?"), Platform::Buttons::YesNo) !=
      Platform::Button::Yes) {
    return;
  }
  // The last window closed ends the message loop; main then destroys the window, whose end
  // handler saves the function files and the settings.
  close();
}

}  // namespace trel
