// The real main window, offscreen, with words of a million letters: a command, its history line
// and the refresh of the measure panel, and picking a history line back.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <thread>

#include "bench/bench_words.h"
#include "engine/measures.h"
#include "engine/word.h"
#include "testsupport/fake_platform.h"
#include "window/OperandField.h"
#include "window/Unit1.h"
#include "window/WordPicture.h"
#include "window/cp1250.h"
#include "window/qt_platform.h"

namespace trel::bench {
namespace {

class Window {
  // Declared first so that they outlive the window, whose end still writes through them.
  QTemporaryDir dir_;
  FakePlatform platform_;

 public:
  Window() {
    const std::filesystem::path folder = QFile::encodeName(dir_.path()).toStdString();
    form = std::make_unique<TForm1>(platform_, FormPaths{folder, folder / "quor.ini"});
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get())) throw std::runtime_error("no window");
  }
  // Shows what a command left behind, as the event loop would before the next key press.
  static void Settle() { QApplication::processEvents(); }
  // Commands compute on a worker thread; their result arrives through the event loop.
  void Await() const {
    while (form->CommandRunning()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }

  FakePlatform& platform() { return platform_; }

  std::unique_ptr<TForm1> form;
};

// The slots hold words in compact notation while it is on, as typed words are.
Word SlotWord(std::size_t length, unsigned seed) {
  return CompactNotation(RandomWord(length, seed));
}

// "E  obrni" on a 10^6-letter operand with compact notation on: the result is shortened when
// automatic shortening is on (the default; second argument 1), written back, recorded in the
// history and measured. With shortening off the window's own share stands out.
void BM_WindowUnaryCommand(benchmark::State& state) {
  Window w;
  if (state.range(1) == 0) w.form->Controls().Automatskoskraivanje1->trigger();
  const Word word = SlotWord(static_cast<std::size_t>(state.range(0)), 1);
  for (auto _ : state) {
    state.PauseTiming();
    w.form->SetOperandText(w.form->Controls().Combo1, word);
    w.form->Controls().Combo1->clear();
    w.form->RefreshOperands();
    Window::Settle();
    state.ResumeTiming();
    w.form->RunUnaryCommand(UnaryOp::E);
    w.Await();
    Window::Settle();
  }
  state.counters["result_letters"] =
      static_cast<double>(ExpandedLength(w.form->OperandText(w.form->Controls().Combo1)));
}
BENCHMARK(BM_WindowUnaryCommand)
    ->ArgNames({"letters", "skrati"})
    ->Args({1'000'000, 1})
    ->Args({1'000'000, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// "." of two half-million-letter operands into operand 3, shortening off: a 10^6-letter result.
void BM_WindowBinaryCommand(benchmark::State& state) {
  Window w;
  w.form->Controls().Automatskoskraivanje1->trigger();
  const auto half = static_cast<std::size_t>(state.range(0)) / 2;
  w.form->SetOperandText(w.form->Controls().Combo1, SlotWord(half, 3));
  w.form->SetOperandText(w.form->Controls().Combo2, SlotWord(half, 4));
  w.form->RefreshOperands();
  for (auto _ : state) {
    state.PauseTiming();
    w.form->Controls().Combo3->clear();
    Window::Settle();
    state.ResumeTiming();
    w.form->RunBinaryCommand(BinaryOp::Concat);
    w.Await();
    Window::Settle();
  }
}
BENCHMARK(BM_WindowBinaryCommand)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Picking a history line that holds a 10^6-letter result puts the whole word back.
void BM_WindowPickHistoryLine(benchmark::State& state) {
  Window w;
  w.form->Controls().Automatskoskraivanje1->trigger();
  const Word word = SlotWord(static_cast<std::size_t>(state.range(0)), 5);
  w.form->SetOperandText(w.form->Controls().Combo1, word);
  w.form->RunUnaryCommand(UnaryOp::E);
  w.Await();
  const Word expected = w.form->OperandText(w.form->Controls().Combo1);
  for (auto _ : state) {
    state.PauseTiming();
    w.form->SetOperandText(w.form->Controls().Combo1, "");
    w.form->RefreshOperands();
    Window::Settle();
    state.ResumeTiming();
    w.form->Controls().Combo1->setCurrentIndex(0);
    w.form->Combo1Click(w.form->Controls().Combo1);
    w.form->RefreshOperands();
    Window::Settle();
  }
  if (w.form->OperandText(w.form->Controls().Combo1) != expected)
    state.SkipWithError("picked a wrong word");
}
BENCHMARK(BM_WindowPickHistoryLine)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Opening the history list of a slot whose newest line holds a 10^6-letter argument and result.
void BM_WindowOpenHistoryList(benchmark::State& state) {
  Window w;
  w.form->Controls().Automatskoskraivanje1->trigger();
  w.form->SetOperandText(w.form->Controls().Combo1,
                         SlotWord(static_cast<std::size_t>(state.range(0)), 6));
  w.form->RunUnaryCommand(UnaryOp::E);
  w.Await();
  w.form->RunUnaryCommand(UnaryOp::E);
  w.Await();
  Window::Settle();
  for (auto _ : state) {
    w.form->Controls().Combo1->showPopup();
    Window::Settle();
    w.form->Controls().Combo1->hidePopup();
    Window::Settle();
  }
}
BENCHMARK(BM_WindowOpenHistoryList)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(3);

// "E  obrni" on a three-letter operand: what running a command on a thread of its own and
// applying its result through the event loop costs a quick command.
void BM_WindowQuickCommand(benchmark::State& state) {
  Window w;
  w.form->SetOperandText(w.form->Controls().Combo1, "abc");
  w.form->RefreshOperands();
  for (auto _ : state) {
    w.form->RunUnaryCommand(UnaryOp::E);
    w.Await();
  }
}
BENCHMARK(BM_WindowQuickCommand)->Unit(benchmark::kMicrosecond);

// Escape during "*s" of `aazz` x 33000 by a 100-letter word, default settings: from the stop
// request to the window being idle again, with the log line written. The command runs for the
// given time first.
void BM_WindowStopLongMultiplication(benchmark::State& state) {
  Window w;
  w.form->SetOperandText(w.form->Controls().Combo1, Repeated("aazz", 33000));
  w.form->SetOperandText(w.form->Controls().Combo2, RandomWord(100, 2));
  w.form->RefreshOperands();
  for (auto _ : state) {
    state.PauseTiming();
    w.form->RunBinaryCommand(BinaryOp::SerialMultiplication);
    QTest::qWait(static_cast<int>(state.range(0)));
    if (!w.form->CommandRunning()) state.SkipWithError("the command ended before the stop");
    state.ResumeTiming();
    w.form->Prekini1Click();
    w.Await();
  }
}
BENCHMARK(BM_WindowStopLongMultiplication)
    ->ArgName("ms_before_stop")
    ->Arg(300)
    ->Arg(3000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// ---------------------------------------------------------------------------------------------
// Window time with one long operand: what each action costs the window's own thread. Measures
// are computed on a worker and are not waited for; shortening is off, so that results are as
// long as the word.

class LongOperandWindow : public Window {
 public:
  explicit LongOperandWindow(std::size_t letters) {
    form->Controls().Automatskoskraivanje1->trigger();
    word = SlotWord(letters, 11);
    form->SetOperandText(form->Controls().Combo1, word);
    form->RefreshOperands();
    form->Controls().Combo1->setFocus();
    Settle();
  }
  QComboBox* Combo1() const { return form->Controls().Combo1; }
  Word word;
};

// The clipboard's text pasted into the empty operand through the Edit menu.
void BM_WindowLongPaste(benchmark::State& state) {
  LongOperandWindow w(static_cast<std::size_t>(state.range(0)));
  const QString text = FromCp1250(w.word);
  for (auto _ : state) {
    state.PauseTiming();
    w.form->SetOperandText(w.Combo1(), "");
    w.form->RefreshOperands();
    w.platform().clipboard = text;
    Window::Settle();
    state.ResumeTiming();
    w.form->Controls().Paste->trigger();
    Window::Settle();
  }
}

// One letter typed at the end of the word.
void BM_WindowLongTypeAtEnd(benchmark::State& state) {
  LongOperandWindow w(static_cast<std::size_t>(state.range(0)));
  QTest::keyClick(w.Combo1()->lineEdit(), Qt::Key_End);
  for (auto _ : state) {
    QTest::keyClick(w.Combo1()->lineEdit(), Qt::Key_B);
    Window::Settle();
  }
}

// Tab through the three operands, all three holding the long word.
void BM_WindowLongTabThroughOperands(benchmark::State& state) {
  LongOperandWindow w(static_cast<std::size_t>(state.range(0)));
  w.form->SetOperandText(w.form->Controls().Combo2, w.word);
  w.form->SetOperandText(w.form->Controls().Combo3, w.word);
  w.form->RefreshOperands();
  Window::Settle();
  for (auto _ : state) {
    for (int k = 0; k < 3; ++k) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      Window::Settle();
    }
  }
}

// "E  obrni" landing: the result written back, its history line inserted, the refresh; the
// computation itself runs on the worker and is excluded.
void BM_WindowLongUnaryResultLands(benchmark::State& state) {
  LongOperandWindow w(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    w.Combo1()->clear();
    w.form->RunUnaryCommand(UnaryOp::E);
    // Time for the worker to finish, without handling its delivery, which is what is timed.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    state.ResumeTiming();
    w.Await();
    Window::Settle();
  }
}

// Picking back the history line of "E  obrni" on the long word.
void BM_WindowLongPickHistoryLine(benchmark::State& state) {
  LongOperandWindow w(static_cast<std::size_t>(state.range(0)));
  w.form->RunUnaryCommand(UnaryOp::E);
  w.Await();
  for (auto _ : state) {
    state.PauseTiming();
    w.form->InsertHistoryLine(w.Combo1(), "E(" + w.word + ")=" + w.word);
    w.form->SetOperandText(w.Combo1(), "");
    w.form->RefreshOperands();
    Window::Settle();
    state.ResumeTiming();
    w.Combo1()->setCurrentIndex(0);
    emit w.Combo1()->activated(0);
    Window::Settle();
  }
  if (w.form->OperandText(w.Combo1()) != w.word) state.SkipWithError("picked a wrong word");
}

// "Slika riječi" opened on the long word (Ctrl+L), then closed again untimed.
void BM_WindowLongOpenPicture(benchmark::State& state) {
  LongOperandWindow w(static_cast<std::size_t>(state.range(0)));
  QAction* item = w.form->findChild<QAction*>(QStringLiteral("Slikarijei1"));
  for (auto _ : state) {
    item->trigger();
    Window::Settle();
    state.PauseTiming();
    item->trigger();
    Window::Settle();
    state.ResumeTiming();
  }
}

// The same, until the picture is drawn: a long word is summarised on a thread while the window
// answers, and this is how long the picture takes to appear.
void BM_WindowLongPictureDrawn(benchmark::State& state) {
  LongOperandWindow w(static_cast<std::size_t>(state.range(0)));
  QAction* item = w.form->findChild<QAction*>(QStringLiteral("Slikarijei1"));
  auto* picture = w.form->findChild<WordPicture*>();
  for (auto _ : state) {
    item->trigger();
    while (picture->Building()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    picture->repaint();
    state.PauseTiming();
    item->trigger();
    Window::Settle();
    state.ResumeTiming();
  }
  if (picture->Model().length != static_cast<std::size_t>(ExpandedLength(w.word)))
    state.SkipWithError("the picture shows another word");
}

// Ctrl+A and Ctrl+C in the field: the whole word to the clipboard.
void BM_WindowLongCopyWholeWord(benchmark::State& state) {
  LongOperandWindow w(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    QTest::keyClick(w.Combo1(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(w.Combo1(), Qt::Key_C, Qt::ControlModifier);
    Window::Settle();
  }
  if (w.platform().clipboard.size() != static_cast<qsizetype>(w.word.size()))
    state.SkipWithError("copied a part");
}

// A long word handed to the clipboard of the toolkit, as Copy does: through a text of UTF-16, as
// before (0), or as the word in UTF-8 (1), which the clipboard then hands out unconverted. The
// counter is the size of what the clipboard keeps.
void BM_ClipboardLongWord(benchmark::State& state) {
  const Word word = SlotWord(static_cast<std::size_t>(state.range(0)), 13);
  const bool utf8 = state.range(1) == 1;
  QtPlatform platform(QStringLiteral("Trel kalkulator"));
  for (auto _ : state) {
    if (utf8) {
      platform.SetClipboardWord(word);
    } else {
      platform.SetClipboardText(FromCp1250(word));
    }
    state.PauseTiming();
    QGuiApplication::clipboard()->clear();
    state.ResumeTiming();
  }
  if (utf8) {
    platform.SetClipboardWord(word);
  } else {
    platform.SetClipboardText(FromCp1250(word));
  }
  if (ToCp1250(platform.ClipboardText()) != word) state.SkipWithError("copied another word");
  state.counters["kept_MB"] = utf8 ? static_cast<double>(QGuiApplication::clipboard()
                                                             ->mimeData()
                                                             ->data(QStringLiteral("text/plain"))
                                                             .size()) /
                                         1e6
                                   : static_cast<double>(word.size()) * 2 / 1e6;
}
BENCHMARK(BM_ClipboardLongWord)
    ->ArgNames({"letters", "utf8"})
    ->Args({100'000'000, 0})
    ->Args({100'000'000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// A repaint of the field with the caret in it, as its blinking asks for.
void BM_WindowLongFieldRepaint(benchmark::State& state) {
  LongOperandWindow w(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    w.Combo1()->lineEdit()->repaint();
  }
}

// A plain text field holding a whole word: what setting the text and one repaint (a blink of
// the caret asks for one) cost at each length. The operand fields show a word whole up to
// OperandField::kWholeWordLength letters.
void BM_TextFieldHoldingWholeWord(benchmark::State& state) {
  QLineEdit field;
  field.resize(500, 24);
  field.show();
  if (!QTest::qWaitForWindowExposed(&field)) state.SkipWithError("no field");
  const QString text = FromCp1250(RandomWord(static_cast<std::size_t>(state.range(0)), 12));
  for (auto _ : state) {
    field.setText(text);
    field.setCursorPosition(static_cast<int>(text.size() / 2));
    field.repaint();
    state.PauseTiming();
    field.clear();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_TextFieldHoldingWholeWord)
    ->ArgName("letters")
    ->Arg(10'000)
    ->Arg(20'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond);

// The same field's repaint alone, as a caret blink asks for it.
void BM_TextFieldBlink(benchmark::State& state) {
  QLineEdit field;
  field.resize(500, 24);
  field.show();
  if (!QTest::qWaitForWindowExposed(&field)) state.SkipWithError("no field");
  field.setText(FromCp1250(RandomWord(static_cast<std::size_t>(state.range(0)), 12)));
  field.setCursorPosition(static_cast<int>(state.range(0) / 2));
  for (auto _ : state) field.repaint();
}
BENCHMARK(BM_TextFieldBlink)
    ->ArgName("letters")
    ->Arg(10'000)
    ->Arg(20'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond);

#define TREL_LONG_OPERAND(name) \
  BENCHMARK(name)->ArgName("letters")->Arg(10'000'000)->Unit(benchmark::kMillisecond)->Iterations(5)

TREL_LONG_OPERAND(BM_WindowLongPaste);
TREL_LONG_OPERAND(BM_WindowLongTypeAtEnd);
TREL_LONG_OPERAND(BM_WindowLongTabThroughOperands);
TREL_LONG_OPERAND(BM_WindowLongUnaryResultLands);
TREL_LONG_OPERAND(BM_WindowLongPickHistoryLine);
TREL_LONG_OPERAND(BM_WindowLongOpenPicture);
TREL_LONG_OPERAND(BM_WindowLongPictureDrawn);
TREL_LONG_OPERAND(BM_WindowLongCopyWholeWord);
TREL_LONG_OPERAND(BM_WindowLongFieldRepaint);
BENCHMARK(BM_WindowLongTypeAtEnd)
    ->ArgName("letters")
    ->Arg(100'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_WindowLongCopyWholeWord)
    ->ArgName("letters")
    ->Arg(100'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK(BM_WindowLongPaste)
    ->ArgName("letters")
    ->Arg(100'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK(BM_WindowLongTabThroughOperands)
    ->ArgName("letters")
    ->Arg(100'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_WindowLongOpenPicture)
    ->ArgName("letters")
    ->Arg(100'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_WindowLongPictureDrawn)
    ->ArgName("letters")
    ->Arg(100'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
// The end of a run whose session holds 10^8 letters: an operand of 10^7 and a hundred history
// lines of 9·10^5. Closing the window saves the library and the settings, then collects the
// session from the slots and writes it; the session is what grows with the words.
void BM_WindowEndWithLargeSession(benchmark::State& state) {
  const Word operand(10'000'000, 'a');
  const Word line = Word("E(b)=").append(900'000 - 5, 'b');
  for (auto _ : state) {
    state.PauseTiming();
    QTemporaryDir dir;
    FakePlatform platform;
    const std::filesystem::path folder = QFile::encodeName(dir.path()).toStdString();
    auto form = std::make_unique<TForm1>(platform,
                                         FormPaths{folder, folder / "quor.ini", folder / "state"});
    form->SetOperandText(form->Controls().Combo1, operand);
    for (int i = 0; i < 100; ++i) form->InsertHistoryLine(form->Controls().Combo2, line);
    form->show();
    QApplication::processEvents();
    state.ResumeTiming();
    form->close();
    state.PauseTiming();
    if (form->isVisible()) state.SkipWithError("the window did not close");
    form.reset();
    state.ResumeTiming();
  }
  state.counters["letters"] = 100'000'000;
}
BENCHMARK(BM_WindowEndWithLargeSession)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

}  // namespace
}  // namespace trel::bench
