// The session: what the window holds (operands, histories, the active operand, the arguments
// and the log) kept for the next start in the same working folder, written at the end and, while
// it changes, in the background at most once a minute.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTimer>
#include <chrono>
#include <functional>
#include <system_error>

#include "window/Unit1.h"
#include "window/cp1250.h"

namespace trel {
namespace {

constexpr std::chrono::minutes kSessionInterval{1};

// Tells whether the session changed since it was last written without keeping a copy of it:
// the words may be hundreds of megabytes, so it is taken off the window's thread. A line is
// hashed piece by piece (a line read whole is one piece, an empty one none): the same line
// joined otherwise costs at most one write more.
class Fingerprint {
 public:
  explicit Fingerprint(const SharedSession& session) : seed_(std::hash<int>{}(session.active)) {
    for (const SharedSessionOperand& operand : session.operands) {
      Mix(*operand.text);
      for (const HistoryText& line : operand.history) {
        for (const HistoryPiece& piece : line.Pieces()) Mix(piece.text);
        Mix("\x02");
      }
      Mix("\x01");
    }
    Rest(session);
  }
  // The session as it was read, before the window holds it.
  explicit Fingerprint(const Session& session) : seed_(std::hash<int>{}(session.active)) {
    for (const SessionOperand& operand : session.operands) {
      Mix(operand.text);
      for (const std::string& line : operand.history) {
        if (!line.empty()) Mix(line);
        Mix("\x02");
      }
      Mix("\x01");
    }
    Rest(session);
  }
  operator std::size_t() const { return seed_; }

 private:
  void Mix(std::string_view text) {
    seed_ ^=
        std::hash<std::string_view>{}(text) + 0x9e3779b97f4a7c15ULL + (seed_ << 6) + (seed_ >> 2);
  }
  template <typename AnySession>
  void Rest(const AnySession& session) {
    for (const std::string& argument : session.arguments) Mix(argument);
    for (const std::string& line : session.log) Mix(line);
  }

  std::size_t seed_;
};

SessionWrite WriteSession(const std::filesystem::path& file, const SharedSession& session) {
  std::error_code ignored;
  std::filesystem::create_directories(file.parent_path(), ignored);
  return WriteSessionFile(file, session);
}

}  // namespace

void TForm1::BuildSession() {
  Pamtisesiju1 = new QAction(tr("Pamti sesiju"), this);
  Pamtisesiju1->setObjectName(QStringLiteral("Pamtisesiju1"));
  Pamtisesiju1->setCheckable(true);
  Pamtisesiju1->setChecked(settings.sesija);
  Pamtisesiju1->setStatusTip(
      tr("Pri sljedećem pokretanju u ovoj mapi vrati operande, povijesti, argumente i zapisnik"));
  const QList<QAction*> items = Program1->actions();
  const qsizetype exit = items.indexOf(Izlaz1);
  // With the other switches, above the separator that sets off "Izlaz".
  Program1->insertAction(exit > 0 ? items[exit - 1] : Izlaz1, Pamtisesiju1);
  connect(Pamtisesiju1, &QAction::triggered, this,
          [this] { Guarded([&] { PamtisesijuClick(); }); });

  sessionTimer_ = new QTimer(this);
  sessionTimer_->setInterval(kSessionInterval);
  connect(sessionTimer_, &QTimer::timeout, this,
          [this] { Guarded([&] { WriteSessionInBackground(); }); });
  if (!SessionPath().empty()) sessionTimer_->start();
  RestoreSession();
}

std::filesystem::path TForm1::SessionPath() const {
  if (paths.sessionFolder.empty()) return {};
  std::error_code ignored;
  const std::filesystem::path folder = std::filesystem::weakly_canonical(paths.workingDir, ignored);
  return SessionFilePath(paths.sessionFolder,
                         (folder.empty() ? paths.workingDir : folder).string());
}

// The words and lines are shared with the slots, not copied.
SharedSession TForm1::CollectSession() const {
  SharedSession session;
  std::error_code ignored;
  const std::filesystem::path folder = std::filesystem::weakly_canonical(paths.workingDir, ignored);
  session.folder = (folder.empty() ? paths.workingDir : folder).string();
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    QComboBox* combo = slots_[i].Combo;
    SharedSessionOperand& operand = session.operands[i];
    operand.text = OperandWord(combo);
    const int lines = std::min(combo->count(), static_cast<int>(kSessionHistoryLines));
    for (int k = 0; k < lines; ++k) operand.history.push_back(HistoryEntry(combo, k));
    if (combo == activeOperand_) session.active = static_cast<int>(i);
  }
  const QLineEdit* arguments[] = {funed1, funed2, funed3, funed4, funed5, funed6};
  for (std::size_t i = 0; i < session.arguments.size(); ++i) {
    session.arguments[i] = ToCp1250(arguments[i]->text());
  }
  const QStringList log = LogMemo->toPlainText().split(QLatin1Char('\n'));
  for (const QString& line : log) session.log.push_back(line.toStdString());
  BoundSession(session);
  return session;
}

void TForm1::RestoreSession() {
  const std::filesystem::path file = SessionPath();
  if (file.empty() || !settings.sesija) return;
  std::error_code ignored;
  const std::filesystem::path folder = std::filesystem::weakly_canonical(paths.workingDir, ignored);
  SessionRead read = ReadSessionFile(file, (folder.empty() ? paths.workingDir : folder).string());
  if (read.state == SessionRead::State::kMissing) return;
  if (read.state == SessionRead::State::kDamaged) {
    // Never a reason not to start: the window starts empty and says why.
    LogMemo->appendPlainText(tr("Spremljena sesija nije vraćena (%1); prozor počinje prazan.")
                                 .arg(QString::fromUtf8(read.problem)));
    return;
  }
  Session& session = read.session;
  // What the file holds: a session cut to the limit or filtered differs, and is written anew.
  const std::size_t written = Fingerprint(session);
  LogMemo->setPlainText(QString::fromStdString([&] {
    std::string joined;
    for (std::size_t i = 0; i < session.log.size(); ++i) {
      if (i > 0) joined += '\n';
      joined += session.log[i];
    }
    return joined;
  }()));
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    QComboBox* combo = slots_[i].Combo;
    SessionOperand& operand = session.operands[i];
    // Oldest first, so that the newest ends at the top. What was read is moved, not copied.
    for (auto line = operand.history.rbegin(); line != operand.history.rend(); ++line) {
      InsertHistoryLine(combo, HistoryText(std::move(*line)));
    }
    // A session written by a program without the limit (or edited by hand) is read as far as an
    // operand may go; what is left out is said, so that nothing goes without a word.
    if (operand.text.size() > paths.longestWord) {
      const QString note =
          tr("Operand %1 iz spremljene sesije imao je %2 slova, više od najviše %3; vraćeno je "
             "prvih %3, a izostavljeno zadnjih %4.")
              .arg(i + 1)
              .arg(operand.text.size())
              .arg(paths.longestWord)
              .arg(operand.text.size() - paths.longestWord);
      operand.text.resize(paths.longestWord);
      LogMemo->appendPlainText(note);
    }
    SetOperandWord(combo, std::make_shared<const Word>(std::move(operand.text)));
  }
  QLineEdit* arguments[] = {funed1, funed2, funed3, funed4, funed5, funed6};
  for (std::size_t i = 0; i < session.arguments.size(); ++i) {
    arguments[i]->setText(FromCp1250(session.arguments[i]));
  }
  const auto active = static_cast<std::size_t>(session.active);
  ActivateSlot(session.active);
  slots_[active].Combo->setFocus();
  RefreshOperands();
  sessionWritten_ = written;
}

void TForm1::WriteSessionInBackground() {
  const std::filesystem::path file = SessionPath();
  if (file.empty() || !settings.sesija) return;
  // One write at a time; a slow disk only makes the writes rarer.
  if (sessionWrite_.valid()) {
    if (sessionWrite_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    sessionWritten_ = sessionWrite_.get();
  }
  // Collected on the window's thread, compared and written on a thread of its own, which holds
  // the words meanwhile: an edit then copies the word it changes.
  sessionWrite_ =
      std::async(std::launch::async, [file, session = CollectSession(), written = sessionWritten_] {
        const std::size_t fingerprint = Fingerprint(session);
        if (fingerprint != written) WriteSession(file, session);
        return fingerprint;
      });
}

void TForm1::WriteSessionAtEnd() {
  if (sessionTimer_) sessionTimer_->stop();
  if (sessionWrite_.valid()) sessionWritten_ = sessionWrite_.get();
  const std::filesystem::path file = SessionPath();
  if (file.empty() || !settings.sesija) return;
  const SharedSession session = CollectSession();
  if (Fingerprint(session) == sessionWritten_ && std::filesystem::exists(file)) return;
  WriteSession(file, session);
}

void TForm1::PamtisesijuClick() {
  settings.sesija = !settings.sesija;
  Pamtisesiju1->setChecked(settings.sesija);
  if (settings.sesija) return;
  // Off means forgotten: nothing of this folder's session stays on the disk.
  // A write still running ends first; what it wrote goes, and so does its fingerprint.
  if (sessionWrite_.valid()) sessionWrite_.get();
  const std::filesystem::path file = SessionPath();
  std::error_code ignored;
  if (!file.empty()) std::filesystem::remove(file, ignored);
  sessionWritten_ = 0;
}

}  // namespace trel
