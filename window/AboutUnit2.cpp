#include "window/AboutUnit2.h"

#include <QFont>
#include <QFontMetrics>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <QScreen>
#include <QShowEvent>
#include <QToolButton>
#include <string>

#include "window/about_notes.h"

namespace trel {
namespace {

// The characters of a note's leading part: the date and the blanks after it, or the blanks that
// indent a continuation.
qsizetype LeadLength(const QString& note) {
  qsizetype k = 0;
  while (k < note.size() && note[k] == QLatin1Char(' ')) ++k;
  if (k > 0) return k;
  const qsizetype gap = note.indexOf(QStringLiteral("  "));
  if (gap < 0) return 0;
  k = gap;
  while (k < note.size() && note[k] == QLatin1Char(' ')) ++k;
  return k;
}

// Lays the note out in `width`, wrapped lines under its text; returns the height.
int LayOut(QTextLayout& layout, int width) {
  const int indent =
      QFontMetrics(layout.font()).horizontalAdvance(layout.text().left(LeadLength(layout.text())));
  QTextOption option;
  option.setWrapMode(QTextOption::WordWrap);
  layout.setTextOption(option);
  layout.beginLayout();
  qreal y = 0;
  for (bool first = true;; first = false) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    const int x = first || indent * 2 > width ? 0 : indent;
    line.setLineWidth(std::max(width - x, 1));
    line.setPosition(QPointF(x, y));
    y += line.height();
  }
  layout.endLayout();
  return static_cast<int>(std::ceil(y));
}

// A list item's text with the hanging indent of LayOut.
class NoteDelegate final : public QStyledItemDelegate {
 public:
  explicit NoteDelegate(QListWidget* list) : QStyledItemDelegate(list), list_(list) {}

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QTextLayout layout(index.data().toString(), option.font);
    const int width = TextWidth();
    return {width, LayOut(layout, width) + 2 * kMargin};
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyleOptionViewItem plain = option;
    initStyleOption(&plain, index);
    plain.text.clear();
    list_->style()->drawControl(QStyle::CE_ItemViewItem, &plain, painter, list_);
    QTextLayout layout(index.data().toString(), option.font);
    LayOut(layout, TextWidth());
    painter->save();
    painter->setPen(option.palette.color(option.state & QStyle::State_Selected
                                             ? QPalette::HighlightedText
                                             : QPalette::Text));
    layout.draw(painter, QPointF(option.rect.left() + kMargin, option.rect.top() + kMargin));
    painter->restore();
  }

 private:
  static constexpr int kMargin = 2;
  int TextWidth() const { return std::max(list_->viewport()->width() - 2 * kMargin, 1); }
  QListWidget* list_;
};

}  // namespace

std::vector<int> NoteLineStarts(const QString& note, const QFont& font, int width) {
  QTextLayout layout(note, font);
  LayOut(layout, width);
  std::vector<int> starts;
  for (int i = 0; i < layout.lineCount(); ++i) {
    starts.push_back(static_cast<int>(layout.lineAt(i).position().x()));
  }
  return starts;
}

// A caption with a close button only: the window neither resizes nor minimises.
TForm2::TForm2(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("Form2"));
  setWindowTitle(QStringLiteral("Q U O R /dev/history"));
  // Its client area is fixed: a tool window that cannot be resized.
  setFixedSize(388, 241);
  // Closing only hides it, and an open About window must not keep the program running once the
  // main window has gone.
  setAttribute(Qt::WA_QuitOnClose, false);
  QFont small = font();
  small.setPixelSize(11);
  setFont(small);

  ListBox1 = new QListWidget(this);
  ListBox1->setObjectName(QStringLiteral("ListBox1"));
  ListBox1->setGeometry(0, 0, 388, 209);
  // Qt's font matching picks another serif face where Times New Roman is not installed.
  QFont notes(QStringLiteral("Times New Roman"));
  notes.setStyleHint(QFont::Serif);
  notes.setPixelSize(13);
  ListBox1->setFont(notes);
  // A note longer than the list is wide wraps onto the next line rather than losing its end.
  ListBox1->setWordWrap(true);
  ListBox1->setTextElideMode(Qt::ElideNone);
  ListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ListBox1->setResizeMode(QListView::Adjust);
  ListBox1->setItemDelegate(new NoteDelegate(ListBox1));
  ListBox1->setAccessibleName(tr("Povijest programa"));
  for (const std::string_view note : kAboutNotes) {
    new QListWidgetItem(tr(std::string(note).c_str()), ListBox1);
  }

  SpeedButton1 = new QToolButton(this);
  SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
  SpeedButton1->setText(QStringLiteral("blah, blah, ..."));
  SpeedButton1->setAutoRaise(true);
  SpeedButton1->setGeometry(5, 212, 379, 25);
  SpeedButton1->setAccessibleName(tr("Zatvori povijest programa"));
  SpeedButton1->setAccessibleDescription(tr("Skriva prozor s poviješću programa"));
  connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
}

void TForm2::SpeedButton1Click() {
  hide();
}

void TForm2::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (placed_ || event->spontaneous()) return;
  placed_ = true;
  if (const QScreen* where = screen()) {
    QRect frame = frameGeometry();
    frame.moveCenter(where->availableGeometry().center());
    move(frame.topLeft());
  }
}

}  // namespace trel
