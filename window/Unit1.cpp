#include "window/Unit1.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>
#include <optional>
#include <utility>
#include <variant>

#include "engine/measures.h"
#include "functions/alphabet.h"
#include "functions/history.h"
#include "functions/measure_list.h"
#include "window/OperandField.h"
#include "window/WordPicture.h"
#include "window/cp1250.h"
#include "window/glyphs.h"
#include "window/measure_worker.h"

namespace trel {
namespace {

// One reader and one writer for each kind of value in the settings table.
std::string ReadSetting(const IniFile& ini, std::string_view key, const std::string& fallback) {
  return ini.ReadString(kSettingsSection, key, fallback);
}
bool ReadSetting(const IniFile& ini, std::string_view key, bool fallback) {
  return ini.ReadBool(kSettingsSection, key, fallback);
}
std::int64_t ReadSetting(const IniFile& ini, std::string_view key, std::int64_t fallback) {
  return ini.ReadInteger(kSettingsSection, key, fallback);
}
void WriteSetting(IniFile& ini, std::string_view key, const std::string& value) {
  ini.WriteString(kSettingsSection, key, value);
}
void WriteSetting(IniFile& ini, std::string_view key, bool value) {
  ini.WriteBool(kSettingsSection, key, value);
}
void WriteSetting(IniFile& ini, std::string_view key, std::int64_t value) {
  ini.WriteInteger(kSettingsSection, key, value);
}

// The handlers that exist once per slot, so that event dispatch can reach them by slot index.
constexpr std::array<void (TForm1::*)(), 3> kEnter = {&TForm1::Combo1Enter, &TForm1::Combo2Enter,
                                                      &TForm1::Combo3Enter};
constexpr std::array<void (TForm1::*)(), 3> kPanelClick = {
    &TForm1::Panel1Click, &TForm1::Panel2Click, &TForm1::Panel3Click};
constexpr std::array<void (TForm1::*)(), 3> kStartDrag = {
    &TForm1::Image1StartDrag, &TForm1::Image2StartDrag, &TForm1::Image3StartDrag};
constexpr std::array<void (TForm1::*)(), 3> kDragDrop = {
    &TForm1::Combo1DragDrop, &TForm1::Combo2DragDrop, &TForm1::Combo3DragDrop};

constexpr int kRightColumnMaxWidth = 560;

// A stored alfa or omega the boxes could never have produced would leave the window without a
// usable alphabet (an empty one makes every refresh fail), so it gives way to the default.
bool IsUsableBound(const std::string& bound) {
  return bound.size() == 1 && (IsDigitLetter(bound) || IsLowerLetter(bound));
}

Word BoxWord(const QComboBox* box) {
  return ToCp1250(box->lineEdit()->text());
}

// Puts a value into aC or oC by program; the list follows, so that it opens at the value.
void SetAlphabetBox(QComboBox* box, const Word& value) {
  const QString text = FromCp1250(value);
  const int index = box->findText(text);
  if (box->currentIndex() != index) box->setCurrentIndex(index);
  if (box->lineEdit()->text() != text) box->lineEdit()->setText(text);
}

void SetPanelColour(QFrame* panel, QPalette::ColorRole role) {
  QPalette palette = panel->palette();
  palette.setColor(QPalette::Window, QApplication::palette().color(role));
  panel->setPalette(palette);
}

}  // namespace

TForm1::TForm1(Platform& platform, FormPaths formPaths, std::unique_ptr<TForm2> about,
               QWidget* parent)
    : QMainWindow(parent), paths(std::move(formPaths)), platform_(platform) {
  InstallAccessibleNames();
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Trel kalkulator"));
  setWindowIcon(WindowIcon());
  resize(642, 483);
  BuildMenus();
  BuildControls();
  BuildProgressIndicator();
  // After the controls: the menu shortcuts are routed past every field that could claim them.
  BuildCommands();
  BuildWordPicture();
  BuildLanguageMenu();
  BuildExport();
  BuildOperandFields();
  BuildAccess();
  ActivateSlot(0);
  // The first tab stop: it gets the focus, and so becomes the active operand, when the window
  // is first activated.
  Combo1->setFocus();
  FormCreate();
  BuildSaving();
  BuildSession();
  // A window of its own, owned by this one: it goes when this one goes and stays above it while
  // both are shown. Its window flags are passed on, or setParent would make it a plain child.
  if (about) {
    Form2 = about.release();
    Form2->setParent(this, Form2->windowFlags());
  }
}

TForm1::~TForm1() {
  // Measures still being computed post nothing more to a window that is going.
  delete std::exchange(measureWorker_, nullptr);
  // A running command is stopped first; what it would have changed is not saved anyway.
  runner_->Shutdown(CommandRunner::kDefaultGrace);
  FormDestroy();
  // The children outlive this part of the object: a focus change while they are torn down could
  // otherwise still reach a handler.
  const auto children = findChildren<QObject*>();
  for (QObject* child : children) {
    child->removeEventFilter(this);
    QObject::disconnect(child, nullptr, this, nullptr);
  }
}

// ---------------------------------------------------------------------------------------------
// Building the window

void TForm1::BuildMenus() {
  // Alt and the underlined letter open a menu; the operand fields never see these keys.
  Program1 = menuBar()->addMenu(tr("&Program"));
  Program1->setObjectName(QStringLiteral("Program1"));
  Ostalo1 = menuBar()->addMenu(tr("&Edit"));
  Ostalo1->setObjectName(QStringLiteral("Ostalo1"));
  Unarneoperacije1 = menuBar()->addMenu(tr("&Unarne operacije"));
  Unarneoperacije1->setObjectName(QStringLiteral("Unarneoperacije1"));
  Binarneoperacije1 = menuBar()->addMenu(tr("&Binarne operacije"));
  Binarneoperacije1->setObjectName(QStringLiteral("Binarneoperacije1"));

  OptionsSeparator = Ostalo1->addSeparator();
  const auto addOption = [this](const QString& caption, const QString& name,
                                void (TForm1::*handler)()) {
    QAction* action = Ostalo1->addAction(caption);
    action->setObjectName(name);
    action->setCheckable(true);
    connect(action, &QAction::triggered, this,
            [this, handler] { Guarded([&] { (this->*handler)(); }); });
    return action;
  };
  Automatskoskraivanje1 =
      addOption(tr("Automatsko skraćivanje"), QStringLiteral("Automatskoskraivanje1"),
                &TForm1::Automatskoskraivanje1Click);
  Pisanjepovijesti1 = addOption(tr("Pisanje povijesti"), QStringLiteral("Pisanjepovijesti1"),
                                &TForm1::Pisanjepovijesti1Click);
  aAA1 = addOption(QStringLiteral("aa=A"), QStringLiteral("aAA1"), &TForm1::aAA1Click);
}

void TForm1::BuildControls() {
  auto* central = new QWidget(this);
  central->setObjectName(QStringLiteral("ClientArea"));

  // The slots keep the spacing of the design at any height; extra width goes to the operand
  // fields. The word picture, docked below them, takes the height they leave.
  auto* left = new QVBoxLayout(central);
  left->setSpacing(0);
  for (int n = 1; n <= 3; ++n) {
    left->addWidget(BuildSlot(n));
    left->addSpacing(n < 3 ? 22 : 14);
  }
  left->addWidget(BuildAlphabetGroup());
  left->addStretch(1);
  setCentralWidget(central);

  // The function group and the log form a fixed column at the right, the window's full height:
  // a dock area of its own, which owns both right corners, so that the bottom dock area (the word
  // picture's) lies under the operands alone. Extra height goes to the function list and the log.
  auto* rightColumn = new QWidget;
  rightColumn->setObjectName(QStringLiteral("RightColumn"));
  rightColumn->setMaximumWidth(kRightColumnMaxWidth);
  auto* right = new QVBoxLayout(rightColumn);
  right->setContentsMargins(0, 0, 0, 0);
  GroupBox2 = new QGroupBox(tr("  korisničke funkcije "), rightColumn);
  GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
  BuildFunctionGroup();
  right->addWidget(GroupBox2, 1);
  LogMemo = new QPlainTextEdit(rightColumn);
  LogMemo->setObjectName(QStringLiteral("LogMemo"));
  LogMemo->setPlainText(QStringLiteral("debug window"));
  LogMemo->setFocusPolicy(Qt::ClickFocus);
  LogMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  LogMemo->viewport()->installEventFilter(this);
  right->addWidget(LogMemo, 1);

  rightDock_ = new QDockWidget(this);
  rightDock_->setObjectName(QStringLiteral("RightDock"));
  rightDock_->setFeatures(QDockWidget::NoDockWidgetFeatures);
  rightDock_->setTitleBarWidget(new QWidget(rightDock_));
  // Not a panel the user opens or closes: it stays out of the dock list of the context menu.
  rightDock_->toggleViewAction()->setVisible(false);
  rightDock_->setWidget(rightColumn);
  setCorner(Qt::TopRightCorner, Qt::RightDockWidgetArea);
  setCorner(Qt::BottomRightCorner, Qt::RightDockWidgetArea);
  addDockWidget(Qt::RightDockWidgetArea, rightDock_);

  std::array<QLineEdit**, 18> edits = {&Edit4,  &Edit5,  &Edit6,  &Edit7,  &Edit8,  &Edit9,
                                       &Edit10, &Edit11, &Edit12, &Edit13, &Edit14, &Edit15,
                                       &Edit16, &Edit17, &Edit18, &Edit19, &Edit20, &Edit21};
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    for (std::size_t k = 0; k < 3; ++k) {
      *edits[3 * i + k] = slots_[i].above[k];
      *edits[9 + 3 * i + k] = slots_[i].below[k];
    }
  }
  Panel1 = slots_[0].Panel;
  Panel2 = slots_[1].Panel;
  Panel3 = slots_[2].Panel;
  Combo1 = slots_[0].Combo;
  Combo2 = slots_[1].Combo;
  Combo3 = slots_[2].Combo;
  Image1 = slots_[0].Image;
  Image2 = slots_[1].Image;
  Image3 = slots_[2].Image;

  // Only the operand fields are tab stops, Combo1 first.
  setTabOrder(Combo1, Combo2);
  setTabOrder(Combo2, Combo3);

  connect(Edit15, &QLineEdit::textChanged, this, [this] { Guarded([&] { Edit15Change(); }); });
  connect(Edit18, &QLineEdit::textChanged, this, [this] { Guarded([&] { Edit18Change(); }); });
  connect(Edit21, &QLineEdit::textChanged, this, [this] { Guarded([&] { Edit21Change(); }); });
}

// Four ninths of the width go to the right column, as far as it can use them, and the open
// picture, docked below the operands, takes all the height they leave.
void TForm1::FitDocks() {
  if (!rightDock_) return;
  resizeDocks({rightDock_}, {std::min(width() * 4 / 9, kRightColumnMaxWidth)}, Qt::Horizontal);
  if (picture_ && picture_->isVisible() && !picture_->isFloating() &&
      dockWidgetArea(picture_) == Qt::BottomDockWidgetArea) {
    resizeDocks({picture_}, {height()}, Qt::Vertical);
  }
}

void TForm1::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  FitDocks();
}

QWidget* TForm1::BuildSlot(int n) {
  const auto index = static_cast<std::size_t>(n - 1);
  OperandSlot& slot = slots_[index];
  auto* block = new QWidget;
  auto* rows = new QVBoxLayout(block);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(3);

  rows->addWidget(BuildMeasureRow(4 + 3 * (n - 1), n - 1, true));

  slot.Panel = new QFrame(block);
  slot.Panel->setObjectName(QStringLiteral("Panel%1").arg(n));
  slot.Panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  slot.Panel->setAutoFillBackground(true);
  slot.Panel->setAcceptDrops(true);
  auto* inside = new QHBoxLayout(slot.Panel);
  inside->setContentsMargins(4, 4, 6, 4);
  inside->setSpacing(6);

  QComboBox* combo = slot.Combo = new QComboBox(slot.Panel);
  combo->setObjectName(QStringLiteral("Combo%1").arg(n));
  combo->setEditable(true);
  // Enter must not turn the operand into a history line, and typing must not be completed from
  // the history: the list holds only what the commands put there.
  combo->setInsertPolicy(QComboBox::NoInsert);
  combo->setCompleter(nullptr);
  // A combo box otherwise grows with its longest item, and words can be very long.
  combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  combo->setMinimumContentsLength(12);
  combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  combo->view()->setTextElideMode(Qt::ElideRight);
  combo->lineEdit()->setMaxLength(std::numeric_limits<int>::max());
  combo->setAcceptDrops(true);
  slot.Field = new OperandField(combo->lineEdit(), combo);
  slot.Field->SetLongest(paths.longestWord);
  // Queued: the box waits until the field has put its word back.
  connect(
      slot.Field, &OperandField::Refused, this,
      [this](std::size_t wouldBe) { Guarded([&] { RefuseLongEdit(wouldBe); }); },
      Qt::QueuedConnection);
  inside->addWidget(combo, 1);

  slot.Image = new QLabel(slot.Panel);
  slot.Image->setObjectName(QStringLiteral("Image%1").arg(n));
  slot.Image->setPixmap(DragHandlePixmap());
  slot.Image->setToolTip(tr("Povuci&Potegni"));
  slot.Image->setCursor(Qt::OpenHandCursor);
  slot.Image->setAcceptDrops(true);
  inside->addWidget(slot.Image);

  rows->addWidget(slot.Panel);
  rows->addWidget(BuildMeasureRow(13 + 3 * (n - 1), n - 1, false));

  // A drag the combo box's field does not take goes on to the combo box itself, so the field
  // needs no filter of its own.
  for (QObject* target : std::initializer_list<QObject*>{slot.Panel, slot.Image, combo}) {
    target->installEventFilter(this);
  }
  connect(combo->lineEdit(), &QLineEdit::textEdited, this,
          [this, field = slot.Field] { Guarded([&] { field->TakeFieldEdit(); }); });
  connect(slot.Field, &OperandField::Edited, this, [this] { Guarded([&] { Combo1Change(); }); });
  // The combo box has already put the picked line into its field when this arrives.
  connect(combo, &QComboBox::activated, this, [this, combo] {
    Guarded([&] {
      Combo1Click(combo);
      Combo1Change();
    });
  });
  return block;
}

QWidget* TForm1::BuildMeasureRow(int firstEditNumber, int slotIndex, bool aboveRow) {
  static constexpr std::array<MeasureGlyph, 3> kAbove = {
      MeasureGlyph::LambdaS, MeasureGlyph::LambdaP, MeasureGlyph::Lambda};
  static constexpr std::array<MeasureGlyph, 3> kBelow = {MeasureGlyph::Delta, MeasureGlyph::Xi,
                                                         MeasureGlyph::N};
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  OperandSlot& slot = slots_[static_cast<std::size_t>(slotIndex)];
  for (std::size_t k = 0; k < 3; ++k) {
    const MeasureGlyph glyph = aboveRow ? kAbove[k] : kBelow[k];
    const int number = firstEditNumber + static_cast<int>(k);
    const QString symbol = MeasureSymbol(glyph);
    const QString meaning = MeasureMeaning(glyph);
    const QString operand = tr("operanda %1").arg(slotIndex + 1);

    auto* icon = new QLabel(row);
    icon->setObjectName(QStringLiteral("Icon%1").arg(number));
    icon->setPixmap(MeasureGlyphPixmap(glyph));
    icon->setToolTip(QStringLiteral("%1: %2").arg(symbol, meaning));
    icon->setAccessibleName(tr("Oznaka %1 %2").arg(symbol, operand));
    icon->setAccessibleDescription(meaning);
    layout->addWidget(icon);

    auto* box = new QLineEdit(row);
    box->setObjectName(QStringLiteral("Edit%1").arg(number));
    box->setAccessibleName(QStringLiteral("%1 %2").arg(symbol, operand));
    box->setAccessibleDescription(meaning);
    icon->setBuddy(box);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    box->setPalette(palette);
    // Room for nine digits and a sign: a word of the longest length, 100000000 letters, has
    // measures that large, and the digits must not touch the frame.
    box->setFixedWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("-000000000")) + 14);
    layout->addWidget(box);
    layout->addSpacing(10);
    (aboveRow ? slot.above : slot.below)[k] = box;
  }
  layout->addStretch(1);
  return row;
}

QWidget* TForm1::BuildAlphabetGroup() {
  GroupBox1 = new QGroupBox(tr(" Abeceda "));
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  // The letters above the two boxes: side by side they would keep the window wider than a
  // small screen.
  auto* layout = new QVBoxLayout(GroupBox1);

  Skup = new QLabel(QStringLiteral("abcdef.."), GroupBox1);
  Skup->setObjectName(QStringLiteral("Skup"));
  QFont bold = Skup->font();
  bold.setBold(true);
  Skup->setFont(bold);
  QPalette navy = Skup->palette();
  navy.setColor(QPalette::WindowText, QColor(0, 0, 128));
  Skup->setPalette(navy);
  layout->addWidget(Skup, 1);

  Bevel1 = new QFrame(GroupBox1);
  Bevel1->setObjectName(QStringLiteral("Bevel1"));
  Bevel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
  auto* bevel = new QHBoxLayout(Bevel1);
  bevel->setContentsMargins(4, 3, 4, 3);
  auto* bounds = new QHBoxLayout;
  bounds->addWidget(Bevel1);
  bounds->addStretch(1);
  layout->addLayout(bounds);

  QStringList letters;
  for (char c = '0'; c <= '9'; ++c) letters << QString(QLatin1Char(c));
  for (char c = 'a'; c <= 'z'; ++c) letters << QString(QLatin1Char(c));
  const auto makeBox = [&](const QString& name, const QString& hint, void (TForm1::*handler)()) {
    auto* box = new QComboBox(Bevel1);
    box->setObjectName(name);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setCompleter(nullptr);
    box->addItems(letters);
    box->setMaxVisibleItems(14);
    box->lineEdit()->setMaxLength(1);
    box->setToolTip(hint);
    box->setFocusPolicy(Qt::ClickFocus);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(2);
    connect(box->lineEdit(), &QLineEdit::textEdited, this,
            [this, handler] { Guarded([&] { (this->*handler)(); }); });
    connect(box, &QComboBox::activated, this,
            [this, handler] { Guarded([&] { (this->*handler)(); }); });
    return box;
  };
  aC = makeBox(QStringLiteral("aC"), tr("od..."), &TForm1::aCChange);
  oC = makeBox(QStringLiteral("oC"), tr("do..."), &TForm1::oCChange);
  // Alt+O reaches the alphabet; Tab goes on from alfa to omega.
  FromLabel = new QLabel(tr("&od"), Bevel1);
  FromLabel->setObjectName(QStringLiteral("FromLabel"));
  FromLabel->setBuddy(aC);
  ToLabel = new QLabel(tr("do"), Bevel1);
  ToLabel->setObjectName(QStringLiteral("ToLabel"));
  ToLabel->setBuddy(oC);
  for (QWidget* part : std::initializer_list<QWidget*>{FromLabel, aC, ToLabel, oC}) {
    bevel->addWidget(part);
  }
  return GroupBox1;
}

// ---------------------------------------------------------------------------------------------
// Operands

Word TForm1::OperandText(const QComboBox* combo) const {
  return Field(combo).Text();
}

void TForm1::SetOperandText(QComboBox* combo, const Word& text) {
  Field(combo).SetText(text);
}

SharedWord TForm1::OperandWord(const QComboBox* combo) const {
  return Field(combo).Shared();
}

void TForm1::SetOperandWord(QComboBox* combo, SharedWord word) {
  Field(combo).SetText(std::move(word));
}

namespace {

// The role under which a history item keeps its whole line, once, as bytes; the list shows a
// shortened one.
constexpr int kWholeLineRole = Qt::UserRole + 1;

// `head(n)` and `tail(n)` give the first and last n characters of a line of `length`
// characters, so that a long line need not be built whole to be shown.
template <typename Head, typename Tail>
QString ShownLine(qsizetype length, Head head, Tail tail) {
  const ShownLineParts parts = ShownLineSplit(static_cast<std::size_t>(length));
  if (parts.tail == 0) return head(length);
  return head(static_cast<qsizetype>(parts.head)) + QChar(0x2026) +
         tail(static_cast<qsizetype>(parts.tail));
}

// Built from the line's two ends: a line that shares a long word is never joined to be shown.
QString ShownHistoryLine(const HistoryText& line) {
  return ShownLine(
      static_cast<qsizetype>(line.size()),
      [&](qsizetype n) { return FromCp1250(line.Head(static_cast<std::size_t>(n))); },
      [&](qsizetype n) { return FromCp1250(line.Tail(static_cast<std::size_t>(n))); });
}

}  // namespace

Word TForm1::HistoryLine(const QComboBox* combo, int index) const {
  return HistoryEntry(combo, index).Whole();
}

HistoryText TForm1::HistoryEntry(const QComboBox* combo, int index) const {
  const QVariant whole = combo->itemData(index, kWholeLineRole);
  if (whole.metaType() == QMetaType::fromType<HistoryText>()) return whole.value<HistoryText>();
  return HistoryText(ToCp1250(combo->itemText(index)));
}

void TForm1::SetHistoryLine(QComboBox* combo, int index, const Word& line) {
  SetHistoryLine(combo, index, HistoryText(line));
}

void TForm1::SetHistoryLine(QComboBox* combo, int index, HistoryText line) {
  combo->setItemText(index, ShownHistoryLine(line));
  combo->setItemData(index, QVariant::fromValue(std::move(line)), kWholeLineRole);
}

void TForm1::InsertHistoryLine(QComboBox* combo, const Word& line) {
  InsertHistoryLine(combo, HistoryText(line));
}

void TForm1::InsertHistoryLine(QComboBox* combo, HistoryText line) {
  QLineEdit* edit = combo->lineEdit();
  const QString text = edit->text();
  const int caret = edit->cursorPosition();
  combo->insertItem(0, ShownHistoryLine(line));
  combo->setItemData(0, QVariant::fromValue(std::move(line)), kWholeLineRole);
  // An editable combo box puts the first line of a new list into its field; the field is the
  // operand, which a new history line must not change.
  combo->setCurrentIndex(-1);
  if (edit->text() != text) edit->setText(text);
  edit->setCursorPosition(caret);
}

QString TForm1::ShownLogLine(const LogLine& line) {
  // A byte is one character, so the line's ends in bytes are its ends in characters.
  return ShownLine(
      static_cast<qsizetype>(line.size()),
      [&](qsizetype n) { return FromCp1250(line.Head(static_cast<std::size_t>(n))); },
      [&](qsizetype n) { return FromCp1250(line.Tail(static_cast<std::size_t>(n))); });
}

void TForm1::AppendLog(const LogLine& line) {
  LogMemo->appendPlainText(ShownLogLine(line));
}

void TForm1::AppendLog(const std::string& line) {
  AppendLog(LogLine(line));
}

WordSettings TForm1::CurrentWordSettings() const {
  return WordSettings{settings.alfa, settings.omega, settings.aa};
}

void TForm1::RefreshOperands() {
  // One note for the whole refresh: an alphabet change may cut letters from every operand.
  const std::size_t dropped =
      FilterOperandField(Combo2) + FilterOperandField(Combo3) + FilterOperandField(Combo1);
  if (dropped > 0) NoteDroppedLetters(dropped);
  RefreshMeasures();
  UpdateWordPicture();
}

// An operand that was filtered under the same alphabet and has not changed since is skipped:
// a refresh then costs nothing for a long word that did not change.
std::size_t TForm1::FilterOperandField(QComboBox* combo) {
  OperandField& field = Field(combo);
  const WordSettings ws = CurrentWordSettings();
  const std::size_t caret = field.Selection().first;
  const Word& text = field.Text();
  if (!field.NeedsFilter(ws)) {
    if (!field.Shortened()) combo->lineEdit()->setCursorPosition(static_cast<int>(caret));
    return 0;
  }
  const auto [from, to] = field.UnfilteredSpan(ws);
  // A block at a time, so that a long word with nothing to drop (the usual case) is read, not
  // copied; the letters dropped before the caret are its step back.
  const std::string_view whole(text);
  const std::size_t split = std::clamp(caret, from, to);
  constexpr std::size_t kBlock = std::size_t{1} << 20;
  std::optional<Word> kept;
  std::size_t dropped = 0;
  std::size_t droppedBefore = 0;
  for (std::size_t at = from; at < to;) {
    const std::size_t end = std::min({to, at + kBlock, at < split ? split : to});
    if (!kept && WithinAlphabet(whole.substr(at, end - at), ws)) {
      at = end;
      continue;
    }
    const Word block = FilterToAlphabet(whole.substr(at, end - at), ws);
    const std::size_t blockDropped = (end - at) - block.size();
    if (blockDropped > 0 && !kept) {
      kept.emplace();
      kept->reserve(to - from + OperandField::Room(to - from));
      kept->append(whole.substr(from, at - from));
    }
    if (kept) *kept += block;
    dropped += blockDropped;
    if (end <= split) droppedBefore += blockDropped;
    at = end;
  }
  field.Filtered(from, to, std::move(kept), caret - droppedBefore, ws);
  if (dropped > 0) platform_.InformationBeep();
  return dropped;
}

namespace {

// The line's letters within the alphabet, as one word: the word the line shares when that is
// all of it, as the result of a command's line is.
SharedWord InAlphabet(const HistoryText& line, const WordSettings& ws) {
  std::vector<HistoryPiece> kept;
  for (const HistoryPiece& piece : line.Pieces()) {
    if (WithinAlphabet(piece.text, ws)) {
      kept.push_back(piece);
    } else if (Word letters = FilterToAlphabet(piece.text, ws); !letters.empty()) {
      kept.emplace_back(std::make_shared<const Word>(std::move(letters)));
    }
  }
  if (kept.size() == 1 && kept[0].owner && kept[0].text.size() == kept[0].owner->size()) {
    return kept[0].owner;
  }
  return std::make_shared<const Word>(HistoryText(std::move(kept)).Whole());
}

}  // namespace

void TForm1::PickHistoryLine(QComboBox* combo) {
  const int index = combo->currentIndex();
  if (index < 0) return;
  // The operand and the line that now holds only it share one word, filtered here once.
  const WordSettings ws = CurrentWordSettings();
  const SharedWord result = InAlphabet(HistoryEntry(combo, index).Result(), ws);
  SetHistoryLine(combo, index, HistoryText({HistoryPiece(result)}));
  combo->setCurrentIndex(index);
  Field(combo).SetText(result, ws);
}

void TForm1::Combo1Change() {
  RefreshOperands();
}

// Opening a list focuses its combo box first, so the list picked from is the active operand's.
void TForm1::Combo1Click(QComboBox* combo) {
  PickHistoryLine(combo);
}

void TForm1::ActivateSlot(int index) {
  activeOperand_ = slots_[static_cast<std::size_t>(index)].Combo;
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    SetPanelColour(slots_[i].Panel,
                   static_cast<int>(i) == index ? QPalette::Highlight : QPalette::Button);
  }
  UpdateWordPicture();
}

void TForm1::Combo1Enter() {
  ActivateSlot(0);
}
void TForm1::Combo2Enter() {
  ActivateSlot(1);
}
void TForm1::Combo3Enter() {
  ActivateSlot(2);
}

void TForm1::Panel1Click() {
  Combo1->setFocus(Qt::MouseFocusReason);
}
void TForm1::Panel2Click() {
  Combo2->setFocus(Qt::MouseFocusReason);
}
void TForm1::Panel3Click() {
  Combo3->setFocus(Qt::MouseFocusReason);
}

void TForm1::Image1StartDrag() {
  Combo1->setFocus(Qt::MouseFocusReason);
}
void TForm1::Image2StartDrag() {
  Combo2->setFocus(Qt::MouseFocusReason);
}
void TForm1::Image3StartDrag() {
  Combo3->setFocus(Qt::MouseFocusReason);
}

void TForm1::StartDragFrom(int index) {
  const OperandSlot& slot = slots_[static_cast<std::size_t>(index)];
  (this->*kStartDrag[static_cast<std::size_t>(index)])();
  // The focus arrives only in the active window; the drag's source must be the active operand
  // even when the press is what brings the window forward.
  (this->*kEnter[static_cast<std::size_t>(index)])();
  auto mime = std::make_unique<QMimeData>();
  mime->setData(QString::fromLatin1(kOperandMimeType), QByteArray::number(index + 1));
  platform_.RunDrag(slot.Image, std::move(mime));
}

void TForm1::DropOnSlot(int index) {
  QComboBox* target = slots_[static_cast<std::size_t>(index)].Combo;
  QComboBox* source = ActiveOperand();
  // The slots share the word; the one edited first copies it.
  if (platform_.CtrlHeld()) {
    SetOperandWord(target, OperandWord(source));
  } else {
    const SharedWord kept = OperandWord(target);
    SetOperandWord(target, OperandWord(source));
    SetOperandWord(source, kept);
  }
  RefreshOperands();
}

void TForm1::Combo1DragDrop() {
  DropOnSlot(0);
}
void TForm1::Combo2DragDrop() {
  DropOnSlot(1);
}
void TForm1::Combo3DragDrop() {
  DropOnSlot(2);
}

void TForm1::ColourParity(QLineEdit* box) {
  const qlonglong value = box->text().toLongLong();
  QPalette palette = box->palette();
  palette.setColor(QPalette::Text, value % 2 == 1
                                       ? QColor(255, 0, 0)
                                       : QApplication::palette().color(QPalette::WindowText));
  box->setPalette(palette);
}

void TForm1::Edit15Change() {
  ColourParity(Edit15);
}
void TForm1::Edit18Change() {
  ColourParity(Edit18);
}
void TForm1::Edit21Change() {
  ColourParity(Edit21);
}

void TForm1::LogMemoDblClick() {
  LogMemo->clear();
}

// ---------------------------------------------------------------------------------------------
// Events

int TForm1::SlotOf(const QObject* watched) const {
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    const OperandSlot& slot = slots_[i];
    if (watched == slot.Panel || watched == slot.Image || watched == slot.Combo) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  bool handled = false;
  Guarded([&] { handled = FilterEvent(watched, event); });
  return handled;
}

bool TForm1::FilterEvent(QObject* watched, QEvent* event) {
  if (watched == LogMemo->viewport()) {
    if (event->type() != QEvent::MouseButtonDblClick) return false;
    LogMemoDblClick();
    return true;
  }
  const int slot = SlotOf(watched);
  if (slot < 0) return false;
  const auto index = static_cast<std::size_t>(slot);
  const OperandSlot& s = slots_[index];

  switch (event->type()) {
    case QEvent::FocusIn:
      if (watched == s.Combo) (this->*kEnter[index])();
      return false;
    case QEvent::Wheel:
      // A combo box picks the next history line on the wheel, even without the focus: a stray
      // scroll would replace an operand and rewrite its history. Lines are picked from the list.
      return watched == s.Combo;
    case QEvent::MouseButtonPress:
      if (watched != s.Image || static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) {
        return false;
      }
      StartDragFrom(slot);
      return true;
    case QEvent::MouseButtonRelease: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      if (watched == s.Panel && mouse->button() == Qt::LeftButton &&
          s.Panel->rect().contains(mouse->position().toPoint())) {
        (this->*kPanelClick[index])();
      }
      return false;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* drag = static_cast<QDragMoveEvent*>(event);
      if (!drag->mimeData()->hasFormat(QString::fromLatin1(kOperandMimeType))) return false;
      drag->acceptProposedAction();
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      if (!drop->mimeData()->hasFormat(QString::fromLatin1(kOperandMimeType))) return false;
      drop->acceptProposedAction();
      (this->*kDragDrop[index])();
      return true;
    }
    default: return false;
  }
}

// ---------------------------------------------------------------------------------------------
// Start, end and settings

void TForm1::FormCreate() {
  // Separate steps: whatever happens to the function files, the settings must be read and the
  // alphabet applied, or no refresh could work and the end could not save.
  Guarded([&] { LoadFunctionLists(); });
  Guarded([&] { LoadSettings(); });
}

void TForm1::FormDestroy() {
  // A window closed by the user has saved already; one torn down otherwise saves now.
  Guarded([&] {
    if (!ended_) EndRun(false);
  });
}

void TForm1::LoadSettings() {
  settingsFile_ = std::make_unique<IniFile>(paths.settingsFile);
  const IniFile& ini = *settingsFile_;
  const Settings defaults;
  for (const SettingKey& k : SettingKeys()) {
    std::visit([&](auto field) { settings.*field = ReadSetting(ini, k.key, defaults.*field); },
               k.field);
  }
  startSettings_ = settings;
  ++settings.runnr;
  if (!IsUsableBound(settings.alfa)) settings.alfa = defaults.alfa;
  if (!IsUsableBound(settings.omega)) settings.omega = defaults.omega;

  Automatskoskraivanje1->setChecked(settings.skrati);
  Pisanjepovijesti1->setChecked(settings.history);
  aAA1->setChecked(settings.aa);
  OpenWordPicture(settings.slika);

  SetAlphabetBox(aC, settings.alfa);
  SetAlphabetBox(oC, settings.omega);
  aCChange();
}

void TForm1::SaveSettings() {
  if (!settingsFile_) return;
  WriteSettingsTo(*settingsFile_, false);
}

void TForm1::WriteSettingsTo(IniFile& ini, bool whole) {
  for (const SettingKey& k : SettingKeys()) {
    if (k.key == "runnr") {
      // Counted over the file's own count, so that runs that overlap count one each.
      if (whole) {
        WriteSetting(ini, k.key, settings.runnr);
      } else if (!runCounted_) {
        WriteSetting(ini, k.key, ReadSetting(ini, k.key, std::int64_t{0}) + 1);
        runCounted_ = true;
      }
      continue;
    }
    std::visit(
        [&](auto field) {
          // Only what this run changed goes over what the file holds now, which another window
          // may have written since the start; a key missing from the file is written as ever,
          // except a key kept only once set, which a user who never set it does not get.
          const bool inFile = ini.Read(kSettingsSection, k.key).has_value();
          const bool changed = settings.*field != startSettings_.*field;
          const bool untouched = settings.*field == Settings{}.*field && !inFile;
          if (whole || changed || (!inFile && !(k.onlyOnceSet && untouched))) {
            WriteSetting(ini, k.key, settings.*field);
          }
        },
        k.field);
  }
}

void TForm1::aCChange() {
  const BoundChoice choice = ChooseAlfa(BoxWord(aC), settings.alfa, settings.omega);
  if (!choice.accepted) {
    SetAlphabetBox(aC, settings.alfa);
    return;
  }
  if (choice.otherBound) SetAlphabetBox(oC, *choice.otherBound);
  ApplyAlphabet();
}

void TForm1::oCChange() {
  const BoundChoice choice = ChooseOmega(BoxWord(oC), settings.alfa, settings.omega);
  if (!choice.accepted) {
    SetAlphabetBox(oC, settings.omega);
    return;
  }
  if (choice.otherBound) SetAlphabetBox(aC, *choice.otherBound);
  ApplyAlphabet();
}

void TForm1::ApplyAlphabet() {
  settings.alfa = BoxWord(aC);
  settings.omega = BoxWord(oC);
  SetAlphabetBox(aC, settings.alfa);
  SetAlphabetBox(oC, settings.omega);
  Skup->setText(FromCp1250(AlphabetMembers(settings.alfa, settings.omega)));
  RefreshOperands();
}

void TForm1::Automatskoskraivanje1Click() {
  settings.skrati = !settings.skrati;
  Automatskoskraivanje1->setChecked(settings.skrati);
}

void TForm1::Pisanjepovijesti1Click() {
  settings.history = !settings.history;
  Pisanjepovijesti1->setChecked(settings.history);
}

// A compact operand may be longer than the limit in full notation: then the switch is refused
// whole, before anything changes, with the box a result over the limit gets.
void TForm1::aAA1Click() {
  const bool wasCompact = settings.aa;
  const std::array<QComboBox*, 3> combos{Combo1, Combo2, Combo3};
  std::array<SharedWord, 3> converted;
  for (std::size_t i = 0; i < combos.size(); ++i) {
    const SharedWord text = OperandWord(combos[i]);
    if (!wasCompact) {
      converted[i] = std::make_shared<const Word>(CompactNotation(*text));
    } else if (std::none_of(text->begin(), text->end(), IsCompactLetter)) {
      converted[i] = text;
    } else if (static_cast<std::size_t>(ExpandedLength(*text)) <= paths.longestWord) {
      converted[i] = std::make_shared<const Word>(ExpandNotation(*text));
    } else {
      aAA1->setChecked(settings.aa);
      throw LengthLimitError(paths.longestWord);
    }
  }
  settings.aa = !settings.aa;
  for (std::size_t i = 0; i < combos.size(); ++i) SetOperandWord(combos[i], converted[i]);
  aAA1->setChecked(settings.aa);
  RefreshOperands();
}

}  // namespace trel
