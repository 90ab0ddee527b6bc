// The main window's share of long words: the measures of a long operand computed on the worker,
// the copy and paste keys and the context menu of the operand fields, which act on the whole
// word, and the viewer that shows any part of it.
#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <functional>
#include <memory>
#include <utility>

#include "functions/measure_list.h"
#include "window/OperandField.h"
#include "window/Unit1.h"
#include "window/WordPicture.h"
#include "window/WordViewer.h"
#include "window/cp1250.h"
#include "window/measure_worker.h"

namespace trel {
namespace {

// Passes the events of one control to a handler of the window.
class EventHook final : public QObject {
 public:
  EventHook(QObject* parent, std::function<bool(QEvent*)> handler)
      : QObject(parent), handler_(std::move(handler)) {}

 protected:
  bool eventFilter(QObject*, QEvent* event) override { return handler_(event); }

 private:
  std::function<bool(QEvent*)> handler_;
};

bool SameSettings(const WordSettings& a, const WordSettings& b) {
  return a.alfa == b.alfa && a.omega == b.omega && a.aa == b.aa;
}

// A measure box's text changes only when the value does, so that its change handler (the parity
// colour) runs only then.
void SetMeasureBox(QLineEdit* box, const QString& text) {
  if (box->text() != text) box->setText(text);
}

QLineEdit* MeasureBox(const OperandSlot& slot, int panelPlace) {
  const auto column = static_cast<std::size_t>(panelPlace % 3);
  return panelPlace < 3 ? slot.above[column] : slot.below[column];
}

// The item of a field's standard context menu that does what `key` does: its text ends with the
// key's name.
bool IsItemOf(const QAction* item, QKeySequence::StandardKey key) {
  const QString shortcut = item->text().section(QLatin1Char('\t'), 1);
  return !shortcut.isEmpty() && shortcut == QKeySequence(key).toString(QKeySequence::NativeText);
}

}  // namespace

void TForm1::BuildOperandFields() {
  measureWorker_ = new MeasureWorker(
      [this](int slot, std::uint64_t version, const MeasureWorker::Values& values) {
        Guarded(
            [&] { MeasuresArrived(slot, version, values.texts, values.computed, values.error); });
      },
      this);
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    const int slot = static_cast<int>(i);
    // The combo box hands its keys to its field directly, past the field's filters.
    auto* hook = new EventHook(this, [this, slot](QEvent* e) {
      bool handled = false;
      Guarded([&] { handled = FilterFieldEvent(slot, e); });
      return handled;
    });
    slots_[i].Combo->installEventFilter(hook);
    slots_[i].Combo->lineEdit()->installEventFilter(hook);
  }

  // Beside "Slika riječi", the other view of the active operand's word.
  Pregledrijei1 = new QAction(tr("Pregled riječi"), Program1);
  Pregledrijei1->setObjectName(QStringLiteral("Pregledrijei1"));
  Pregledrijei1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
  Pregledrijei1->setShortcutContext(Qt::WindowShortcut);
  Pregledrijei1->setStatusTip(tr("Pokaži cijelu riječ aktivnog operanda u recima"));
  const QList<QAction*> items = Program1->actions();
  const qsizetype picture = items.indexOf(picture_->toggleViewAction());
  Program1->insertAction(picture >= 0 && picture + 1 < items.size() ? items[picture + 1] : nullptr,
                         Pregledrijei1);
  connect(Pregledrijei1, &QAction::triggered, this,
          [this] { Guarded([&] { Pregledrijei1Click(); }); });
}

OperandField& TForm1::Field(const QComboBox* combo) const {
  for (const OperandSlot& slot : slots_) {
    if (slot.Combo == combo) return *slot.Field;
  }
  throw std::logic_error("not an operand slot");
}

// Short words are measured at once, as ever. A long one is measured on a worker, once per change
// of the word or the alphabet; the boxes show "…" until its values arrive.
void TForm1::RefreshMeasures() {
  const WordSettings ws = CurrentWordSettings();
  std::array<bool, 3> now{};
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    now[i] = slots_[i].Field->Text().size() <= OperandField::kWholeWordLength;
  }
  for (const MeasureInfo& measure : Measures()) {
    for (std::size_t i = 0; i < slots_.size(); ++i) {
      if (!now[i]) continue;
      SetMeasureBox(MeasureBox(slots_[i], measure.panelPlace),
                    FromCp1250(measure.text(slots_[i].Field->Text(), ws)));
    }
  }
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    OperandSlot& slot = slots_[i];
    if (now[i]) {
      slot.measuredFor.reset();
      continue;
    }
    const std::uint64_t version = slot.Field->Version();
    if (slot.measuredFor && SameSettings(*slot.measuredFor, ws) &&
        slot.measuredVersion == version) {
      continue;
    }
    slot.measuredVersion = version;
    slot.measuredFor = ws;
    for (const MeasureInfo& measure : Measures()) {
      SetMeasureBox(MeasureBox(slot, measure.panelPlace), tr("…"));
    }
    // A busy worker asks again when it is done, for the word as it is then.
    const int index = static_cast<int>(i);
    if (measureWorker_ && !measureWorker_->Busy(index)) {
      measureWorker_->Start(index, version, slot.Field->Shared(), ws);
    }
  }
}

void TForm1::MeasuresArrived(int slot, std::uint64_t version,
                             const std::array<std::string, 6>& texts, std::size_t computed,
                             const std::string& error) {
  OperandSlot& s = slots_[static_cast<std::size_t>(slot)];
  if (!s.measuredFor || !SameSettings(*s.measuredFor, CurrentWordSettings()) ||
      s.Field->Version() != version) {
    // The word or the alphabet changed meanwhile: measured anew, as it is now.
    s.measuredFor.reset();
    RefreshMeasures();
    return;
  }
  const auto measures = Measures();
  for (std::size_t k = 0; k < computed; ++k) {
    SetMeasureBox(MeasureBox(s, measures[k].panelPlace), FromCp1250(texts[k]));
  }
  if (!error.empty()) platform_.ShowError(QString::fromUtf8(error));
}

// The field's own copy and paste would pass a long word through the field: these keys act on the
// word. A short word keeps the field's own copy, cut and undo.
bool TForm1::FilterFieldEvent(int slot, QEvent* event) {
  OperandField& field = *slots_[static_cast<std::size_t>(slot)].Field;
  QComboBox* combo = slots_[static_cast<std::size_t>(slot)].Combo;
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->matches(QKeySequence::Paste)) {
      PasteIntoField(field);
      return true;
    }
    if (!field.Shortened()) return false;
    if (key->matches(QKeySequence::Copy)) {
      CopyFromField(field);
      return true;
    }
    if (key->matches(QKeySequence::Cut)) {
      CopyFromField(field);
      field.Insert({});
      return true;
    }
    return false;
  }
  if (event->type() != QEvent::ContextMenu) return false;
  const std::unique_ptr<QMenu> menu(field.Edit()->createStandardContextMenu());
  const auto items = menu->actions();
  for (QAction* item : items) {
    std::function<void()> action;
    if (IsItemOf(item, QKeySequence::Paste)) {
      action = [this, &field] { PasteIntoField(field); };
    } else if (field.Shortened() && IsItemOf(item, QKeySequence::Copy)) {
      action = [this, &field] { CopyFromField(field); };
    } else if (field.Shortened() && IsItemOf(item, QKeySequence::Cut)) {
      action = [this, &field] {
        CopyFromField(field);
        field.Insert({});
      };
    } else if (field.Shortened() &&
               (IsItemOf(item, QKeySequence::Undo) || IsItemOf(item, QKeySequence::Redo))) {
      item->setEnabled(false);
    }
    if (!action) continue;
    disconnect(item, &QAction::triggered, nullptr, nullptr);
    connect(item, &QAction::triggered, this, [this, action] { Guarded(action); });
  }
  menu->addSeparator();
  QAction* view = menu->addAction(tr("Pregled riječi"));
  connect(view, &QAction::triggered, this,
          [this, combo, &field] { Guarded([&] { OpenWordViewer(combo, field.Caret()); }); });
  menu->exec(static_cast<QContextMenuEvent*>(event)->globalPos());
  return true;
}

void TForm1::CopyFromField(OperandField& field) {
  const auto [from, to] = field.Selection();
  if (from != to) platform_.SetClipboardWord(field.SelectedView());
}

void TForm1::PasteIntoField(OperandField& field) {
  Word text = platform_.PasteKeyWord(&OperandField::Room);
  if (text.empty()) return;
  field.Insert(std::move(text));
}

void TForm1::Pregledrijei1Click() {
  OpenWordViewer(ActiveOperand(), Field(ActiveOperand()).Caret());
}

void TForm1::OpenWordViewer(const QComboBox* combo, std::size_t position) {
  if (!viewer_) viewer_ = new WordViewer(this);
  int number = 1;
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    if (slots_[i].Combo == combo) number = static_cast<int>(i) + 1;
  }
  viewer_->ShowWord(&Field(combo), number, position);
  viewer_->show();
  viewer_->raise();
  viewer_->activateWindow();
}

}  // namespace trel
