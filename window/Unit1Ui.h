// The main window's components under their names in the design. TForm1 holds them as a private
// base, the way a window holds its generated form, so its handlers name them directly and nothing
// outside the window does: tests and tools reach them through TForm1::Controls().
#pragma once

class QAction;
class QComboBox;
class QDockWidget;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace trel {

class WordPicturePanel;

struct TForm1Ui {
  QMenu* Program1 = nullptr;
  QMenu* Ostalo1 = nullptr;  // "Edit"
  QMenu* Unarneoperacije1 = nullptr;
  QMenu* Binarneoperacije1 = nullptr;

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
  QAction* Pregledrijei1 = nullptr;  // "Pregled riječi", the viewer of a long word
  QAction* PrekiniAction = nullptr;  // Escape, while a command runs
  // The edit commands go before this separator; the options follow it.
  QAction* OptionsSeparator = nullptr;
  QAction* Automatskoskraivanje1 = nullptr;
  QAction* Pisanjepovijesti1 = nullptr;
  QAction* aAA1 = nullptr;
  QAction* Pamtisesiju1 = nullptr;  // "Pamti sesiju", in the Program menu

  // "Jezik / Language" in the Program menu, and what leaves the window as a file or a line.
  QMenu* Jezik1 = nullptr;
  QAction* Hrvatski1 = nullptr;
  QAction* English1 = nullptr;
  QAction* Spremisliku1 = nullptr;  // the word picture, PNG or SVG; also its context menu
  QAction* Spremizapis1 = nullptr;  // the log
  QMenu* Spremipovijest1 = nullptr;
  QAction* Operand12 = nullptr;
  QAction* Operand22 = nullptr;
  QAction* Operand32 = nullptr;
  QAction* Copymjere1 = nullptr;  // the active operand's six measures, TAB between them

  // The progress indicator in the status bar, shown while a command takes long.
  QLabel* CommandLabel = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  QPushButton* Prekini1 = nullptr;

  // The operand slots: the panel around each combo box, its drag handle, and the measure boxes
  // above (Edit4..Edit12) and below (Edit13..Edit21) the panels.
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
  QLabel* FromLabel = nullptr;  // "&od", before aC
  QLabel* ToLabel = nullptr;    // "do", before oC

  QPlainTextEdit* LogMemo = nullptr;

  // The user functions.
  QGroupBox* GroupBox2 = nullptr;  // "  korisničke funkcije "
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
  QLabel* FunctionsLabel = nullptr;  // "&Funkcije:", the list's label
  QLabel* ArgumentsLabel = nullptr;  // "&Argumenti:", the first argument's label
  QGroupBox* GroupBox3 = nullptr;  // " dodaj novu funkciju "
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLineEdit* Edit2 = nullptr;
  QLineEdit* Edit3 = nullptr;
  QToolButton* SpeedButton2 = nullptr;

  // "Slika riječi", a dock closed by default; its menu item is the dock's own switch.
  WordPicturePanel* picture_ = nullptr;
  // The function group and the log, a fixed column docked at the right.
  QDockWidget* rightDock_ = nullptr;
};

}  // namespace trel
