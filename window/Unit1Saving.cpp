// The window's files, shared with other windows and kept safe from failures: the library
// written at every change and merged with what other windows wrote, the files followed on disk,
// the end that asks what to do when a file cannot be written, and the texts the files could not
// hold refused where they are typed.
#include <sys/stat.h>

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <string>

#include "functions/alphabet.h"
#include "functions/definition_check.h"
#include "functions/function_text.h"
#include "functions/file_lock.h"
#include "window/Translation.h"
#include "window/Unit1.h"
#include "window/cp1250.h"

namespace trel {
namespace {

// Changes on disk come in bursts (two files, a rename each); one look after the burst is enough.
constexpr int kLibraryWatchDelayMs = 150;
// How long a note stays in the status bar.
constexpr int kNoteMs = 6000;

QString PathText(const std::filesystem::path& path) {
  return QFile::decodeName(QByteArray::fromStdString(path.string()));
}

// What identifies the contents of the two files without reading them: a change by anybody
// changes the inode (a replace) or the time and size (a rewrite in place).
std::string LibraryStamp(const std::filesystem::path& folder) {
  std::string stamp;
  for (const std::string_view file : {kNamesFile, kFuncsFile}) {
    struct stat st {};
    if (::stat((folder / file).c_str(), &st) != 0) {
      stamp += "-;";
      continue;
    }
    // Built with append: GCC 12 reports a false -Wrestrict for chains of operator+.
    stamp.append(std::to_string(st.st_dev)).append(1, ':').append(std::to_string(st.st_ino));
    stamp.append(1, ':').append(std::to_string(st.st_size)).append(1, ':');
    stamp.append(std::to_string(st.st_mtim.tv_sec)).append(1, ':');
    stamp.append(std::to_string(st.st_mtim.tv_nsec)).append(1, ';');
  }
  return stamp;
}

// Why a file in `folder` could not be written, in words the user can act on.
QString FailureReason(int error, const std::filesystem::path& folder) {
  const QString where = PathText(folder);
  switch (error) {
    case ENOSPC:
    case EDQUOT:
      return QCoreApplication::translate("trel::TForm1", "Na disku nema mjesta (mapa %1).")
          .arg(where);
    case EACCES:
    case EPERM:
      return QCoreApplication::translate("trel::TForm1", "Nema dozvole za pisanje u mapu %1.")
          .arg(where);
    case EROFS:
      return QCoreApplication::translate("trel::TForm1",
                                         "Mapa %1 je na disku na koji se ne može pisati.")
          .arg(where);
    case ENOENT:
    case ENOTDIR:
      return QCoreApplication::translate("trel::TForm1", "Mapa %1 ne postoji.").arg(where);
    case EFBIG:
      return QCoreApplication::translate("trel::TForm1",
                                         "Datoteka bi bila veća nego što sustav dopušta.");
    case EISDIR:
      return QCoreApplication::translate("trel::TForm1",
                                         "Na mjestu datoteke u mapi %1 nalazi se mapa.")
          .arg(where);
    case ELOOP:
      return QCoreApplication::translate("trel::TForm1",
                                         "Poveznice na datoteku u mapi %1 vode u krug.")
          .arg(where);
    case EWOULDBLOCK:
      return QCoreApplication::translate(
                 "trel::TForm1",
                 "Datoteke u mapi %1 predugo drži zaključane drugi prozor programa.")
          .arg(where);
    case 0:
      return QCoreApplication::translate("trel::TForm1", "Uzrok nije poznat (mapa %1).").arg(where);
    default:
      return QCoreApplication::translate("trel::TForm1", "Pogreška sustava u mapi %1: %2.")
          .arg(where, QString::fromLocal8Bit(std::strerror(error)));
  }
}

// The settings' lock, a hidden file beside quor.ini.
std::filesystem::path SettingsLock(const std::filesystem::path& settingsFile) {
  return settingsFile.parent_path() /
         std::string(1, '.').append(settingsFile.filename().string()).append(".lock");
}

// How the user reads an offending character: controls by their names, others as themselves.
QString CharacterName(char32_t c) {
  switch (c) {
    case U'\t': return QCoreApplication::translate("trel::TForm1", "TAB");
    case U'\n': return QCoreApplication::translate("trel::TForm1", "prijelom retka (LF)");
    case U'\r': return QCoreApplication::translate("trel::TForm1", "prijelom retka (CR)");
    default: break;
  }
  const QString code =
      QStringLiteral("U+%1").arg(static_cast<uint>(c), 4, 16, QLatin1Char('0')).toUpper();
  if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029) {
    return QCoreApplication::translate("trel::TForm1", "kontrolni znak %1").arg(code);
  }
  return QCoreApplication::translate("trel::TForm1", "„%1“ (%2)")
      .arg(QString::fromUcs4(&c, 1), code);
}

}  // namespace

void TForm1::BuildSaving() {
  // Names and definitions are checked whole when added; a field that cut a paste short would
  // lose its end without a word.
  Edit2->setMaxLength(std::numeric_limits<int>::max());
  Edit3->setMaxLength(std::numeric_limits<int>::max());

  // The status bar shows notes too; it goes again with the last of them unless a command runs.
  connect(statusBar(), &QStatusBar::messageChanged, this, [this](const QString& message) {
    if (!message.isEmpty()) return;
    statusBar()->setToolTip(QString());
    if (!runner_->Busy()) statusBar()->hide();
  });

  libraryWatcher_ = new QFileSystemWatcher(this);
  libraryWatchDelay_ = new QTimer(this);
  libraryWatchDelay_->setSingleShot(true);
  libraryWatchDelay_->setInterval(kLibraryWatchDelayMs);
  connect(libraryWatcher_, &QFileSystemWatcher::directoryChanged, libraryWatchDelay_,
          qOverload<>(&QTimer::start));
  connect(libraryWatcher_, &QFileSystemWatcher::fileChanged, libraryWatchDelay_,
          qOverload<>(&QTimer::start));
  connect(libraryWatchDelay_, &QTimer::timeout, this,
          [this] { Guarded([&] { LibraryFilesChanged(); }); });
  libraryStamp_ = LibraryStamp(paths.workingDir);
  WatchLibraryFiles();
}

// A file replaced by a rename is a new file: the watch on the old one ends with it.
void TForm1::WatchLibraryFiles() {
  const QString folder = PathText(paths.workingDir);
  QStringList wanted;
  if (QFileInfo(folder).isDir()) wanted << folder;
  for (const std::string_view file : {kNamesFile, kFuncsFile}) {
    const QString path = PathText(paths.workingDir / file);
    if (QFileInfo::exists(path)) wanted << path;
  }
  const QStringList watched = libraryWatcher_->files() + libraryWatcher_->directories();
  for (const QString& path : wanted) {
    if (!watched.contains(path)) libraryWatcher_->addPath(path);
  }
}

void TForm1::LibraryFilesChanged() {
  WatchLibraryFiles();
  // The folder changes for many reasons (the lock file, other files); only the two files count.
  if (LibraryStamp(paths.workingDir) == libraryStamp_ && !functions.HasUnsavedChanges()) return;
  SyncFunctionLists();
}

void TForm1::SyncFunctionLists() {
  // The function the user looks at stays selected when other windows' changes come in.
  const int selected = SelectedFunction();
  std::optional<StoredFunction> kept;
  if (selected >= 0)
    kept = StoredFunction{functions.Name(selected), functions.Definition(selected)};

  const SaveResult result = functions.Sync();
  libraryStamp_ = LibraryStamp(paths.workingDir);
  if (result.changed) {
    FillFunctionList();
    for (int i = 0; kept && i < functions.Size(); ++i) {
      if (functions.Name(i) == kept->name && functions.Definition(i) == kept->definition) {
        ListBox1->setCurrentRow(i);
        break;
      }
    }
    // A function another window deleted is no longer selected, and "Def:" must not go on
    // showing it as if "Izračunaj" could still run it.
    if (kept && SelectedFunction() < 0) defText->clear();
  }
  if (result.status == SaveStatus::kFailed) {
    ShowNote(tr("Promjena korisničkih funkcija još nije spremljena: %1 %2 Pokušat će se ponovo "
                "pri sljedećoj promjeni i na kraju rada.")
                 .arg(Platform::ErrorDisplayText(WindowMessage(QString::fromUtf8(result.message))),
                      FailureReason(result.error, paths.workingDir)),
             0);
    unsavedNote_ = statusBar()->currentMessage();
  } else {
    ClearUnsavedNote();
  }
}

void TForm1::closeEvent(QCloseEvent* event) {
  bool close = true;
  Guarded([&] { close = ended_ || EndRun(true); });
  if (close) {
    event->accept();
  } else {
    event->ignore();
  }
}

bool TForm1::EndRun(bool canStayOpen) {
  // Each is saved on its own: one that cannot be written does not keep the others from it.
  const bool libraryDone = SaveAsking(
      tr("Korisničke funkcije nisu spremljene."), paths.workingDir,
      [this]() -> std::optional<Failure> {
        const SaveResult r = functions.Sync(FunctionLibrary::SyncMode::kWhole);
        if (r.status == SaveStatus::kFailed) return Failure{r.message, r.error};
        if (r.status == SaveStatus::kKeptUnread) {
          platform_.MessageBox(QString::fromUtf8(r.message), QStringLiteral("Trel kalkulator"),
                               Platform::Buttons::Ok);
        }
        return std::nullopt;
      },
      [this](const std::filesystem::path& folder) -> std::optional<Failure> {
        const SaveResult r = functions.Save(folder);
        if (r.status == SaveStatus::kFailed) return Failure{r.message, r.error};
        ClearUnsavedNote();
        return std::nullopt;
      },
      canStayOpen);
  if (!libraryDone) return false;

  const bool settingsDone =
      !settingsFile_ || SaveAsking(
                            tr("Postavke nisu spremljene."), paths.settingsFile.parent_path(),
                            [this]() -> std::optional<Failure> {
                              int lockError = 0;
                              const auto lock = FileLock::Acquire(SettingsLock(paths.settingsFile),
                                                                  kSharedFileLockWait, &lockError);
                              try {
                                if (!lock) throw IniWriteError(paths.settingsFile, lockError);
                                SaveSettings();
                              } catch (const IniWriteError& e) {
                                return Failure{e.what(), e.Error()};
                              }
                              return std::nullopt;
                            },
                            [this](const std::filesystem::path& folder) -> std::optional<Failure> {
                              IniFile other(folder / paths.settingsFile.filename());
                              try {
                                WriteSettingsTo(other, true);
                              } catch (const IniWriteError& e) {
                                return Failure{e.what(), e.Error()};
                              }
                              return std::nullopt;
                            },
                            canStayOpen);
  if (!settingsDone) return false;

  WriteSessionAtEnd();
  ended_ = true;
  return true;
}

bool TForm1::SaveAsking(
    const QString& what, const std::filesystem::path& folder,
    const std::function<std::optional<Failure>()>& saveHere,
    const std::function<std::optional<Failure>(const std::filesystem::path&)>& saveIn,
    bool canStayOpen) {
  std::optional<Failure> failure = saveHere();
  std::filesystem::path failedIn = folder;
  while (failure) {
    // The toolkit's message first, as the error display shows it, then why and what now.
    const QString text =
        Platform::ErrorDisplayText(WindowMessage(QString::fromUtf8(failure->message))) +
        QLatin1Char('\n') + FailureReason(failure->error, failedIn) + QStringLiteral("\n\n") +
        what + QLatin1Char(' ') +
        tr("Pokušajte ponovo (na primjer kad oslobodite mjesto ili dobijete dozvolu), spremite "
           "u drugu mapu ili zatvorite bez spremanja.");
    switch (platform_.AskFailedSave(text, QStringLiteral("Trel kalkulator"))) {
      case Platform::SaveChoice::Retry:
        failure = saveHere();
        failedIn = folder;
        break;
      case Platform::SaveChoice::SaveElsewhere: {
        const QString chosen = platform_.ChooseFolder(tr("Spremi u drugu mapu"), QDir::homePath());
        if (chosen.isEmpty()) break;  // no folder picked: the same question again
        const std::filesystem::path target = QFile::encodeName(chosen).toStdString();
        failure = saveIn(target);
        if (!failure) return true;
        failedIn = target;
        break;
      }
      case Platform::SaveChoice::CloseWithoutSaving:
        if (platform_.MessageBox(what + QLatin1Char(' ') +
                                     tr("Zatvoriti bez spremanja? Nespremljeno će se izgubiti."),
                                 tr("Zaista?"),
                                 Platform::Buttons::YesNo) == Platform::Button::Yes) {
          return true;
        }
        break;
      case Platform::SaveChoice::Back:
        // A window being torn down has nothing to go back to.
        return !canStayOpen;
    }
  }
  return true;
}

bool TForm1::AcceptFunctionText(const QString& name, const QString& definition) {
  const auto refuse = [this](const QString& text) {
    platform_.MessageBox(text + QLatin1Char(' ') + tr("Funkcija nije dodana."), tr("Greška"),
                         Platform::Buttons::Ok);
    return false;
  };
  const auto units = [](const QString& text) {
    return std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                               static_cast<std::size_t>(text.size()));
  };
  if (const auto refusal = CheckFunctionText(units(name), units(definition))) {
    const QString what = refusal->field == FunctionTextRefusal::Field::kName
                             ? tr("Ime funkcije")
                             : tr("Definicija funkcije");
    switch (refusal->kind) {
      case FunctionTextRefusal::Kind::kControl:
        return refuse(tr("%1 sadrži %2 na mjestu %3; takav znak datoteke funkcija ne mogu "
                         "sačuvati.")
                          .arg(what, CharacterName(refusal->character))
                          .arg(refusal->position));
      case FunctionTextRefusal::Kind::kNotInCp1250:
        return refuse(tr("%1 sadrži znak %2 na mjestu %3, kojeg nema u kodnoj stranici 1250 u "
                         "kojoj se funkcije spremaju.")
                          .arg(what, CharacterName(refusal->character))
                          .arg(refusal->position));
      case FunctionTextRefusal::Kind::kTooLong:
        return refuse(tr("%1 ima %2 znakova; najviše je %3.")
                          .arg(what)
                          .arg(refusal->length)
                          .arg(kLongestFunctionText));
    }
  }

  const std::optional<DefinitionWarning> warning = CheckDefinition(ToCp1250(definition));
  if (!warning) return true;
  QString doubt;
  switch (warning->kind) {
    case DefinitionWarning::Kind::kUnclosedParenthesis:
      doubt = tr("Zagrada „(“ na mjestu %1 nije zatvorena.").arg(warning->position);
      break;
    case DefinitionWarning::Kind::kUnopenedParenthesis:
      doubt = tr("Zagrada „)“ na mjestu %1 nema svoju „(“.").arg(warning->position);
      break;
    case DefinitionWarning::Kind::kUnknownName:
      doubt = tr("„%1“ na mjestu %2 nije ime nijedne operacije.")
                  .arg(FromCp1250(warning->name))
                  .arg(warning->position);
      break;
  }
  return platform_.MessageBox(doubt + QLatin1Char(' ') + tr("Ipak dodati funkciju?"),
                              tr("Upozorenje"), Platform::Buttons::YesNo) == Platform::Button::Yes;
}

void TForm1::NoteDroppedLetters(std::size_t count) {
  QString text;
  switch (CroatianCountForm(count)) {
    case 0: text = tr("Izostavljeno %1 znak izvan abecede"); break;
    case 1: text = tr("Izostavljeno %1 znaka izvan abecede"); break;
    default: text = tr("Izostavljeno %1 znakova izvan abecede"); break;
  }
  ShowNote(text.arg(count), kNoteMs);
}

// A note wider than the status bar is cut there with an ellipsis; the whole of it is in the
// bar's tooltip and in the log, where it can be read and copied.
// The edit is refused whole: an operand over the limit could be neither measured nor used by
// any command, and would be kept in the session for every later start.
void TForm1::RefuseLongEdit(std::size_t wouldBe) {
  platform_.MessageBox(tr("Operand bi imao %1 slova, a najviše može imati %2. Izmjena nije "
                          "unesena; operand je ostao kakav je bio.")
                           .arg(wouldBe)
                           .arg(paths.longestWord),
                       QStringLiteral("Trel kalkulator"), Platform::Buttons::Ok);
}

void TForm1::ShowNote(const QString& text, int milliseconds) {
  QStatusBar* bar = statusBar();
  bar->show();
  const int room = std::max(bar->width() - 3 * bar->fontMetrics().averageCharWidth(), 1);
  const QString shown = bar->fontMetrics().elidedText(text, Qt::ElideRight, room);
  if (shown != text) LogMemo->appendPlainText(text);
  bar->setToolTip(shown != text ? text : QString());
  bar->showMessage(shown, milliseconds);
}

// Once the library is saved (here, or in the folder the user picked) the note that it is not
// must go, or it would stay until the end of the run.
void TForm1::ClearUnsavedNote() {
  if (unsavedNote_.isEmpty()) return;
  if (statusBar()->currentMessage() == unsavedNote_) statusBar()->clearMessage();
  unsavedNote_.clear();
}

}  // namespace trel
