// Real key presses on the focused control: the operation menus own every key they name, even
// those a text field would otherwise take (Ctrl+X cuts, Ctrl+K deletes to the end, Ctrl+H
// deletes back); the fields keep the keys no menu names.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeySequence>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <string>
#include <type_traits>
#include <vector>

#include "command_fixture.h"
#include "engine/operations.h"
#include "functions/commands.h"

namespace trel {
namespace {

// The keys as they arrive: X11 reports the slash key pressed with Shift as "?".
template <typename Entry>
std::vector<QKeyCombination> KeysOf(const Entry& op) {
  const QKeySequence shortcut = QKeySequence::fromString(
      QString::fromLatin1(op.shortcut.data(), static_cast<qsizetype>(op.shortcut.size())),
      QKeySequence::PortableText);
  EXPECT_EQ(shortcut.count(), 1) << op.shortcut;
  std::vector<QKeyCombination> keys{shortcut[0]};
  if (shortcut[0].key() == Qt::Key_Slash &&
      shortcut[0].keyboardModifiers().testFlag(Qt::ShiftModifier)) {
    keys.emplace_back(shortcut[0].keyboardModifiers(), Qt::Key_Question);
  }
  return keys;
}

class ShortcutTest : public CommandTest {
 protected:
  struct Target {
    const char* name;
    QWidget* focus;     // the control that has the focus
    QWidget* receiver;  // where the key event is sent
  };
  // The operand field (events sent to its edit field and, as the system does, to the combo box
  // that holds the focus), the log, an alphabet box and an argument box of the functions.
  // Operand 1 stays the active operand.
  std::vector<Target> Targets() const {
    return {{"Combo1 field", form->Controls().Combo1, form->Controls().Combo1->lineEdit()},
            {"Combo1", form->Controls().Combo1, form->Controls().Combo1},
            {"LogMemo", form->Controls().LogMemo, form->Controls().LogMemo},
            {"aC", form->Controls().aC, form->Controls().aC->lineEdit()},
            {"funed1", form->Controls().funed1, form->Controls().funed1}};
  }
  void Press(const Target& target, QKeyCombination key) {
    target.focus->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    QTest::keyClick(target.receiver, key.key(), key.keyboardModifiers());
    WaitForCommand();
  }
};

TEST_F(ShortcutTest, EveryOperationShortcutRunsItsCommandWhereverTheFocusIs) {
  OpenWith({false, false, true});
  for (const Target& target : Targets()) {
    const auto checkTable = [&](auto table) {
      for (const auto& op : table) {
        constexpr bool isUnary = std::is_same_v<decltype(op.code), UnaryOp>;
        if (op.shortcut.empty()) continue;
        for (const QKeyCombination key : KeysOf(op)) {
          const std::string label = std::string(target.name) + " " +
                                    QKeySequence(key).toString().toStdString() + " " +
                                    std::string(op.menuItem);
          SetOperands("abc", "cd", "b");
          form->Controls().Combo1->lineEdit()->setCursorPosition(1);
          form->Controls().LogMemo->setPlainText(QStringLiteral("debug window"));
          QComboBox* history = isUnary ? form->Controls().Combo1 : form->Controls().Combo3;
          const int lines = history->count();
          const EvalSettings settings{form->CurrentWordSettings(), false};
          CommandResult expected;
          if constexpr (isUnary) {
            expected = UnaryCommand("abc", op.code, settings);
          } else {
            expected = BinaryCommand("abc", "cd", op.code, settings);
          }

          Press(target, key);

          // Exactly one line: the command ran once, and only the command.
          EXPECT_EQ(history->count(), lines + 1) << label;
          EXPECT_EQ(history->itemText(0), FromCp1250(expected.historyLine)) << label;
          EXPECT_EQ(Text(isUnary ? form->Controls().Combo1 : form->Controls().Combo3),
                    FromCp1250(expected.text))
              << label;
          if (!isUnary) {
            EXPECT_EQ(Text(form->Controls().Combo1), QStringLiteral("abc")) << label;
          }
          EXPECT_EQ(Text(form->Controls().Combo2), QStringLiteral("cd")) << label;
          EXPECT_EQ(form->Controls().LogMemo->toPlainText(), QStringLiteral("debug window"))
              << label;
          EXPECT_EQ(Text(form->Controls().aC), QStringLiteral("a")) << label;
          EXPECT_EQ(form->Controls().funed1->text(), QString()) << label;
          EXPECT_EQ(form->ActiveOperand(), form->Controls().Combo1) << label;
        }
      }
    };
    checkTable(UnaryOperations());
    checkTable(BinaryOperations());
  }
  EXPECT_TRUE(platform.errors.empty());
}

TEST_F(ShortcutTest, TheFieldKeepsTheKeysNoMenuNames) {
  Open();
  SetOperands("abc", "", "");
  Focus(form->Controls().Combo1);
  QLineEdit* field = form->Controls().Combo1->lineEdit();
  field->setCursorPosition(1);

  QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(field->selectedText(), QStringLiteral("abc"));
  QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("abc"));

  QTest::keyClick(field, Qt::Key_End);
  QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Text(form->Controls().Combo1), QStringLiteral("abcabc"));
  QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Text(form->Controls().Combo1), QStringLiteral("abc"));

  for (QComboBox* combo : Slots()) EXPECT_EQ(combo->count(), 0);
  EXPECT_TRUE(platform.errors.empty());
}

}  // namespace
}  // namespace trel
