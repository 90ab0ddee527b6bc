// The main window with what the command tests look at: the menu items by name, the operands
// with their histories, and everything a command may change, taken at once.
#pragma once

#include <QAction>
#include <QMenu>
#include <QStringList>
#include <array>
#include <ostream>
#include <string>
#include <string_view>

#include "form_fixture.h"
#include "window/cp1250.h"

namespace trel {

class CommandTest : public FormTest {
 public:
  struct Options {
    bool aa;
    bool skrati;
    bool history;
  };

 protected:
  // Opens the window with the options a test needs; they are read when a command runs.
  void OpenWith(Options options) {
    Open();
    SetOption(form->Controls().aAA1, options.aa);
    SetOption(form->Controls().Automatskoskraivanje1, options.skrati);
    SetOption(form->Controls().Pisanjepovijesti1, options.history);
  }

  QAction* Item(std::string_view name) const {
    QAction* item = form->findChild<QAction*>(
        QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
    EXPECT_NE(item, nullptr) << name;
    return item;
  }
  // Runs a menu item and waits for its command to be applied.
  void Run(std::string_view name) const {
    if (QAction* item = Item(name)) item->trigger();
    WaitForCommand();
  }

  std::array<QComboBox*, 3> Slots() const {
    const TForm1Ui& c = form->Controls();
    return {c.Combo1, c.Combo2, c.Combo3};
  }

  // Operand texts set by program, then one refresh, as a command leaves them.
  void SetOperands(const std::string& first, const std::string& second, const std::string& third) {
    form->SetOperandText(form->Controls().Combo1, first);
    form->SetOperandText(form->Controls().Combo2, second);
    form->SetOperandText(form->Controls().Combo3, third);
    form->RefreshOperands();
  }

  // The whole lines, as picking and copying see them.
  QStringList History(const QComboBox* combo) const {
    QStringList lines;
    for (int i = 0; i < combo->count(); ++i) lines << FromCp1250(form->HistoryLine(combo, i));
    return lines;
  }

  // The names of a menu's entries in order: "-" for a separator, a submenu by its own name.
  static QStringList Entries(const QMenu* menu) {
    QStringList names;
    const auto actions = menu->actions();
    for (const QAction* action : actions) {
      if (action->isSeparator()) {
        names << QStringLiteral("-");
      } else if (const QMenu* submenu = action->menu()) {
        names << submenu->objectName();
      } else {
        names << action->objectName();
      }
    }
    return names;
  }

  // Everything a command could change: the texts, the histories and the eighteen measures.
  struct Snapshot {
    QStringList texts;
    std::array<QStringList, 3> histories;
    QStringList measures;
    bool operator==(const Snapshot&) const = default;
    friend void PrintTo(const Snapshot& s, std::ostream* out) {
      *out << "texts [" << s.texts.join(QStringLiteral(" | ")).toStdString() << "] histories";
      for (const QStringList& lines : s.histories) {
        *out << " [" << lines.join(QStringLiteral(" | ")).toStdString() << "]";
      }
      *out << " measures [" << s.measures.join(QStringLiteral(" ")).toStdString() << "]";
    }
  };
  Snapshot Take() const {
    Snapshot s;
    for (std::size_t i = 0; i < 3; ++i) {
      s.texts << Text(Slots()[i]);
      s.histories[i] = History(Slots()[i]);
    }
    const TForm1Ui& c = form->Controls();
    for (const QLineEdit* box : {c.Edit4, c.Edit5, c.Edit6, c.Edit7, c.Edit8, c.Edit9, c.Edit10,
                                 c.Edit11, c.Edit12, c.Edit13, c.Edit14, c.Edit15, c.Edit16,
                                 c.Edit17, c.Edit18, c.Edit19, c.Edit20, c.Edit21}) {
      s.measures << box->text();
    }
    return s;
  }
};

}  // namespace trel
