// The calculator's main window: three operand slots with their histories and measures, the
// alphabet and the options, the function group and the log.
#pragma once

#include <QMainWindow>
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/codes.h"
#include "engine/word.h"
#include "functions/evaluator.h"
#include "functions/library.h"
#include "functions/settings.h"
#include "window/ini_file.h"
#include "window/platform.h"

class QAction;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace trel {

class TForm2;
class WordPicturePanel;

struct FormPaths {
  std::filesystem::path workingDir;    // where the function files and the help document are
  std::filesystem::path settingsFile;  // quor.ini
};

// One operand: a panel framing the editable combo box, whose edit field is the word and whose
// list is its history (newest first), the drag handle, and six measure boxes.
struct OperandSlot {
  QFrame* Panel = nullptr;
  QComboBox* Combo = nullptr;
  QLabel* Image = nullptr;
  std::array<QLineEdit*, 3> above{};  // HalfMinus, HalfPlus, AlternatingSum
  std::array<QLineEdit*, 3> below{};  // EndSpan, EndClass, ExpandedLength
};

// The MIME type of a drag between slots. It carries nothing the drop reads: the source of a
// drop is always the active operand.
inline constexpr char kOperandMimeType[] = "application/x-trel-operand";

class TForm1 : public QMainWindow {
  Q_OBJECT

 public:
  // Reads the settings (and the function files) at once; the destructor writes them back.
  TForm1(Platform& platform, FormPaths formPaths, QWidget* parent = nullptr);
  ~TForm1() override;

  // Runs a handler so that an exception leaving it is shown and goes no further.
  template <typename Handler>
  void Guarded(Handler&& handler) noexcept {
    trel::Guarded(platform_, std::forward<Handler>(handler));
  }

  // The word of a slot, as bytes; setting it is a program set, which raises no change handler,
  // so the caller runs RefreshOperands once after all its changes.
  Word OperandText(const QComboBox* combo) const;
  void SetOperandText(QComboBox* combo, const Word& text);
  // A new history line at the top of the list; the operand's text stays as it is.
  void InsertHistoryLine(QComboBox* combo, const Word& line);
  // History line `index` as a whole; the list may show it shortened.
  Word HistoryLine(const QComboBox* combo, int index) const;
  void SetHistoryLine(QComboBox* combo, int index, const Word& line);
  // A new last line of the log, shown shortened when it is long.
  void AppendLog(const LogLine& line);
  void AppendLog(const std::string& line);

  // What the engine reads of the settings.
  WordSettings CurrentWordSettings() const;

  void FormCreate();
  void FormDestroy();
  void RefreshOperands();
  void FilterOperandField(QComboBox* combo);
  void PickHistoryLine(QComboBox* combo);
  void LoadSettings();
  void SaveSettings();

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

  QAction* tojenovo1 = nullptr;
  QAction* PozoviWord1 = nullptr;
  QAction* Webstranica1 = nullptr;
  QAction* Pomo1 = nullptr;
  QAction* Izlaz1 = nullptr;
  QAction* Cut1 = nullptr;
  QAction* Copy1 = nullptr;
  QAction* Paste = nullptr;
  QMenu* Copypovijest1 = nullptr;
  QAction* Operand13 = nullptr;
  QAction* Operand23 = nullptr;
  QAction* Operand33 = nullptr;
  QMenu* Izbriipovijest1 = nullptr;
  QAction* Operand11 = nullptr;
  QAction* Operand21 = nullptr;
  QAction* Operand31 = nullptr;
  QAction* Sve2 = nullptr;
  QAction* VEvaluacija1 = nullptr;

  // The components, under their names in the design.
  QFrame* Panel1 = nullptr;
  QFrame* Panel2 = nullptr;
  QFrame* Panel3 = nullptr;
  QComboBox* Combo1 = nullptr;
  QComboBox* Combo2 = nullptr;
  QComboBox* Combo3 = nullptr;
  QLabel* Image1 = nullptr;
  QLabel* Image2 = nullptr;
  QLabel* Image3 = nullptr;
  QLineEdit* Edit4 = nullptr;
  QLineEdit* Edit5 = nullptr;
  QLineEdit* Edit6 = nullptr;
  QLineEdit* Edit7 = nullptr;
  QLineEdit* Edit8 = nullptr;
  QLineEdit* Edit9 = nullptr;
  QLineEdit* Edit10 = nullptr;
  QLineEdit* Edit11 = nullptr;
  QLineEdit* Edit12 = nullptr;
  QLineEdit* Edit13 = nullptr;
  QLineEdit* Edit14 = nullptr;
  QLineEdit* Edit15 = nullptr;
  QLineEdit* Edit16 = nullptr;
  QLineEdit* Edit17 = nullptr;
  QLineEdit* Edit18 = nullptr;
  QLineEdit* Edit19 = nullptr;
  QLineEdit* Edit20 = nullptr;
  QLineEdit* Edit21 = nullptr;
  QGroupBox* GroupBox1 = nullptr;  // " Abeceda "
  QLabel* Skup = nullptr;
  QFrame* Bevel1 = nullptr;
  QComboBox* aC = nullptr;
  QComboBox* oC = nullptr;
  QLabel* FromLabel = nullptr;     // "&od", before aC
  QLabel* ToLabel = nullptr;       // "do", before oC
  QGroupBox* GroupBox2 = nullptr;  // "  korisničke funkcije "
  QPlainTextEdit* LogMemo = nullptr;
  QMenu* Program1 = nullptr;
  QMenu* Ostalo1 = nullptr;  // "Edit"
  QMenu* Unarneoperacije1 = nullptr;
  QMenu* Binarneoperacije1 = nullptr;
  // The edit commands go before this separator; the options follow it.
  QAction* OptionsSeparator = nullptr;
  QAction* Automatskoskraivanje1 = nullptr;
  QAction* Pisanjepovijesti1 = nullptr;
  QAction* aAA1 = nullptr;
  TForm2* Form2 = nullptr;  // the About window, once main has created it

  // User functions: the library and the group that shows, adds, deletes and evaluates them.
  void FillFunctionList();
  void ListBox1Click();
  void SpeedButton2Click();
  void SpeedButton1Click();
  void Button2Click();
  // The index of the selected function, -1 when none is selected.
  int SelectedFunction() const;

  FunctionLibrary functions;
  QListWidget* ListBox1 = nullptr;
  QLabel* Label3 = nullptr;
  QLineEdit* defText = nullptr;
  QToolButton* SpeedButton1 = nullptr;
  QPushButton* Button2 = nullptr;
  QLineEdit* funed1 = nullptr;
  QLineEdit* funed2 = nullptr;
  QLineEdit* funed3 = nullptr;
  QLineEdit* funed4 = nullptr;
  QLineEdit* funed5 = nullptr;
  QLineEdit* funed6 = nullptr;
  QGroupBox* GroupBox3 = nullptr;    // " dodaj novu funkciju "
  QLabel* FunctionsLabel = nullptr;  // "&Funkcije:", the list's label
  QLabel* ArgumentsLabel = nullptr;  // "&Argumenti:", the first argument's label
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLineEdit* Edit2 = nullptr;
  QLineEdit* Edit3 = nullptr;
  QToolButton* SpeedButton2 = nullptr;

  // The operand combo box that last received the focus; Combo1 until the window is activated.
  QComboBox* ActiveOperand = nullptr;
  Settings settings;
  FormPaths paths;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Tab and Shift+Tab move within the area that holds the focus: among the three operands
  // exactly as ever, or among the controls of the function group.
  bool focusNextPrevChild(bool next) override;

 private:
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
  void SaveFunctionLists();

  void ActivateSlot(int index);
  void StartDragFrom(int index);
  void DropOnSlot(int index);
  void ColourParity(QLineEdit* box);
  void ApplyAlphabet();

  void BuildCommands();
  void CopyHistory(const QComboBox* combo);
  void DeleteHistory(QComboBox* combo);

  // The word picture, a dock closed by default (Unit1Picture.cpp).
  void BuildWordPicture();
  void OpenWordPicture(bool open);
  void UpdateWordPicture();
  void SelectPictureLetter(std::size_t fullPosition);
  WordPicturePanel* picture_ = nullptr;

  Platform& platform_;
  std::array<OperandSlot, 3> slots_{};
  std::unique_ptr<IniFile> settingsFile_;
};

}  // namespace trel
