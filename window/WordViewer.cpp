/*
 * WordLines is a scroll area that paints an operand field's text in rows whose letter count is a
 * multiple of ten, with each row's 1-based starting position in a shaded gutter and one span
 * highlighted. WordViewer is a window around it with a find box, a position spin box and a status
 * line. SetField hooks the field's Changed signal, so any edit of the field lays the rows out anew
 * and repaints. Finding text and choosing a position both end in Mark, which clamps the span to
 * the word and scrolls it into view, and then in ShowStatus, which reports the length and the
 * mark. Until ShowWord gives the viewer a field, Word is null, so nothing is drawn or found.
 */
#include "window/WordViewer.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

#include "engine/measures.h"
#include "window/OperandField.h"
#include "window/Translation.h"
#include "window/cp1250.h"

namespace trel {
namespace {

// Pixel gap around the gutter and at the right edge; paintEvent leaves half of it unshaded between
// the gutter and the letters.
constexpr int kMargin = 6;

}  // namespace

WordLines::WordLines(QWidget* parent) : QAbstractScrollArea(parent) {
  setObjectName(QStringLiteral("WordLines"));
  setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setAccessibleName(tr("Slova riječi"));
}

void WordLines::SetField(OperandField* field) {
  // Drops only the old field's connections to this widget, so edits to a field no longer shown
  // stop repainting it.
  if (field_) disconnect(field_, nullptr, this, nullptr);
  field_ = field;
  if (field_) {
    connect(field_, &OperandField::Changed, this, [this] {
      Relayout();
      viewport()->update();
    });
  }
  // The old mark counted positions in the old word, so it is cleared.
  markStart_ = 0;
  markLength_ = 0;
  Relayout();
  viewport()->update();
}

// Points at the field's own text rather than a copy; null while no field is set.
const std::string* WordLines::Word() const {
  return field_ ? &field_->Text() : nullptr;
}

std::size_t WordLines::Length() const {
  const std::string* word = Word();
  return word ? word->size() : 0;
}

int WordLines::GutterWidth() const {
  // Room for nine digits of a position plus a margin on each side.
  return fontMetrics().horizontalAdvance(QStringLiteral("000000000")) + 2 * kMargin;
}

// At least one, so a viewport shorter than a line still pages by one line.
int WordLines::VisibleLines() const {
  return std::max(1, viewport()->height() / fontMetrics().lineSpacing());
}

void WordLines::Relayout() {
  // The fixed-width font lets the width of 'm' stand for every letter; the floor of 1 keeps the
  // division below defined.
  const int letterWidth = std::max(1, fontMetrics().horizontalAdvance(QLatin1Char('m')));
  const int room = viewport()->width() - GutterWidth() - kMargin;
  // Rounds down to a multiple of ten, at least ten: 500 px of room at 8 px a letter gives 62, kept
  // as 60, so rows start at positions 1, 61, 121 and so on.
  perLine_ = std::max<std::size_t>(
      10, static_cast<std::size_t>(std::max(room / letterWidth, 0)) / 10 * 10);
  // Rows round up and are capped at int for the scroll bar, whose top value leaves the last page
  // full: 1000 letters at 60 a row make 17 rows, and with 10 visible the top value is 7.
  const std::size_t lines = (Length() + perLine_ - 1) / perLine_;
  const auto last = static_cast<int>(
      std::min<std::size_t>(lines, static_cast<std::size_t>(std::numeric_limits<int>::max())));
  verticalScrollBar()->setRange(0, std::max(0, last - VisibleLines()));
  verticalScrollBar()->setPageStep(VisibleLines());
}

void WordLines::resizeEvent(QResizeEvent* event) {
  // Read before the relayout changes perLine_, so the same letter stays in the top row: letter 120
  // at 60 a row, then 40 a row, gives row 3.
  const std::size_t first = FirstShownLetter();
  QAbstractScrollArea::resizeEvent(event);
  Relayout();
  verticalScrollBar()->setValue(static_cast<int>(first / perLine_));
}

std::size_t WordLines::FirstShownLetter() const {
  return static_cast<std::size_t>(verticalScrollBar()->value()) * perLine_;
}

void WordLines::Mark(std::size_t start, std::size_t length) {
  // Start is clamped to the length and the length to what follows, so Length() - markStart_ cannot
  // wrap; an empty word gets an empty mark.
  markStart_ = std::min(start, Length());
  markLength_ = std::min(length, Length() - markStart_);
  // The marked line a third of the way down, so that what comes before it shows too.
  const auto line = static_cast<int>(markStart_ / perLine_);
  verticalScrollBar()->setValue(std::max(0, line - VisibleLines() / 3));
  viewport()->update();
}

void WordLines::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  const std::string* word = Word();
  // With no field the viewport is left blank.
  if (!word) return;
  const QFontMetrics metrics = fontMetrics();
  const int lineHeight = metrics.lineSpacing();
  const int letterWidth = metrics.horizontalAdvance(QLatin1Char('m'));
  const int gutter = GutterWidth();
  painter.fillRect(0, 0, gutter - kMargin / 2, viewport()->height(),
                   palette().color(QPalette::AlternateBase));
  const std::size_t size = word->size();
  std::size_t start = FirstShownLetter();
  // Rows run from the first shown letter until the viewport's bottom or the word's end, whichever
  // comes first.
  for (int y = 0; y < viewport()->height() && start < size; y += lineHeight, start += perLine_) {
    const std::size_t count = std::min(perLine_, size - start);
    const std::size_t markEnd = markStart_ + markLength_;
    // Only the part of the mark inside this row is filled: a mark of 10 from 55 at 60 a row fills
    // columns 55 to 59 here and 0 to 4 in the next row.
    if (markLength_ > 0 && markStart_ < start + count && markEnd > start) {
      const std::size_t from = std::max(markStart_, start) - start;
      const std::size_t to = std::min(markEnd, start + count) - start;
      painter.fillRect(gutter + static_cast<int>(from) * letterWidth, y,
                       static_cast<int>(to - from) * letterWidth, lineHeight,
                       palette().color(QPalette::Highlight));
    }
    painter.setPen(palette().color(QPalette::PlaceholderText));
    painter.drawText(QRect(0, y, gutter - kMargin, lineHeight), Qt::AlignRight | Qt::AlignVCenter,
                     QString::number(start + 1));
    painter.setPen(palette().color(QPalette::Text));
    // CP1250 is one byte per letter, so a byte offset is also a column and matches the highlight.
    painter.drawText(gutter, y + metrics.ascent(),
                     FromCp1250(std::string_view(*word).substr(start, count)));
  }
}

WordViewer::WordViewer(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("WordViewer"));
  resize(820, 520);
  auto* layout = new QVBoxLayout(this);
  auto* bar = new QHBoxLayout;
  auto* findLabel = new QLabel(tr("&Traži:"), this);
  find_ = new QLineEdit(this);
  find_->setObjectName(QStringLiteral("FindBox"));
  find_->setAccessibleName(tr("Traženi tekst"));
  findLabel->setBuddy(find_);
  auto* next = new QPushButton(tr("&Nađi sljedeće"), this);
  next->setObjectName(QStringLiteral("FindNext"));
  auto* positionLabel = new QLabel(tr("&Pozicija:"), this);
  position_ = new QSpinBox(this);
  position_->setObjectName(QStringLiteral("PositionBox"));
  position_->setAccessibleName(tr("Pozicija slova"));
  position_->setRange(1, 1);
  // valueChanged fires only when an edit is committed, not on each keystroke, so typing a number
  // does not jump through partial positions.
  position_->setKeyboardTracking(false);
  positionLabel->setBuddy(position_);
  for (QWidget* part :
       std::initializer_list<QWidget*>{findLabel, find_, next, positionLabel, position_}) {
    bar->addWidget(part);
  }
  layout->addLayout(bar);
  lines_ = new WordLines(this);
  layout->addWidget(lines_, 1);
  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("ViewerStatus"));
  layout->addWidget(status_);

  // Return, the button and the FindNext shortcut all search onward from the current mark.
  const auto findNext = [this] { Find(find_->text()); };
  connect(find_, &QLineEdit::returnPressed, this, findNext);
  connect(next, &QPushButton::clicked, this, findNext);
  auto* again = new QShortcut(QKeySequence::FindNext, this);
  connect(again, &QShortcut::activated, this, findNext);
  connect(position_, &QSpinBox::valueChanged, this, [this](int p) {
    // The spin box counts from 1 and Mark from 0; a chosen position marks one letter.
    lines_->Mark(static_cast<std::size_t>(p - 1), 1);
    ShowStatus();
  });
  auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(close, &QShortcut::activated, this, &QWidget::close);
}

void WordViewer::ShowWord(OperandField* field, int number, std::size_t position) {
  number_ = number;
  setWindowTitle(tr("Pregled riječi: operand %1").arg(number));
  lines_->SetField(field);
  field_ = field;
  // Forces ShowStatus to count the new field's expanded length.
  fullLength_ = -1;
  const std::size_t length = lines_->Length();
  // The spin box holds an int, and its top is at least 1 so an empty word still has a valid range.
  const int last = static_cast<int>(
      std::min<std::size_t>(std::max<std::size_t>(length, 1), std::numeric_limits<int>::max()));
  // Keeps setValue from reaching the valueChanged handler for the rest of this method; the mark is
  // set directly below instead.
  QSignalBlocker quiet(position_);
  position_->setRange(1, last);
  // Clamped to the last letter: position 500 in a 100-letter word marks index 99, shown as 100.
  const std::size_t at = std::min(position, length > 0 ? length - 1 : 0);
  position_->setValue(static_cast<int>(at + 1));
  lines_->Mark(at, length > 0 ? 1 : 0);
  ShowStatus();
}

bool WordViewer::Find(const QString& text) {
  const std::string* word = lines_->Word();
  if (!word || text.isEmpty()) return false;
  const std::string needle = ToCp1250(text);
  // Starts one past the current mark's start, so repeating the search moves on even over
  // overlapping matches; with no mark it starts at 0.
  const std::size_t from = lines_->MarkLength() > 0 ? lines_->MarkStart() + 1 : 0;
  std::size_t at = word->find(needle, std::min(from, word->size()));
  // Wraps to the beginning when nothing follows.
  if (at == std::string::npos) at = word->find(needle);
  if (at == std::string::npos) {
    // A failed search leaves the mark and the position as they were.
    status_->setText(tr("„%1” nije pronađeno.").arg(text));
    return false;
  }
  lines_->Mark(at, needle.size());
  // Blocked so the handler does not replace a mark of the needle's length with a one-letter mark.
  QSignalBlocker quiet(position_);
  position_->setValue(static_cast<int>(at + 1));
  ShowStatus();
  return true;
}

namespace {

QString Translated(const char* text) {
  return QCoreApplication::translate("trel::WordViewer", text);
}

// Croatian counts: 1, 21, 101 ... slovo; every other count slova. English has one form for 1.
QString Letters(std::size_t n) {
  // English is singular only at 1; Croatian when the last digit is 1 but the last two are not 11:
  // 21 gives slovo, 11 and 111 give slova.
  const bool one = CurrentLanguage() == Language::English ? n == 1 : n % 10 == 1 && n % 100 != 11;
  return (one ? Translated(QT_TRANSLATE_NOOP("trel::WordViewer", "%1 slovo"))
              : Translated(QT_TRANSLATE_NOOP("trel::WordViewer", "%1 slova")))
      .arg(n);
}

// 1, 21 ... znak; 2 to 4, 22 to 24 ... znaka; the rest, 11 to 14 too, znakova.
QString Characters(std::size_t n) {
  // For example 3 and 22 give znaka, 12 and 5 give znakova.
  const std::size_t last = n % 10;
  const std::size_t lastTwo = n % 100;
  const bool english = CurrentLanguage() == Language::English;
  if (english ? n == 1 : last == 1 && lastTwo != 11) {
    return Translated(QT_TRANSLATE_NOOP("trel::WordViewer", "%1 znak")).arg(n);
  }
  if (!english && last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14)) {
    return Translated(QT_TRANSLATE_NOOP("trel::WordViewer", "%1 znaka")).arg(n);
  }
  return Translated(QT_TRANSLATE_NOOP("trel::WordViewer", "%1 znakova")).arg(n);
}

}  // namespace

// The length is the word's, as N counts it; in compact notation the field holds fewer
// characters, and positions count those, so both are given when they differ.
void WordViewer::ShowStatus() {
  const std::size_t shown = lines_->Length();
  // Counted again only after a reset or a new version of the field, so a change of mark reuses the
  // last count.
  if (field_ && (fullLength_ < 0 || countedVersion_ != field_->Version())) {
    countedVersion_ = field_->Version();
    fullLength_ = ExpandedLength(field_->Text());
  }
  // Without a field fullLength_ stays -1 and the shown length stands for the full one.
  const auto full = fullLength_ < 0 ? shown : static_cast<std::size_t>(fullLength_);
  QString length = tr("Duljina %1").arg(Letters(full));
  if (full != shown) length += tr(" (%1 u zapisu aa=A)").arg(Characters(shown));
  status_->setText(tr("%1; označeno od pozicije %2, %3.")
                       .arg(length)
                       .arg(lines_->MarkStart() + 1)
                       .arg(Letters(lines_->MarkLength())));
}

}  // namespace trel
