// The main window for the keyboard and for screen readers: a name and description in the
// window's language on every control, the areas F6 moves between and Tab moves within, the keys a
// text field must not take, and the program's own help window.
#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

#include "window/Unit1.h"
#include "window/WordPicture.h"

namespace trel {
namespace {

void Name(QWidget* control, const QString& name, const QString& description = {}) {
  control->setAccessibleName(name);
  if (!description.isEmpty()) control->setAccessibleDescription(description);
}

// An editable combo box shows a screen reader three controls: itself, its text field and its
// list. Each gets a name of its own kind.
void NameCombo(QComboBox* combo, const QString& name, const QString& listName,
               const QString& description) {
  Name(combo, name, description);
  Name(combo->lineEdit(), name, description);
  Name(combo->view(), listName);
}

// The scroll bars of a box are controls a screen reader lists too.
void NameScrollBars(QAbstractScrollArea* area, const QString& whose) {
  Name(area->verticalScrollBar(), TForm1::tr("Okomiti klizač: %1").arg(whose));
  Name(area->horizontalScrollBar(), TForm1::tr("Vodoravni klizač: %1").arg(whose));
}

// On Linux the toolkit names a combo box by its text and leaves the name a program gives it
// unused: two operands holding the same word would share a name, and an empty one would have
// none. Here a combo box keeps the name it is given, and its text is its value; one without a
// name is still named by its text.
class NamedComboBox final : public QAccessibleWidget {
 public:
  explicit NamedComboBox(QComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}

  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Value) return Combo()->currentText();
    const QString own = QAccessibleWidget::text(kind);
    return kind == QAccessible::Name && own.isEmpty() ? Combo()->currentText() : own;
  }
  int childCount() const override { return Combo()->lineEdit() ? 2 : 1; }
  QAccessibleInterface* child(int index) const override {
    if (index == 0) return QAccessible::queryAccessibleInterface(Combo()->view());
    if (index == 1 && Combo()->lineEdit()) {
      return QAccessible::queryAccessibleInterface(Combo()->lineEdit());
    }
    return nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    for (int i = 0; i < childCount(); ++i) {
      if (const QAccessibleInterface* own = this->child(i);
          own && own->object() == child->object()) {
        return i;
      }
    }
    return -1;
  }
  QStringList actionNames() const override {
    return QAccessibleWidget::actionNames() << showMenuAction();
  }
  void doAction(const QString& action) override {
    if (action == showMenuAction()) {
      Combo()->showPopup();
    } else {
      QAccessibleWidget::doAction(action);
    }
  }

 private:
  QComboBox* Combo() const { return static_cast<QComboBox*>(widget()); }
};

QAccessibleInterface* NamedComboBoxFactory(const QString& className, QObject* object) {
  auto* combo = qobject_cast<QComboBox*>(object);
  if (className != QLatin1String("QComboBox") || !combo) return nullptr;
  return new NamedComboBox(combo);
}

// Alt with a letter is a menu's or a label's key. Where neither claims it, a text field would
// type the letter: a user reaching for a menu would silently change an operand. Ctrl+Alt is
// left alone, as some keyboards type letters with it (AltGr).
class AltLetterGuard final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    const Qt::KeyboardModifiers mods = key->modifiers();
    return mods.testFlag(Qt::AltModifier) && !mods.testFlag(Qt::ControlModifier) &&
           !key->text().isEmpty() && key->text().at(0).isPrint();
  }
};

// The control of an area that holds `focus`: a combo box for its field, a box for its viewport.
QWidget* OwnerIn(const std::vector<QWidget*>& area, const QWidget* focus) {
  for (QWidget* control : area) {
    if (control == focus || control->isAncestorOf(focus)) return control;
  }
  return nullptr;
}

bool Reachable(const QWidget* control) {
  return control->isVisible() && control->isEnabled();
}

}  // namespace

// Before any control exists: the toolkit keeps the first interface it made for a control.
void TForm1::InstallAccessibleNames() {
  static const bool installed = [] {
    QAccessible::installFactory(NamedComboBoxFactory);
    return true;
  }();
  (void)installed;
}

void TForm1::BuildAccess() {
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    const OperandSlot& slot = slots_[i];
    const int n = static_cast<int>(i) + 1;
    NameCombo(slot.Combo, tr("Operand %1").arg(n), tr("Povijest operanda %1").arg(n),
              tr("Riječ operanda %1; popis ispod nje su raniji rezultati").arg(n));
    Name(slot.Panel, tr("Okvir operanda %1").arg(n));
    Name(slot.Image, tr("Povuci i ispusti operand %1").arg(n),
         tr("Povuci mišem na drugi operand: zamjena riječi, s Ctrl kopija"));
  }
  NameCombo(aC, tr("Prvo slovo abecede"), tr("Popis prvih slova"),
            tr("Abeceda počinje ovim slovom ili znamenkom"));
  NameCombo(oC, tr("Zadnje slovo abecede"), tr("Popis zadnjih slova"),
            tr("Abeceda završava ovim slovom ili znamenkom"));
  Name(Skup, tr("Slova abecede"), tr("Sva slova trenutne abecede"));
  Name(Bevel1, tr("Granice abecede"));
  // A group's title would otherwise also name the group inside it.
  Name(GroupBox1, tr("Abeceda"));
  Name(GroupBox2, tr("Korisničke funkcije"));
  Name(GroupBox3, tr("Dodaj novu funkciju"));

  Name(ListBox1, tr("Korisničke funkcije"),
       tr("Odabrana funkcija pokazuje svoju definiciju i računa se gumbom Izračunaj"));
  NameScrollBars(ListBox1, tr("korisničke funkcije"));
  Name(defText, tr("Definicija odabrane funkcije"));
  Name(SpeedButton1, tr("Izbriši funkciju"), tr("Briše odabranu funkciju nakon potvrde"));
  Name(Button2, tr("Izračunaj"),
       tr("Računa odabranu funkciju nad argumentima; rezultat ide u aktivni operand"));
  const std::array<QLineEdit*, 6> arguments = {funed1, funed2, funed3, funed4, funed5, funed6};
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    Name(arguments[i], tr("Argument %1").arg(i + 1),
         tr("Riječ koja u definiciji stoji kao %1").arg(i + 1));
  }
  Name(Edit2, tr("Ime nove funkcije"));
  Name(Edit3, tr("Definicija nove funkcije"));
  Name(SpeedButton2, tr("dodaj funkciju"),
       tr("Dodaje funkciju s upisanim imenom i definicijom na kraj popisa"));
  Name(LogMemo, tr("Zapis izračuna"), tr("Koraci izračuna korisničkih funkcija; dvoklik ga briše"));
  NameScrollBars(LogMemo, tr("zapis izračuna"));

  auto* guard = new AltLetterGuard(this);
  const auto controls = findChildren<QWidget*>();
  for (QWidget* control : controls) {
    if (qobject_cast<QLineEdit*>(control) || qobject_cast<QComboBox*>(control) ||
        qobject_cast<QPlainTextEdit*>(control)) {
      control->installEventFilter(guard);
    }
  }

  // F6 and Shift+F6, as in many programs, move between the areas of the window.
  for (const bool forward : {true, false}) {
    auto* move = new QAction(this);
    move->setObjectName(forward ? QStringLiteral("NextArea") : QStringLiteral("PreviousArea"));
    move->setShortcut(forward ? QKeySequence(Qt::Key_F6) : QKeySequence(Qt::SHIFT | Qt::Key_F6));
    move->setShortcutContext(Qt::WindowShortcut);
    connect(move, &QAction::triggered, this,
            [this, forward] { Guarded([&] { MoveToNextArea(forward); }); });
    addAction(move);
  }
}

// In the order F6 visits them: the operands, the function group, the log, the alphabet, and the
// word picture while it is open.
std::vector<std::vector<QWidget*>> TForm1::FocusAreas() const {
  std::vector<std::vector<QWidget*>> areas = {
      {Combo1, Combo2, Combo3},
      {ListBox1, defText, SpeedButton1, Button2, funed1, funed2, funed3, funed4, funed5, funed6,
       Edit2, Edit3, SpeedButton2},
      {LogMemo},
      {aC, oC}};
  std::vector<QWidget*> picture;
  const auto parts = picture_->findChildren<QWidget*>();
  for (QWidget* part : parts) {
    if (part->focusPolicy() != Qt::NoFocus && !part->focusProxy()) picture.push_back(part);
  }
  if (!picture.empty()) areas.push_back(picture);
  return areas;
}

bool TForm1::focusNextPrevChild(bool next) {
  const QWidget* focus = QApplication::focusWidget();
  if (!focus) return QMainWindow::focusNextPrevChild(next);
  for (const std::vector<QWidget*>& area : FocusAreas()) {
    QWidget* owner = OwnerIn(area, focus);
    if (!owner) continue;
    const auto size = static_cast<std::ptrdiff_t>(area.size());
    std::ptrdiff_t at = std::find(area.begin(), area.end(), owner) - area.begin();
    for (std::ptrdiff_t step = 1; step < size; ++step) {
      at = (at + (next ? 1 : size - 1)) % size;
      QWidget* candidate = area[static_cast<std::size_t>(at)];
      if (Reachable(candidate)) {
        candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
      }
    }
    return true;
  }
  return QMainWindow::focusNextPrevChild(next);
}

void TForm1::MoveToNextArea(bool forward) {
  const std::vector<std::vector<QWidget*>> areas = FocusAreas();
  const QWidget* focus = QApplication::focusWidget();
  const auto count = static_cast<std::ptrdiff_t>(areas.size());
  std::ptrdiff_t current = -1;
  for (std::ptrdiff_t i = 0; i < count; ++i) {
    if (focus && OwnerIn(areas[static_cast<std::size_t>(i)], focus)) current = i;
  }
  for (std::ptrdiff_t step = 1; step <= count; ++step) {
    // From outside every area, the first step leads to the operands.
    const std::ptrdiff_t at =
        current < 0 ? step - 1 : (current + (forward ? step : count - step)) % count;
    const std::vector<QWidget*>& area = areas[static_cast<std::size_t>(at)];
    // Back to the operands means back to the active one.
    QWidget* target = at == 0 ? ActiveOperand() : nullptr;
    if (!target || !Reachable(target)) {
      const auto found = std::find_if(area.begin(), area.end(), Reachable);
      target = found == area.end() ? nullptr : *found;
    }
    if (target) {
      target->setFocus(Qt::ShortcutFocusReason);
      return;
    }
  }
}

// The help document in a window of the program's own, for a desktop that cannot open it.
void TForm1::ShowHelpWindow(const QString& document) {
  if (!helpWindow_) {
    helpWindow_ = new QWidget(this, Qt::Window);
    helpWindow_->setObjectName(QStringLiteral("HelpWindow"));
    helpWindow_->setAttribute(Qt::WA_QuitOnClose, false);
    helpWindow_->resize(760, 620);
    auto* layout = new QVBoxLayout(helpWindow_);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* browser = new QTextBrowser(helpWindow_);
    browser->setObjectName(QStringLiteral("HelpBrowser"));
    browser->setOpenExternalLinks(true);
    Name(browser, tr("Pomoć"));
    layout->addWidget(browser);
    auto* close = new QAction(helpWindow_);
    close->setShortcut(QKeySequence::Cancel);
    connect(close, &QAction::triggered, helpWindow_, &QWidget::close);
    helpWindow_->addAction(close);
  }
  auto* browser = helpWindow_->findChild<QTextBrowser*>(QStringLiteral("HelpBrowser"));
  if (QFileInfo::exists(document)) {
    browser->setSource(QUrl::fromLocalFile(QFileInfo(document).absoluteFilePath()));
  } else {
    browser->setPlainText(tr("Dokument pomoći nije pronađen: %1").arg(document));
  }
  helpWindow_->setWindowTitle(browser->documentTitle().isEmpty() ? tr("Pomoć")
                                                                 : browser->documentTitle());
  helpWindow_->show();
  helpWindow_->raise();
  helpWindow_->activateWindow();
}

}  // namespace trel
