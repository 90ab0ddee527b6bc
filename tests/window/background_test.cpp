// Commands on the worker thread, with the real engine: a multiplication whose result nears the
// length limit, shortened afterwards, runs long enough to be watched and stopped.
#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>
#include <functional>
#include <string>

#include "command_fixture.h"
#include "functions/commands.h"

namespace trel {
namespace {

std::string Repeated(const std::string& piece, int times) {
  std::string w;
  for (int k = 0; k < times; ++k) w += piece;
  return w;
}

// 33000 x "aazz" by 100 letters: about 8 * 10^7 letters before shortening.
const std::string kLongLeft = Repeated("aazz", 33000);
const std::string kRight =
    "bcclfxzvjitgtbsvfnumzxqlroqibalokmnqfrfhhafkfeqqlqvrfoznxqylzsllofymwxouqhpipqqzlvoolsxrxop"
    "vhkwftiyp";

class BackgroundTest : public CommandTest {
 protected:
  // Default settings (compact notation, shortening and history writing on), a function that
  // multiplies its two arguments, and a history line in every slot.
  void OpenLong() {
    WriteFile("names.txt", "puta\r\n");
    WriteFile("funcs.txt", "*s(1,2)\r\n");
    Open();
    SetOperands(kLongLeft, kRight, "abc");
    for (QComboBox* combo : Slots()) form->InsertHistoryLine(combo, "old");
    form->Controls().funed1->setText(FromCp1250(kLongLeft));
    form->Controls().funed2->setText(FromCp1250(kRight));
    form->Controls().ListBox1->setCurrentRow(0);
    Focus(form->Controls().Combo1);
    // The long operand's measures arrive from their worker; a snapshot taken before they do
    // would differ from one taken after for that reason alone.
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return form->Controls().Edit4->text() != QStringLiteral("…"); }, 10'000));
  }
  bool IndicatorShown() const { return form->statusBar()->isVisible(); }
  QString Log() const { return form->Controls().LogMemo->toPlainText(); }
};

struct LongCommand {
  const char* what;
  std::function<void(TForm1&)> start;
  const char16_t* name;
  std::function<void(TForm1&)> stop;
};

const LongCommand kLongCommands[] = {
    {"Ctrl+Alt+S, stopped by Escape",
     [](TForm1& f) {
       QTest::keyClick(f.Controls().Combo1->lineEdit(), Qt::Key_S,
                       Qt::ControlModifier | Qt::AltModifier);
     },
     u"Binarna operacija *s",
     [](TForm1& f) { QTest::keyClick(f.Controls().Combo1->lineEdit(), Qt::Key_Escape); }},
    {"Izračunaj, stopped by Prekini", [](TForm1& f) { f.Controls().Button2->click(); },
     u"Funkcija puta", [](TForm1& f) { QTest::mouseClick(f.Controls().Prekini1, Qt::LeftButton); }},
};

TEST_F(BackgroundTest, ALongCommandShowsProgressLetsTheWindowAnswerAndStopsChangingNothing) {
  OpenLong();
  for (const LongCommand& c : kLongCommands) {
    const Snapshot before = Take();
    const QString log = Log();
    form->Controls().funed3->clear();

    c.start(*form);
    ASSERT_TRUE(form->CommandRunning()) << c.what;
    EXPECT_FALSE(IndicatorShown()) << c.what;  // not at once: a quick command would flicker
    ASSERT_TRUE(QTest::qWaitFor([&] { return IndicatorShown(); }, 10'000)) << c.what;
    ASSERT_TRUE(form->CommandRunning()) << c.what << ": ended too soon to be stopped";
    const QString name = QString::fromUtf16(c.name);
    EXPECT_TRUE(form->Controls().CommandLabel->text().startsWith(name + QStringLiteral(": ")))
        << c.what;
    EXPECT_TRUE(form->Controls().Prekini1->isVisible() && form->Controls().Prekini1->isEnabled())
        << c.what;
    EXPECT_TRUE(form->Controls().ProgressBar1->isVisible()) << c.what;
    // Multiplication and shortening tell how far they are.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return form->Controls().ProgressBar1->maximum() > 0; }, 10'000))
        << c.what;

    // The window takes input meanwhile.
    QTest::keyClicks(form->Controls().funed3, QStringLiteral("xyz"));
    EXPECT_EQ(form->Controls().funed3->text(), QStringLiteral("xyz")) << c.what;

    c.stop(*form);
    EXPECT_FALSE(form->Controls().Prekini1->isEnabled()) << c.what;
    WaitForCommand();

    EXPECT_EQ(Take(), before) << c.what;
    EXPECT_EQ(Log(), log + QStringLiteral("\nIzračun je prekinut (") + name +
                         QStringLiteral("); ništa nije promijenjeno."))
        << c.what;
    EXPECT_FALSE(IndicatorShown()) << c.what;
    EXPECT_TRUE(platform.errors.empty()) << c.what;
  }

  // Escape with nothing running stays with the field.
  const Snapshot before = Take();
  QTest::keyClick(form->Controls().Combo1->lineEdit(), Qt::Key_Escape);
  EXPECT_FALSE(form->CommandRunning());
  EXPECT_EQ(Take(), before);
}

TEST_F(BackgroundTest, AnotherCommandIsRefusedPolitelyWhileOneRuns) {
  OpenLong();
  const Snapshot before = Take();
  Item("serijskomnoenje1")->trigger();
  ASSERT_TRUE(form->CommandRunning());
  Item("Eobrni1")->trigger();
  Item("VEvaluacija1")->trigger();
  form->Controls().Button2->click();
  // Told at once, without waiting for the indicator's delay.
  EXPECT_TRUE(IndicatorShown());
  EXPECT_TRUE(form->statusBar()->currentMessage().startsWith(
      QStringLiteral("Još se računa Binarna operacija *s.")))
      << form->statusBar()->currentMessage().toStdString();
  form->Controls().Prekini1->click();
  WaitForCommand();
  EXPECT_EQ(Take(), before);
  EXPECT_TRUE(platform.errors.empty());

  // Idle again: the next command runs.
  SetOperands("abc", "", "");
  Run("Eobrni1");
  const CommandResult expected =
      UnaryCommand("abc", UnaryOp::E, {form->CurrentWordSettings(), true});
  EXPECT_EQ(Text(form->Controls().Combo1), FromCp1250(expected.text));
  EXPECT_EQ(History(form->Controls().Combo1),
            (QStringList{FromCp1250(expected.historyLine), "old"}));
}

// The result is applied through the event loop, which none of the edits below runs: they all
// come after the command took its copies and before it could end.
TEST_F(BackgroundTest, ACommandWorksOnWhatItFoundAtItsStart) {
  OpenWith({false, false, true});
  SetOperands("ab", "cd", "");
  Focus(form->Controls().Combo1);
  Item("Nadoveza1")->trigger();
  form->SetOperandText(form->Controls().Combo1, "x");
  Type(form->Controls().Combo2, QStringLiteral("y"));
  form->Controls().Pisanjepovijesti1->trigger();
  WaitForCommand();
  EXPECT_EQ(Text(form->Controls().Combo3), QStringLiteral("abcd"));
  EXPECT_EQ(History(form->Controls().Combo3), QStringList{QStringLiteral("ab . cd= abcd")});

  // The slot active at the start gets the result; its notation follows a switch made meanwhile.
  form->Controls().Pisanjepovijesti1->trigger();
  SetOption(form->Controls().aAA1, true);
  SetOperands("Ab", "", "");
  Item("Eobrni1")->trigger();
  form->Controls().Combo2->setFocus(Qt::OtherFocusReason);
  ASSERT_EQ(form->ActiveOperand(), form->Controls().Combo2);
  form->Controls().aAA1->trigger();  // compact notation off: the operands are expanded
  WaitForCommand();
  EXPECT_EQ(Text(form->Controls().Combo1), QStringLiteral("baa"));
  EXPECT_EQ(History(form->Controls().Combo1), QStringList{QStringLiteral("E(aab)=bA")});
  EXPECT_EQ(form->Controls().Combo2->count(), 0);
  EXPECT_TRUE(platform.errors.empty());
}

TEST_F(BackgroundTest, ClosingDuringALongCommandStopsItAndSavesAsUsual) {
  OpenLong();
  form->Controls().Edit2->setText(QStringLiteral("nova"));
  form->Controls().Edit3->setText(QStringLiteral("e(1)"));
  form->Controls().SpeedButton2->click();
  Item("serijskomnoenje1")->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return IndicatorShown(); }, 10'000));
  ASSERT_TRUE(form->CommandRunning());
  form->close();
  Close();
  EXPECT_EQ(ReadFile("names.txt"), "puta\r\nnova\r\n");
  EXPECT_EQ(ReadFile("funcs.txt"), "*s(1,2)\r\ne(1)\r\n");
  EXPECT_NE(ReadIni().find("runnr=1"), std::string::npos);
}

}  // namespace
}  // namespace trel
