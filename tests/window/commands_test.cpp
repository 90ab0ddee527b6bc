/*
 * Runs each operation menu item of the main window and compares what lands in the widgets with the
 * pure UnaryCommand and BinaryCommand on the same text and word settings. Each case sets the
 * options, writes the operands with one refresh, makes a slot active with Focus, then runs the
 * item and waits for its command. Unary items write into the active slot and binary ones into slot
 * three, adding a line at the top of the target's history when history writing is on. Error cases
 * and the V evaluation compare whole Snapshots, so any stray change to a text, history or measure
 * fails.
 */
#include "functions/commands.h"

#include <gtest/gtest.h>

#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <string>

#include "command_fixture.h"
#include "engine/measures.h"
#include "engine/operations.h"

namespace trel {
namespace {

// Widgets show the engine's CP1250 bytes as converted text, so expected results go through the
// same conversion before they are compared.
QString Shown(const std::string& bytes) {
  return FromCp1250(bytes);
}

// History writing on; notation and shortening in all four combinations.
constexpr CommandTest::Options kOptionSets[] = {
    {false, false, true}, {true, false, true}, {false, true, true}, {true, true, true}};

// Labels a failing case with the item's name and the options that are on; for an item X with aa on
// and skrati off it reads "X aa". History is left out, as every entry of kOptionSets has it on.
template <typename Entry>
std::string Describe(const Entry& op, const CommandTest::Options& o) {
  return std::string(op.menuItem) + (o.aa ? " aa" : "") + (o.skrati ? " skrati" : "");
}

TEST_F(CommandTest, TheOperationMenusFollowTheTableInOrder) {
  Open();
  EXPECT_EQ(form->Controls().Unarneoperacije1->title(), QStringLiteral("&Unarne operacije"));
  EXPECT_EQ(form->Controls().Binarneoperacije1->title(), QStringLiteral("&Binarne operacije"));
  // Entries writes "-" for each separator, so this string pins the grouping as well as the order.
  EXPECT_EQ(Entries(form->Controls().Unarneoperacije1).join(' '),
            QStringLiteral("Skrati1 Eobrni1 Ddual1 F1 I1 K1 G1 h1 - Io1 Js1 Jp1 Ks1 Kp1 - Ds1 "
                           "Dp1 Es1 Ep1 Is1 Ip1 Qs1 Qp1"));
  EXPECT_EQ(Entries(form->Controls().Binarneoperacije1).join(' '),
            QStringLiteral("Nadoveza1 Serijskospajanje1 Paralelnospajanje1 - serijskomnoenje1 "
                           "Paralelnomnoenje1 - s1 p1 - Sk1 Pk1 Sg1 Pg1 Sh1 Ph1"));

  struct Case {
    const char* item;
    const char* caption;
    QKeySequence shortcut;
  };
  // An empty QKeySequence asserts that the item has no shortcut at all.
  const Case cases[] = {
      {"Skrati1", "Skrati", QKeySequence(Qt::CTRL | Qt::Key_X)},
      {"Eobrni1", "E  obrni", QKeySequence(Qt::CTRL | Qt::Key_E)},
      {"F1", "F  D(E(x))", QKeySequence(Qt::CTRL | Qt::Key_F)},
      {"h1", "H", QKeySequence(Qt::CTRL | Qt::Key_H)},
      {"Jp1", "Jp", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_J)},
      {"Ks1", "Ks", QKeySequence()},
      {"Qp1", "Qp", QKeySequence()},
      {"Nadoveza1", ".", QKeySequence(Qt::CTRL | Qt::Key_Period)},
      {"serijskomnoenje1", "*s", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S)},
      {"s1", "s->", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Slash)},
      {"p1", "p->", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Slash)},
      {"Sk1", "<Sk>", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_K)},
      {"Ph1", "<Ph>", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_H)},
  };
  for (const Case& c : cases) {
    const QAction* item = Item(c.item);
    // Item has already recorded a failure for a missing name; the ASSERT stops the test before the
    // null pointer is used.
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QString::fromLatin1(c.caption)) << c.item;
    EXPECT_EQ(item->shortcut(), c.shortcut) << c.item;
  }
}

// Each item against the pure command on the same text: the item passes its own code, works on
// the active operand and leaves the other two alone.
TEST_F(CommandTest, EveryUnaryItemRunsItsOperationOnTheActiveOperand) {
  Open();
  // The four option sets are applied in turn to one open window, since commands read the options
  // only when they run.
  for (const Options& o : kOptionSets) {
    SetOption(form->Controls().aAA1, o.aa);
    SetOption(form->Controls().Automatskoskraivanje1, o.skrati);
    SetOption(form->Controls().Pisanjepovijesti1, o.history);
    for (const UnaryOperation& op : UnaryOperations()) {
      // Capitals are given only with aa on, as in the later case where "Ab" appears as "aab" in
      // the history line.
      const std::string operand = o.aa ? "AbzC" : "abzcc";
      SetOperands("ab", operand, "cd");
      Focus(form->Controls().Combo2);
      // Slot two's history keeps growing across items and option sets, so its length is taken
      // before each run and must grow by exactly one.
      const int lines = form->Controls().Combo2->count();
      const CommandResult expected =
          UnaryCommand(operand, op.code, EvalSettings{form->CurrentWordSettings(), o.skrati});

      Run(op.menuItem);

      const std::string label = Describe(op, o);
      EXPECT_EQ(Text(form->Controls().Combo2), Shown(expected.text)) << label;
      // ASSERT, so the top line is never read from a list that did not grow.
      ASSERT_EQ(form->Controls().Combo2->count(), lines + 1) << label;
      EXPECT_EQ(form->HistoryLine(form->Controls().Combo2, 0), expected.historyLine) << label;
      EXPECT_EQ(Text(form->Controls().Combo1), QStringLiteral("ab")) << label;
      EXPECT_EQ(Text(form->Controls().Combo3), QStringLiteral("cd")) << label;
      // Nothing in this test adds lines to slots one and three, so both counts stay zero after
      // every item.
      EXPECT_EQ(form->Controls().Combo1->count() + form->Controls().Combo3->count(), 0) << label;
      // Edit18 follows operand two; matching the result's expanded length shows the command
      // refreshed the measures.
      EXPECT_EQ(form->Controls().Edit18->text(), QString::number(ExpandedLength(expected.text)))
          << label;
    }
  }
  EXPECT_TRUE(platform.errors.empty());
}

TEST_F(CommandTest, EveryBinaryItemPutsItsResultIntoOperandThreeWhicheverSlotIsActive) {
  Open();
  int turn = 0;
  for (const Options& o : kOptionSets) {
    SetOption(form->Controls().aAA1, o.aa);
    SetOption(form->Controls().Automatskoskraivanje1, o.skrati);
    SetOption(form->Controls().Pisanjepovijesti1, o.history);
    for (const BinaryOperation& op : BinaryOperations()) {
      const std::string left = o.aa ? "Abz" : "abz";
      const std::string right = o.aa ? "cD" : "cdd";
      SetOperands(left, right, "zz");
      // Turns 0, 1, 2, 3 make slots one, two, three, one active in turn; the result must reach
      // slot three each time.
      Focus(Slots()[static_cast<std::size_t>(turn++ % 3)]);
      const int lines = form->Controls().Combo3->count();
      const CommandResult expected =
          BinaryCommand(left, right, op.code, EvalSettings{form->CurrentWordSettings(), o.skrati});

      Run(op.menuItem);

      const std::string label = Describe(op, o);
      EXPECT_EQ(Text(form->Controls().Combo3), Shown(expected.text)) << label;
      ASSERT_EQ(form->Controls().Combo3->count(), lines + 1) << label;
      EXPECT_EQ(form->HistoryLine(form->Controls().Combo3, 0), expected.historyLine) << label;
      EXPECT_EQ(Text(form->Controls().Combo1), Shown(left)) << label;
      EXPECT_EQ(Text(form->Controls().Combo2), Shown(right)) << label;
      // Slots one and two are the arguments: their texts stay and they get no history line.
      EXPECT_EQ(form->Controls().Combo1->count() + form->Controls().Combo2->count(), 0) << label;
      EXPECT_EQ(form->Controls().Edit21->text(), QString::number(ExpandedLength(expected.text)))
          << label;
    }
  }
  EXPECT_TRUE(platform.errors.empty());
}

TEST_F(CommandTest, CommandsWriteTheirResultAndHistoryLine) {
  // active and target are slot indexes; text is the target's expected content and line its
  // expected top history line.
  struct Case {
    bool aa;
    std::size_t active;
    const char* item;
    std::array<const char*, 3> before;
    std::size_t target;
    const char16_t* text;
    const char16_t* line;
  };
  const Case cases[] = {
      {false, 0, "Eobrni1", {"abc", "x", "y"}, 0, u"cba", u"E(abc)=cba"},
      // The argument in full notation, the result in compact notation.
      {true, 0, "Eobrni1", {"Ab", "x", "y"}, 0, u"bA", u"E(aab)=bA"},
      // Reversal reads no letter: an empty operand is no error.
      {false, 1, "Eobrni1", {"x", "", "y"}, 1, u"", u"E()="},
      {false, 1, "Nadoveza1", {"ab", "cd", "y"}, 2, u"abcd", u"ab . cd= abcd"},
      {false, 2, "Serijskospajanje1", {"ab", "cd", "y"}, 2, u"aaabcbcddd", u"ab S cd= aaabcbcddd"},
      {false, 0, "Nadoveza1", {"ab", "", "y"}, 2, u"ab", u"ab . = ab"},
      {true, 0, "Nadoveza1", {"Ab", "c", "y"}, 2, u"Abc", u"aab . c= Abc"},
  };
  OpenWith({false, false, true});
  for (const Case& c : cases) {
    SetOption(form->Controls().aAA1, c.aa);
    SetOperands(c.before[0], c.before[1], c.before[2]);
    Focus(Slots()[c.active]);

    Run(c.item);

    const QString line = QString::fromUtf16(c.line);
    QComboBox* target = Slots()[c.target];
    EXPECT_EQ(Text(target), QString::fromUtf16(c.text)) << line.toStdString();
    // value(0) gives an empty string on an empty list, so a missing line fails the comparison
    // instead of crashing.
    EXPECT_EQ(History(target).value(0), line);
    for (std::size_t i = 0; i < 3; ++i) {
      if (i != c.target) {
        EXPECT_EQ(Text(Slots()[i]), QString::fromLatin1(c.before[i])) << i;
      }
    }
  }
  EXPECT_TRUE(platform.errors.empty());
}

// A text set by program without a refresh leaves measures that a refresh would change: they
// show whether the command refreshed.
TEST_F(CommandTest, WithoutHistoryWritingTheResultIsWrittenAndRefreshedButNoLineAdded) {
  OpenWith({false, false, false});
  SetOperands("abc", "", "");
  form->SetOperandText(form->Controls().Combo2, "abcd");
  Focus(form->Controls().Combo1);

  Run("Eobrni1");
  EXPECT_EQ(Text(form->Controls().Combo1), QStringLiteral("cba"));
  // Edit18 reads 4, the length of "abcd" in operand two, though the command wrote operand one: its
  // refresh also covered the operand set without one.
  EXPECT_EQ(form->Controls().Edit18->text(), QStringLiteral("4"));

  Run("Nadoveza1");
  // "cba" joined with "abcd" gives seven letters, and Edit21 shows 7.
  EXPECT_EQ(Text(form->Controls().Combo3), QStringLiteral("cbaabcd"));
  EXPECT_EQ(form->Controls().Edit21->text(), QStringLiteral("7"));

  for (QComboBox* combo : Slots()) EXPECT_EQ(combo->count(), 0);
}

TEST_F(CommandTest, ARangeErrorIsShownAndChangesNothing) {
  struct Case {
    const char* item;
    std::size_t active;
    std::array<const char*, 3> operands;
  };
  const Case cases[] = {
      // The end letters of an empty word.
      {"K1", 0, {"", "abc", "cd"}},
      {"I1", 1, {"ab", "", "cd"}},
      // Every binary code but "." on an empty operand 1 or 2.
      {"Serijskospajanje1", 0, {"ab", "", "cd"}},
      {"p1", 2, {"", "ab", "cd"}},
      {"serijskomnoenje1", 0, {"", "ab", "cd"}},
  };
  OpenWith({false, true, true});
  for (const Case& c : cases) {
    SetOperands(c.operands[0], c.operands[1], c.operands[2]);
    // An "old" line in every history makes an added or removed line show in the Snapshot.
    for (QComboBox* combo : Slots()) form->InsertHistoryLine(combo, "old");
    Focus(Slots()[c.active]);
    // Stale measures for the last slot: a refresh would change them.
    form->SetOperandText(form->Controls().Combo3, "zzzzz");
    // Cleared per case, so each run must raise exactly one message.
    platform.errors.clear();
    const Snapshot before = Take();

    Run(c.item);

    // With Combo3 set without a refresh, a refresh after the error would change the measures and
    // the Snapshot would differ.
    EXPECT_EQ(Take(), before) << c.item;
    EXPECT_EQ(platform.errors, std::vector<QString>{QStringLiteral("Range check error.")})
        << c.item;
  }
}

TEST_F(CommandTest, TheVEvaluationWritesALineWhateverTheHistorySettingAndChangesNoOperand) {
  struct Case {
    bool aa;
    bool history;
    const char* word;
    const char16_t* line;
  };
  const Case cases[] = {
      {false, false, "abc", u"V(abc)=a, -1, 1, c"},
      {false, true, "abc", u"V(abc)=a, -1, 1, c"},
      {true, false, "Ab", u"V(aab)=a, 0, 1, b"},
  };
  Open();
  for (const Case& c : cases) {
    SetOption(form->Controls().aAA1, c.aa);
    SetOption(form->Controls().Pisanjepovijesti1, c.history);
    SetOperands("", "", "");
    Focus(form->Controls().Combo2);
    form->InsertHistoryLine(form->Controls().Combo2, "old");
    // Set without a refresh: the measures still show the empty word, and must go on doing so.
    form->SetOperandText(form->Controls().Combo2, c.word);
    // The only change expected is the new line at the top of slot two's history, above "old";
    // texts and measures stay as they were set.
    Snapshot expected = Take();
    expected.histories[1].prepend(QString::fromUtf16(c.line));

    Run("VEvaluacija1");

    EXPECT_EQ(Take(), expected) << c.word;
  }

  // An empty word: nothing at all.
  SetOperands("abc", "", "abc");
  Focus(form->Controls().Combo2);
  const Snapshot before = Take();
  Run("VEvaluacija1");
  EXPECT_EQ(Take(), before);
  EXPECT_TRUE(platform.errors.empty());
}

}  // namespace
}  // namespace trel
