// The user-function group of the main window: the library's list, adding and deleting
// functions, and evaluating the selected one into the active operand.
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>

#include "engine/job.h"
#include "functions/evaluator.h"
#include "functions/history.h"
#include "window/Unit1.h"
#include "window/cp1250.h"

namespace trel {
namespace {

// A waste bin, drawn rather than shipped: the picture of the delete button.
QIcon DeleteIcon() {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(90, 90, 90), 1.2));
  p.setBrush(QColor(215, 215, 215));
  p.drawRect(QRectF(3.5, 4.5, 9, 10));
  p.drawLine(QPointF(2, 3.5), QPointF(14, 3.5));
  p.drawLine(QPointF(6.5, 2), QPointF(9.5, 2));
  p.setPen(QPen(QColor(180, 30, 30), 1.6));
  p.drawLine(QPointF(5.5, 7), QPointF(10.5, 12));
  p.drawLine(QPointF(10.5, 7), QPointF(5.5, 12));
  return QIcon(pixmap);
}

// Only the operand combo boxes are tab stops in this window; the other boxes take the focus by
// click, by their labels' keys, or by F6 and Tab within their area.
QLineEdit* NewEdit(QWidget* parent, const char* name) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setFocusPolicy(Qt::ClickFocus);
  return edit;
}

}  // namespace

void TForm1::BuildFunctionGroup() {
  auto* grid = new QGridLayout(GroupBox2);

  ListBox1 = new QListWidget(GroupBox2);
  ListBox1->setObjectName(QStringLiteral("ListBox1"));
  ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
  ListBox1->setFocusPolicy(Qt::ClickFocus);
  // The selection, not the current row: a click makes its row current before it selects it.
  // A refill clears the selection, which shows no definition.
  connect(ListBox1, &QListWidget::itemSelectionChanged, this, [this] {
    if (SelectedFunction() >= 0) Guarded([&] { ListBox1Click(); });
  });
  // A click on the function already selected shows its definition again.
  connect(ListBox1, &QListWidget::itemClicked, this, [this] {
    if (SelectedFunction() >= 0) Guarded([&] { ListBox1Click(); });
  });

  Label3 = new QLabel(QStringLiteral("Def: "), GroupBox2);
  Label3->setObjectName(QStringLiteral("Label3"));
  defText = NewEdit(GroupBox2, "defText");
  defText->setFrame(false);
  QPalette face = defText->palette();
  face.setColor(QPalette::Base, face.color(QPalette::Button));
  defText->setPalette(face);

  SpeedButton1 = new QToolButton(GroupBox2);
  SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
  SpeedButton1->setAutoRaise(true);
  SpeedButton1->setIcon(DeleteIcon());
  SpeedButton1->setToolTip(tr("Izbriši funkciju"));
  SpeedButton1->setFocusPolicy(Qt::TabFocus);
  connect(SpeedButton1, &QToolButton::clicked, this,
          [this] { Guarded([&] { SpeedButton1Click(); }); });

  Button2 = new QPushButton(tr("Izračunaj"), GroupBox2);
  Button2->setObjectName(QStringLiteral("Button2"));
  Button2->setFocusPolicy(Qt::TabFocus);
  connect(Button2, &QPushButton::clicked, this, [this] { Guarded([&] { Button2Click(); }); });

  // Alt and the underlined letter reach the list, the arguments and the two boxes of a new
  // function; the buttons take the focus from the keyboard only, so a click leaves it where
  // it was.
  FunctionsLabel = new QLabel(tr("&Funkcije:"), GroupBox2);
  FunctionsLabel->setObjectName(QStringLiteral("FunctionsLabel"));
  FunctionsLabel->setBuddy(ListBox1);
  Label3->setBuddy(defText);

  auto* left = new QVBoxLayout;
  left->addWidget(FunctionsLabel);
  left->addWidget(ListBox1, 1);
  auto* defRow = new QHBoxLayout;
  defRow->addWidget(Label3);
  defRow->addWidget(defText, 1);
  left->addLayout(defRow);
  auto* buttonRow = new QHBoxLayout;
  buttonRow->addWidget(SpeedButton1);
  buttonRow->addWidget(Button2, 1);
  left->addLayout(buttonRow);
  grid->addLayout(left, 0, 0);

  // The boxes share out the height beside the list, so that a tall list has no empty band
  // beside it.
  auto* arguments = new QVBoxLayout;
  ArgumentsLabel = new QLabel(tr("&Argumenti:"), GroupBox2);
  ArgumentsLabel->setObjectName(QStringLiteral("ArgumentsLabel"));
  arguments->addWidget(ArgumentsLabel);
  QLineEdit** boxes[] = {&funed1, &funed2, &funed3, &funed4, &funed5, &funed6};
  for (int n = 0; n < 6; ++n) {
    const QByteArray name = "funed" + QByteArray::number(n + 1);
    *boxes[n] = NewEdit(GroupBox2, name.constData());
    (*boxes[n])->setToolTip(QString::number(n + 1));
    if (n > 0) arguments->addStretch(1);
    arguments->addWidget(*boxes[n]);
  }
  ArgumentsLabel->setBuddy(funed1);
  grid->addLayout(arguments, 0, 1);

  GroupBox3 = new QGroupBox(tr(" dodaj novu funkciju "), GroupBox2);
  GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
  auto* add = new QGridLayout(GroupBox3);
  Label1 = new QLabel(tr("&Ime funkcije:"), GroupBox3);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label2 = new QLabel(tr("&Definicija funkcije:"), GroupBox3);
  Label2->setObjectName(QStringLiteral("Label2"));
  Edit2 = NewEdit(GroupBox3, "Edit2");
  Edit3 = NewEdit(GroupBox3, "Edit3");
  Label1->setBuddy(Edit2);
  Label2->setBuddy(Edit3);
  SpeedButton2 = new QToolButton(GroupBox3);
  SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
  SpeedButton2->setText(tr("dodaj funkciju"));
  SpeedButton2->setAutoRaise(true);
  SpeedButton2->setFocusPolicy(Qt::TabFocus);
  SpeedButton2->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  connect(SpeedButton2, &QToolButton::clicked, this,
          [this] { Guarded([&] { SpeedButton2Click(); }); });
  add->addWidget(Label1, 0, 0);
  add->addWidget(Label2, 0, 1);
  add->addWidget(Edit2, 1, 0);
  add->addWidget(Edit3, 1, 1);
  add->addWidget(SpeedButton2, 2, 0, 1, 2);
  add->setColumnStretch(0, 2);
  add->setColumnStretch(1, 3);
  grid->addWidget(GroupBox3, 1, 0, 1, 2);
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(1, 1);
  grid->setRowStretch(0, 1);
}

void TForm1::FillFunctionList() {
  ListBox1->clear();
  for (const std::string& name : functions.NameList()) ListBox1->addItem(FromCp1250(name));
  ListBox1->setCurrentRow(-1);
}

int TForm1::SelectedFunction() const {
  const QList<QListWidgetItem*> selected = ListBox1->selectedItems();
  return selected.isEmpty() ? -1 : ListBox1->row(selected.first());
}

void TForm1::ListBox1Click() {
  defText->setText(FromCp1250(functions.Definition(SelectedFunction())));
}

void TForm1::SpeedButton2Click() {
  if (!AcceptFunctionText(Edit2->text(), Edit3->text())) return;
  functions.Add(ToCp1250(Edit2->text()), ToCp1250(Edit3->text()));
  FillFunctionList();
  Edit2->clear();
  Edit3->clear();
  SyncFunctionLists();
}

void TForm1::SpeedButton1Click() {
  if (platform_.MessageBox(tr("Izbrisati funkciju?"), tr("Zaista?"), Platform::Buttons::OkCancel) !=
      Platform::Button::Ok) {
    return;
  }
  functions.Remove(SelectedFunction());
  FillFunctionList();
  defText->clear();
  SyncFunctionLists();
}

void TForm1::Button2Click() {
  const int i = SelectedFunction();
  if (i < 0) {
    platform_.MessageBox(tr("Nije odabrana nijedna funkcija!"), tr("Greška"),
                         Platform::Buttons::Ok);
    return;
  }
  const std::string definition = functions.Definition(i);
  const std::string name = functions.Name(i);
  const Arguments args{ToCp1250(funed1->text()), ToCp1250(funed2->text()),
                       ToCp1250(funed3->text()), ToCp1250(funed4->text()),
                       ToCp1250(funed5->text()), ToCp1250(funed6->text())};
  const EvalSettings s{CurrentWordSettings(), settings.skrati};
  const bool history = settings.history;
  QComboBox* target = ActiveOperand();
  RunInBackground(tr("Funkcija ") + FromCp1250(name), [=, this] {
    // The log lines wait with the result: a stopped evaluation logs nothing but the stop. A
    // failing call still leaves the lines of the calls before it, then shows its error; the
    // operand and its history change only after the whole evaluation succeeded.
    // Only the lines as the log shows them are kept: a whole line may be as long as a word.
    QStringList lines;
    try {
      Evaluation ev = EvaluateDefinition(
          definition, args, s, [&lines](const LogLine& line) { lines << ShownLogLine(line); });
      // The result is held once, by the operand and its history line alike.
      auto result = std::make_shared<const Word>(std::move(ev.result));
      HistoryText line = FunctionHistoryText(
          HistoryPiece::Copied(name), HistoryPiece::Copied(ev.argumentList), HistoryPiece(result));
      return ApplyResult([this, target, history, lines = std::move(lines),
                          result = std::move(result), line = std::move(line), compact = s.word.aa] {
        for (const QString& shown : lines) LogMemo->appendPlainText(shown);
        WriteResult(target, result, line, history, compact);
      });
    } catch (const StoppedError&) {
      throw;
    } catch (...) {
      return ApplyResult([this, lines = std::move(lines), error = std::current_exception()] {
        for (const QString& line : lines) LogMemo->appendPlainText(line);
        std::rethrow_exception(error);
      });
    }
  });
}

// Before the settings are read. Whatever the files hold or lack, the start-up goes on: the
// library keeps what it could not read safe from the save at the end.
void TForm1::LoadFunctionLists() {
  const LoadReport report = functions.Load(paths.workingDir);
  FillFunctionList();
  for (std::size_t k = 0; k < report.messages.size(); ++k) {
    const QString text = QString::fromUtf8(report.messages[k]);
    if (k < report.fileErrors) {
      platform_.ShowError(text);
    } else {
      platform_.MessageBox(text, QStringLiteral("Trel kalkulator"), Platform::Buttons::Ok);
    }
  }
}

}  // namespace trel
