// Commands in the background: the one command running on a worker thread, the progress
// indicator in the status bar, and stopping.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <exception>
#include <utility>

#include "engine/measures.h"
#include "window/Translation.h"
#include "window/Unit1.h"

namespace trel {
namespace {

// A command that ends sooner shows no indicator at all: it would only flicker.
constexpr qint64 kIndicatorDelayMs = 250;
constexpr int kProgressTickMs = 100;
constexpr int kProgressSteps = 1000;

QString StageName(Stage stage) {
  switch (stage) {
    case Stage::Shortening: return TForm1::tr("skraćivanje");
    case Stage::Multiplication: return TForm1::tr("množenje");
    case Stage::Evaluation: return TForm1::tr("evaluacija");
  }
  return {};
}

// Seconds with one decimal: the decimal comma in Croatian, the point in English.
QString Seconds(qint64 ms) {
  QLocale locale(CurrentLanguage() == Language::English ? QLocale::English : QLocale::Croatian);
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  return locale.toString(static_cast<double>(ms) / 1000.0, 'f', 1) + QStringLiteral(" s");
}

}  // namespace

void TForm1::BuildProgressIndicator() {
  runner_ = std::make_unique<CommandRunner>(
      [this](CommandRunner::End end) { CommandEnded(std::move(end)); });

  QStatusBar* bar = statusBar();
  bar->setAccessibleName(tr("Traka stanja"));
  bar->setObjectName(QStringLiteral("StatusBar1"));
  CommandLabel = new QLabel(bar);
  CommandLabel->setObjectName(QStringLiteral("CommandLabel"));
  CommandLabel->setAccessibleName(tr("Tekući izračun"));
  bar->addWidget(CommandLabel, 1);
  ProgressBar1 = new QProgressBar(bar);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setFixedWidth(200);
  ProgressBar1->setTextVisible(true);
  ProgressBar1->setAccessibleName(tr("Napredak izračuna"));
  bar->addPermanentWidget(ProgressBar1);
  Prekini1 = new QPushButton(tr("Prekini"), bar);
  Prekini1->setObjectName(QStringLiteral("Prekini1"));
  Prekini1->setToolTip(tr("Prekini izračun (Esc)"));
  // The focus stays in the operand field, where the user may go on typing.
  Prekini1->setFocusPolicy(Qt::NoFocus);
  bar->addPermanentWidget(Prekini1);
  // The bar shows notes too; the progress and the stop only while a command runs.
  ProgressBar1->hide();
  Prekini1->hide();
  connect(Prekini1, &QPushButton::clicked, this, [this] { Guarded([&] { Prekini1Click(); }); });
  // Shown only while a command runs, so that the window looks as before otherwise.
  bar->hide();

  // Escape belongs to the stop only while there is something to stop.
  PrekiniAction = new QAction(tr("Prekini"), this);
  PrekiniAction->setObjectName(QStringLiteral("PrekiniAction"));
  PrekiniAction->setShortcut(QKeySequence(Qt::Key_Escape));
  PrekiniAction->setShortcutContext(Qt::WindowShortcut);
  PrekiniAction->setEnabled(false);
  addAction(PrekiniAction);
  connect(PrekiniAction, &QAction::triggered, this, [this] { Guarded([&] { Prekini1Click(); }); });

  progressTimer_ = new QTimer(this);
  progressTimer_->setInterval(kProgressTickMs);
  connect(progressTimer_, &QTimer::timeout, this,
          [this] { Guarded([&] { ShowCommandProgress(); }); });
}

void TForm1::RunInBackground(const QString& name, CommandWork work, std::vector<Stage> plan) {
  if (!runner_->Start(name, std::move(work))) {
    // Refused, politely: the running command's results must not be mixed with another's.
    ShowNote(tr("Još se računa %1. Pričekajte ili prekinite izračun (Esc).").arg(runner_->Name()),
             4000);
    ShowCommandProgress();
    return;
  }
  shownProgress_ = CommandProgress(std::move(plan));
  PrekiniAction->setEnabled(true);
  Prekini1->setEnabled(true);
  progressTimer_->start();
}

void TForm1::ShowCommandProgress() {
  if (!runner_->Busy()) return;
  const qint64 elapsed = runner_->ElapsedMs();
  QStatusBar* bar = statusBar();
  if (bar->isHidden() || ProgressBar1->isHidden()) {
    if (elapsed < kIndicatorDelayMs) return;
    bar->show();
    ProgressBar1->show();
    Prekini1->show();
  }
  QString text = runner_->Name() + QStringLiteral(": ");
  const CommandRunner::Progress progress = runner_->CurrentProgress();
  if (progress.reported) shownProgress_.Report(progress.stage, progress.done, progress.total);
  if (runner_->Stopping()) {
    text += tr("prekidam…");
  } else if (progress.reported && shownProgress_.Steps() > 1) {
    text += tr("korak %1 od %2, %3")
                .arg(shownProgress_.Step())
                .arg(shownProgress_.Steps())
                .arg(StageName(progress.stage));
  } else if (progress.reported) {
    text += StageName(progress.stage);
  } else {
    text += tr("računam");
  }
  CommandLabel->setText(text + QStringLiteral(" · ") + Seconds(elapsed));
  if (progress.reported && progress.total > 0) {
    ProgressBar1->setRange(0, kProgressSteps);
    ProgressBar1->setValue(static_cast<int>(shownProgress_.Fraction() * kProgressSteps));
  } else {
    // The engine cannot tell how far it is: a bar that only shows it is alive.
    ProgressBar1->setRange(0, 0);
  }
}

void TForm1::Prekini1Click() {
  if (!runner_->Busy()) return;
  runner_->RequestStop();
  Prekini1->setEnabled(false);
  ShowCommandProgress();
}

void TForm1::CommandEnded(CommandRunner::End end) {
  progressTimer_->stop();
  PrekiniAction->setEnabled(false);
  statusBar()->clearMessage();
  statusBar()->hide();
  ProgressBar1->hide();
  Prekini1->hide();
  ProgressBar1->reset();
  CommandLabel->clear();
  switch (end.outcome) {
    case CommandRunner::Outcome::Completed:
      if (end.apply) Guarded(end.apply);
      break;
    case CommandRunner::Outcome::Failed: Guarded([&] { std::rethrow_exception(end.error); }); break;
    case CommandRunner::Outcome::Stopped:
      LogMemo->appendPlainText(
          tr("Izračun je prekinut (%1); ništa nije promijenjeno.").arg(end.name));
      break;
  }
}

SharedWord TForm1::InCurrentNotation(SharedWord text, bool compactAtStart) const {
  if (settings.aa == compactAtStart) return text;
  if (settings.aa) return std::make_shared<const Word>(CompactNotation(*text));
  // Full notation may pass the limit; then nothing changes, as for a result over it.
  if (static_cast<std::size_t>(ExpandedLength(*text)) > paths.longestWord) {
    throw LengthLimitError(paths.longestWord);
  }
  return std::make_shared<const Word>(ExpandNotation(*text));
}

// The result is converted before anything changes, so that a conversion that fails leaves the
// operand and its history as they were.
void TForm1::WriteResult(QComboBox* target, SharedWord text, HistoryText historyLine, bool history,
                         bool compactAtStart) {
  SharedWord shown = InCurrentNotation(std::move(text), compactAtStart);
  SetOperandWord(target, std::move(shown));
  if (history) InsertHistoryLine(target, std::move(historyLine));
  RefreshOperands();
}

}  // namespace trel
