// The calculator's main window: three operand slots with their histories and measures, the
// alphabet and the options, the function group and the log.
#pragma once

#include <QMainWindow>
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/codes.h"
#include "engine/word.h"
#include "functions/evaluator.h"
#include "functions/history.h"
#include "functions/library.h"
#include "functions/session.h"
#include "functions/settings.h"
#include "window/AboutUnit2.h"
#include "window/Unit1Ui.h"
#include "window/command_progress.h"
#include "window/command_runner.h"
#include "functions/ini_file.h"
#include "window/platform.h"

class QCloseEvent;
class QComboBox;
class QFileSystemWatcher;
class QFrame;
class QLabel;
class QLineEdit;
class QResizeEvent;
class QTimer;

namespace trel {

class MeasureWorker;
class OperandField;
class WordViewer;

struct FormPaths {
  std::filesystem::path workingDir;    // where the function files and the help document are
  std::filesystem::path settingsFile;  // quor.ini
  // Where the sessions of the working folders are kept; empty: no session is kept.
  std::filesystem::path sessionFolder{};
  // The longest operand an edit or a session may leave: the engine's limit, lower only in tests.
  std::size_t longestWord = kMaxWordLength;
};

// One operand: a panel framing the editable combo box, whose edit field is the word and whose
// list is its history (newest first), the drag handle, and six measure boxes.
struct OperandSlot {
  QFrame* Panel = nullptr;
  QComboBox* Combo = nullptr;
  QLabel* Image = nullptr;
  std::array<QLineEdit*, 3> above{};  // HalfMinus, HalfPlus, AlternatingSum
  std::array<QLineEdit*, 3> below{};  // EndSpan, EndClass, ExpandedLength
  OperandField* Field = nullptr;      // the word itself; the combo box's field shows it
  // The word version and settings the boxes show, or are being computed for.
  std::uint64_t measuredVersion = 0;
  std::optional<WordSettings> measuredFor;
};

// The MIME type of a drag between slots. It carries nothing the drop reads: the source of a
// drop is always the active operand.
inline constexpr char kOperandMimeType[] = "application/x-trel-operand";

class TForm1 : public QMainWindow, private TForm1Ui {
  Q_OBJECT

 public:
  // Reads the settings (and the function files) at once; the destructor writes them back. The
  // window owns the About window it is handed, which "Što je novo?" shows; without one that
  // item does nothing.
  TForm1(Platform& platform, FormPaths formPaths, std::unique_ptr<TForm2> about = nullptr,
         QWidget* parent = nullptr);
  ~TForm1() override;

  // The components, for tests and tools that drive the window as the user does; the program
  // itself never reaches into the window from outside.
  TForm1Ui& Controls() { return *this; }

  // What the window holds, to be read. Options and the alphabet change through their menu items
  // and boxes, the library through the function group, as the user changes them.
  const Settings& CurrentSettings() const { return settings; }
  const FunctionLibrary& Functions() const { return functions; }
  // The operand combo box that last received the focus; Combo1 until the window is activated.
  QComboBox* ActiveOperand() const { return activeOperand_; }

  // Runs a handler so that an exception leaving it is shown and goes no further.
  template <typename Handler>
  void Guarded(Handler&& handler) noexcept {
    trel::Guarded(platform_, std::forward<Handler>(handler));
  }

  // The word of an operand slot, which its combo box's field shows (a long one shortened).
  OperandField& Field(const QComboBox* combo) const;
  // Opens the viewer of the active operand's word at its caret.
  void Pregledrijei1Click();

  // The word of a slot, as bytes; setting it is a program set, which raises no change handler,
  // so the caller runs RefreshOperands once after all its changes.
  Word OperandText(const QComboBox* combo) const;
  void SetOperandText(QComboBox* combo, const Word& text);
  // The same word shared, not copied: commands, drops and history lines hold it so.
  SharedWord OperandWord(const QComboBox* combo) const;
  void SetOperandWord(QComboBox* combo, SharedWord word);
  // A new history line at the top of the list; the operand's text stays as it is.
  void InsertHistoryLine(QComboBox* combo, const Word& line);
  void InsertHistoryLine(QComboBox* combo, HistoryText line);
  // History line `index` as a whole; the list may show it shortened.
  Word HistoryLine(const QComboBox* combo, int index) const;
  // The same line as the item keeps it: the words it shares with operands and other lines.
  HistoryText HistoryEntry(const QComboBox* combo, int index) const;
  void SetHistoryLine(QComboBox* combo, int index, const Word& line);
  void SetHistoryLine(QComboBox* combo, int index, HistoryText line);
  // A new last line of the log, shown shortened when it is long.
  void AppendLog(const LogLine& line);
  // A log line as the log shows it; safe on any thread.
  static QString ShownLogLine(const LogLine& line);
  void AppendLog(const std::string& line);

  // What the engine reads of the settings.
  WordSettings CurrentWordSettings() const;

  void FormCreate();
  void FormDestroy();
  void RefreshOperands();
  // Returns the number of characters it dropped.
  std::size_t FilterOperandField(QComboBox* combo);
  void PickHistoryLine(QComboBox* combo);
  void LoadSettings();
  void SaveSettings();
  // "Pamti sesiju" in the Program menu.
  void PamtisesijuClick();

  void Combo1Change();
  void Combo1Click(QComboBox* combo);
  void Combo1Enter();
  void Combo2Enter();
  void Combo3Enter();
  void Panel1Click();
  void Panel2Click();
  void Panel3Click();
  void Image1StartDrag();
  void Image2StartDrag();
  void Image3StartDrag();
  void Combo1DragDrop();
  void Combo2DragDrop();
  void Combo3DragDrop();
  void Edit15Change();
  void Edit18Change();
  void Edit21Change();
  void LogMemoDblClick();
  void aCChange();
  void oCChange();
  void Automatskoskraivanje1Click();
  void Pisanjepovijesti1Click();
  void aAA1Click();

  // Operation, edit, history and help commands. The operation items of the two menus are built
  // from the table of operations and each calls one of the two routines with its code.
  void RunUnaryCommand(UnaryOp code);
  void RunBinaryCommand(BinaryOp code);
  void VEvaluacija1Click();
  void Cut1Click();
  void Copy1Click();
  void PasteClick();
  void Operand13Click();
  void Operand23Click();
  void Operand33Click();
  void Operand11Click();
  void Operand21Click();
  void Operand31Click();
  void Sve2Click();
  void tojenovo1Click();
  void PozoviWord1Click();
  void Webstranica1Click();
  void Pomo1Click();
  void Izlaz1Click();

  // The window's language, kept in quor.ini and taken at the next start (Unit1Language.cpp).
  void Hrvatski1Click();
  void English1Click();
  // Export (Unit1Export.cpp). Files are written whole or not at all; a failed write is shown
  // and changes nothing.
  void Spremisliku1Click();
  void Spremizapis1Click();
  void Operand12Click();
  void Operand22Click();
  void Operand32Click();
  void Copymjere1Click();

  // The operation commands, the V evaluation and "Izračunaj" compute on a worker thread, one at
  // a time, on copies taken when they start; the window applies a result only when it completed.
  // Escape or "Prekini" stops the running one, which then changes nothing.
  void Prekini1Click();
  bool CommandRunning() const { return runner_->Busy(); }

  // User functions: the library and the group that shows, adds, deletes and evaluates them.
  void FillFunctionList();
  void ListBox1Click();
  void SpeedButton2Click();
  void SpeedButton1Click();
  void Button2Click();
  // The index of the selected function, -1 when none is selected.
  int SelectedFunction() const;

 protected:
  // Everything is saved before the window goes: a file that cannot be written asks what to
  // do, and the window stays until the user has chosen.
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Tab and Shift+Tab move within the area that holds the focus: among the three operands
  // exactly as ever, or among the controls of the function group.
  bool focusNextPrevChild(bool next) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void FitDocks();
  void BuildMenus();
  void BuildControls();
  QWidget* BuildSlot(int n);
  QWidget* BuildAlphabetGroup();
  QWidget* BuildMeasureRow(int firstEditNumber, int slotIndex, bool aboveRow);
  bool FilterEvent(QObject* watched, QEvent* event);
  int SlotOf(const QObject* watched) const;

  // Keyboard and screen-reader access (Unit1Access.cpp): names and descriptions, the areas F6
  // moves between, the keys that must not reach a text field.
  static void InstallAccessibleNames();
  void BuildAccess();
  std::vector<std::vector<QWidget*>> FocusAreas() const;
  void MoveToNextArea(bool forward);
  void ShowHelpWindow(const QString& document);
  QWidget* helpWindow_ = nullptr;

  void BuildFunctionGroup();
  void LoadFunctionLists();

  void ActivateSlot(int index);
  void StartDragFrom(int index);
  void DropOnSlot(int index);
  void ColourParity(QLineEdit* box);
  void ApplyAlphabet();

  // Long words (Unit1Operands.cpp): the measures computed on the worker, the keys and the
  // context menu of the operand fields, the word viewer.
  void BuildOperandFields();
  void RefreshMeasures();
  void MeasuresArrived(int slot, std::uint64_t version, const std::array<std::string, 6>& texts,
                       std::size_t computed, const std::string& error);
  bool FilterFieldEvent(int slot, QEvent* event);
  void CopyFromField(OperandField& field);
  void PasteIntoField(OperandField& field);
  void OpenWordViewer(const QComboBox* combo, std::size_t position);

  void BuildCommands();
  void BuildProgressIndicator();
  // Starts `work` as the one running command, or tells the user that one is running already.
  // `plan`: the stages it reports, in order, when they are known.
  void RunInBackground(const QString& name, CommandWork work, std::vector<Stage> plan = {});
  void CommandEnded(CommandRunner::End end);
  void ShowCommandProgress();
  // A command's result in the notation the slots use now; it was computed in the notation of
  // the command's start.
  SharedWord InCurrentNotation(SharedWord text, bool compactAtStart) const;
  void WriteResult(QComboBox* target, SharedWord text, HistoryText historyLine, bool history,
                   bool compactAtStart);
  void CopyHistory(const QComboBox* combo);
  void DeleteHistory(QComboBox* combo);

  void BuildLanguageMenu();
  void ChooseLanguage(const std::string& value);
  void BuildExport();
  void SaveHistory(const QComboBox* combo, int n);
  // Writes `bytes` to `path` whole or not at all; false, after telling the user, on failure.
  bool WriteExport(const QString& path, const QByteArray& bytes);

  // The word picture, a dock closed by default (Unit1Picture.cpp).
  void BuildWordPicture();
  void OpenWordPicture(bool open);
  void UpdateWordPicture();
  void SelectPictureLetter(std::size_t fullPosition);

  // Saving as the user expects of a program that shares its files (Unit1Saving.cpp): every
  // change of the library written at once and merged with other windows' changes, a failed
  // save that asks what to do, texts the files cannot hold refused when they are typed.
  void BuildSaving();
  void SyncFunctionLists();
  void LibraryFilesChanged();
  void WatchLibraryFiles();
  // Saves the library, the settings and the session. False when the user chose to go back
  // to the window, which `canStayOpen` allows.
  bool EndRun(bool canStayOpen);
  // One thing to save, asking again after a failure until it is saved or the user gives it
  // up; false when the user went back to the window. `saveHere` and `saveIn` (another
  // folder) return the empty text when saved, else the failure's message.
  struct Failure {
    std::string message;
    int error = 0;
  };
  bool SaveAsking(const QString& what, const std::filesystem::path& folder,
                  const std::function<std::optional<Failure>()>& saveHere,
                  const std::function<std::optional<Failure>(const std::filesystem::path&)>& saveIn,
                  bool canStayOpen);
  void WriteSettingsTo(IniFile& ini, bool whole);
  bool AcceptFunctionText(const QString& name, const QString& definition);
  void NoteDroppedLetters(std::size_t count);
  void RefuseLongEdit(std::size_t wouldBe);
  void ShowNote(const QString& text, int milliseconds);
  void ClearUnsavedNote();
  QString unsavedNote_;  // the status bar's note that the library is not saved, while shown
  Settings startSettings_;   // as read at start: what differs was changed in this run
  bool runCounted_ = false;  // this run is in quor.ini's runnr
  bool ended_ = false;       // everything was saved, or given up by the user
  QFileSystemWatcher* libraryWatcher_ = nullptr;
  QTimer* libraryWatchDelay_ = nullptr;
  std::string libraryStamp_;  // the two files' identities and times, as last seen

  // The session (Unit1Session.cpp).
  void BuildSession();
  std::filesystem::path SessionPath() const;
  SharedSession CollectSession() const;
  void RestoreSession();
  void WriteSessionInBackground();
  void WriteSessionAtEnd();
  QTimer* sessionTimer_ = nullptr;
  // The fingerprint of what the write in the background compared, and wrote when it differed.
  std::future<std::size_t> sessionWrite_;
  std::size_t sessionWritten_ = 0;  // the fingerprint of the session last written

  Settings settings;
  FunctionLibrary functions;
  FormPaths paths;
  QComboBox* activeOperand_ = nullptr;
  TForm2* Form2 = nullptr;  // the About window, a child of this one

  Platform& platform_;
  std::array<OperandSlot, 3> slots_{};
  std::unique_ptr<IniFile> settingsFile_;
  std::unique_ptr<CommandRunner> runner_;
  QTimer* progressTimer_ = nullptr;
  CommandProgress shownProgress_;
  MeasureWorker* measureWorker_ = nullptr;
  WordViewer* viewer_ = nullptr;
};

}  // namespace trel
