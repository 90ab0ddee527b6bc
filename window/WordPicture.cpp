/*
 * Draws a word as a picture of its letter values by position. Removable windows are shaded,
 * equal-letter pairs are joined by arcs, the first-to-last span is bracketed, and a running sum
 * can be laid over it. LayoutPicture maps 1-based positions to at most one column per pixel,
 * BuildWordPictureModel reduces the word to one summary per column, and DrawWordPicture paints
 * that model. The WordPicture widget keeps the word and its model and rebuilds the model whenever
 * the width changes the column count. Words longer than kBuiltAtOnce are expanded and summarised
 * on a worker thread, and a generation counter drops results for a word that has since been
 * replaced. WordPicturePanel docks the widget with a running-sum switch and an info line, and it
 * holds back new words while a build runs.
 */
#include "window/WordPicture.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <utility>

#include "window/Translation.h"
#include "window/cp1250.h"

namespace trel {
namespace {

QString Title() {
  return WordPicture::tr("Slika riječi");
}

// Colours of the picture; the running sum is the one drawn in the second colour.
const QColor kBackground(255, 255, 255);
const QColor kGrid(228, 228, 232);
const QColor kAxisText(90, 90, 100);
const QColor kLetters(25, 60, 150);
const QColor kWindowShade(70, 170, 70);
const QColor kFirstWindow(20, 110, 20);
const QColor kPairs(150, 60, 170);
const QColor kEndSpan(120, 120, 120);
const QColor kSum(225, 115, 0);

// One column in three at most carries an arc of its own; more would be a blur.
std::size_t MaxDrawnPairs(std::size_t columns) {
  // The floor of 8 keeps arcs on narrow pictures: 600 columns allow 200 arcs, while 12 columns
  // still allow 8.
  return std::max<std::size_t>(columns / 3, 8);
}

QString LetterString(char c) {
  // One byte is decoded as CP1250, so the axis, tooltip and description show the same letter the
  // word holds.
  return FromCp1250(std::string_view(&c, 1));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Layout

double PictureLayout::ColumnLeft(std::size_t column) const {
  // The plot is cut into equal bands. With left 20, width 600 and 300 columns, column 10 starts at
  // 20 + 10·2 = 40.
  return plot.left() + static_cast<double>(column) * plot.width() / static_cast<double>(columns);
}

double PictureLayout::ColumnCentre(std::size_t column) const {
  return plot.left() +
         (static_cast<double>(column) + 0.5) * plot.width() / static_cast<double>(columns);
}

std::size_t PictureLayout::ColumnOf(std::size_t p) const {
  // Positions are 1-based and p must not be 0. With length 1000 and 250 columns, positions 1 to 4
  // fall in column 0 and position 5 in column 1.
  return (p - 1) * columns / length;
}

double PictureLayout::LetterX(std::size_t p) const {
  return ColumnCentre(ColumnOf(p));
}

// Inverse of ColumnOf, and 0 means no letter. With plot left 20, width 600 and length 1000, x =
// 320 gives share 0.5, then floor(500) + 1 = 501; the clamp keeps the plot's edges inside
// 1..length.
std::size_t PictureLayout::PositionAt(double x) const {
  if (length == 0) return 0;
  const double share = (x - plot.left()) / plot.width();
  const double p = std::floor(share * static_cast<double>(length)) + 1;
  return static_cast<std::size_t>(std::clamp(p, 1.0, static_cast<double>(length)));
}

// Space is reserved around the plot: a "W" width plus 12 on the left for the axis letters, 16 on
// the right for the end bracket, one text line plus 10 above for the headline and window mark, and
// one line below for the foot. Width and height never drop below 1.
PictureLayout LayoutPicture(const QFontMetrics& metrics, const QRect& area, std::size_t length) {
  const int text = metrics.height();
  const int left = metrics.horizontalAdvance(QStringLiteral("W")) + 12;
  const int right = 16;  // the end span's bracket
  PictureLayout layout;
  layout.plot =
      QRectF(area.left() + left, area.top() + text + 10, std::max(1, area.width() - left - right),
             std::max(1, area.height() - 2 * text - 16));
  layout.length = length;
  // Columns never outnumber whole pixels: 5000 letters on 700 px give 700 columns, and 40 letters
  // give 40. A length of 0 gives 0 columns, and std::size_t's maximum, as PixelColumns passes,
  // gives the pixel count.
  const auto pixels = static_cast<std::size_t>(std::max(1.0, std::floor(layout.plot.width())));
  layout.columns = std::min(length, pixels);
  return layout;
}

// ---------------------------------------------------------------------------------------------
// Drawing

namespace {

// Long paths are stroked one pixel wide: the raster engine then draws them line by line, while
// a wider pen outlines the whole zigzag first, which takes seconds for a few thousand letters.
QPen ThinPen(const QColor& colour) {
  return QPen(colour, 1);
}

// Value axis from `low` to `high`, each value in the middle of its band.
struct Scale {
  double low, high, top, height;
  // Half a unit is added on each side, so each integer value sits in the middle of its band. For
  // values 0..3 on a height of 100, each band is 25 high, and Y(3) = top + 0.5/4·100 = top + 12.5.
  Scale(double lo, double hi, const QRectF& plot) : top(plot.top()), height(plot.height()) {
    low = lo - 0.5;
    high = hi + 0.5;
  }
  // Screen y grows downwards, so a higher value is drawn higher.
  double Y(double v) const { return top + (high - v) / (high - low) * height; }
};

// A column summary as one stroke: in from the previous column's last value, across its
// lowest and highest, out at its last. While there is a letter per column it is the polyline
// through the letters.
template <typename First, typename Low, typename High, typename Last>
QPainterPath ColumnPath(const PictureLayout& layout, std::size_t count, const Scale& scale,
                        First first, Low low, High high, Last last) {
  // The accessors let the same routine trace both the letters and the running sum. Each column
  // adds a vertical stroke at its centre, joined to the previous column's last value.
  QPainterPath path;
  for (std::size_t b = 0; b < count; ++b) {
    const double x = layout.ColumnCentre(b);
    const double yFirst = scale.Y(static_cast<double>(first(b)));
    if (b == 0) {
      path.moveTo(x, yFirst);
    } else {
      path.lineTo(x, yFirst);
    }
    const auto lo = low(b), hi = high(b);
    // A column whose values are all equal adds no extra vertical segments, so a single-letter
    // column is just a point of the polyline.
    if (lo != hi) {
      path.lineTo(x, scale.Y(static_cast<double>(lo)));
      path.lineTo(x, scale.Y(static_cast<double>(hi)));
    }
    path.lineTo(x, scale.Y(static_cast<double>(last(b))));
  }
  return path;
}

void DrawAxis(QPainter& painter, const PictureLayout& layout, const WordPictureModel& m,
              const Scale& scale) {
  const QFontMetrics metrics = painter.fontMetrics();
  // Labels are spaced so they never overlap. With a plot 200 high, 26 values (bands about 7.7
  // high) and text 16 high, every = ceil(2.08) = 3, so every third value gets a line and a label.
  const int count = m.alphabetHigh - m.alphabetLow + 1;
  const double band = layout.plot.height() / count;
  const int every = std::max(1, static_cast<int>(std::ceil(metrics.height() / band)));
  painter.setPen(QPen(kGrid, 1));
  for (int v = m.alphabetLow; v <= m.alphabetHigh; v += every) {
    const double y = scale.Y(v);
    painter.drawLine(QPointF(layout.plot.left(), y), QPointF(layout.plot.right(), y));
  }
  painter.setPen(kAxisText);
  for (int v = m.alphabetLow; v <= m.alphabetHigh; v += every) {
    const double y = scale.Y(v);
    // The label box spans from the widget's left edge to 4 px short of the plot, is right-aligned
    // and is centred on the value's line.
    const QRectF label(0, y - metrics.height() / 2.0, layout.plot.left() - 4, metrics.height());
    painter.drawText(label, Qt::AlignRight | Qt::AlignVCenter, LetterString(static_cast<char>(v)));
  }
}

void DrawWindows(QPainter& painter, const PictureLayout& layout, const WordPictureModel& m) {
  // One pixel per column, stretched over the plot in one call: the deeper the shade, the more of
  // the column's letters lie inside a removable window. A fill per column would cost a fill
  // call per pixel of width.
  QImage strip(static_cast<int>(m.columns.size()), 1, QImage::Format_ARGB32_Premultiplied);
  // Alpha is 0 for a column with no window letters and otherwise 35 plus up to 60. For 3 of 4
  // letters it is 35 + 45 = 80. The 64-bit product keeps 60·windowLetters from overflowing on wide
  // columns.
  auto* pixels = reinterpret_cast<QRgb*>(strip.scanLine(0));
  for (std::size_t b = 0; b < m.columns.size(); ++b) {
    const PictureColumn& c = m.columns[b];
    const int alpha = c.windowLetters == 0
                          ? 0
                          : 35 + static_cast<int>(60 * std::uint64_t{c.windowLetters} / c.letters);
    pixels[b] =
        qPremultiply(qRgba(kWindowShade.red(), kWindowShade.green(), kWindowShade.blue(), alpha));
  }
  painter.save();
  // Without smoothing, each strip pixel stretches into a hard-edged band that matches its column
  // instead of blurring into its neighbours.
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.drawImage(layout.plot, strip);
  painter.restore();
  if (m.firstWindow == 0) return;
  // The window RemoveInnerPairs takes first: framed, with a mark above it.
  const double left = layout.ColumnLeft(layout.ColumnOf(m.firstWindow));
  const double right = layout.ColumnLeft(layout.ColumnOf(m.firstWindow + 3) + 1);
  painter.setPen(QPen(kFirstWindow, 1.5));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(QRectF(QPointF(left, layout.plot.top()), QPointF(right, layout.plot.bottom())));
  const double mid = (left + right) / 2;
  QPainterPath mark;
  // The mark is a downward triangle 10 px wide, drawn in the gap LayoutPicture leaves above the
  // plot.
  mark.moveTo(mid - 5, layout.plot.top() - 7);
  mark.lineTo(mid + 5, layout.plot.top() - 7);
  mark.lineTo(mid, layout.plot.top() - 1);
  mark.closeSubpath();
  painter.fillPath(mark, kFirstWindow);
}

void AddArc(QPainterPath& path, const PictureLayout& layout, const Scale& scale,
            const WordPictureModel::PairMark& mark) {
  // Both ends sit on the centres of the columns holding the pair's letters, at the pair's value.
  // The rise is half the span plus 4, capped at 45% of the plot's height.
  const double x1 = layout.LetterX(mark.pair.i), x2 = layout.LetterX(mark.pair.j);
  const double y = scale.Y(mark.value);
  double rise = std::min(0.45 * layout.plot.height(), 0.5 * (x2 - x1) + 4);
  // Above the letters, unless that leaves the picture.
  if (y - rise < layout.plot.top()) rise = -rise;
  const double control =
      y - rise * 4.0 / 3.0;  // a cubic through (x1, y) and (x2, y) peaking at rise
  path.moveTo(x1, y);
  path.cubicTo(x1, control, x2, control, x2, y);
}

void DrawPairs(QPainter& painter, const PictureLayout& layout, const WordPictureModel& m,
               const Scale& scale) {
  // When pairCount is 0, firstPair holds no pair, so no arc, not even the highlighted one, is
  // drawn.
  if (m.pairCount == 0) return;
  QPainterPath arcs;
  for (const auto& mark : m.pairs) AddArc(arcs, layout, scale, mark);
  QColor thin = kPairs;
  thin.setAlpha(120);
  painter.setBrush(Qt::NoBrush);
  // All the arcs form one path, stroked once with a thin, half-transparent pen, instead of one
  // stroke call per arc.
  painter.strokePath(arcs, ThinPen(thin));
  // The pair the reversal stage would turn first stands out, even among too many to draw.
  QPainterPath first;
  AddArc(first, layout, scale, {m.firstPair, m.firstPairValue});
  painter.strokePath(first, QPen(kPairs, 2));
}

void DrawEndSpan(QPainter& painter, const PictureLayout& layout, const WordPictureModel& m,
                 const Scale& scale) {
  // A dashed line runs from the first letter's level to the right margin, and the bracket spans
  // from there to the last letter's level; the bracket's height is the Δ in the headline.
  const double yFirst = scale.Y(m.columns.front().first);
  const double yLast = scale.Y(m.columns.back().last);
  const double x = layout.plot.right() + 8;
  QPen dashed(kEndSpan, 1, Qt::DashLine);
  painter.setPen(dashed);
  painter.drawLine(QPointF(layout.LetterX(1), yFirst), QPointF(x, yFirst));
  painter.setPen(QPen(kEndSpan, 1.5));
  painter.drawLine(QPointF(x, yFirst), QPointF(x, yLast));
  painter.drawLine(QPointF(x - 3, yFirst), QPointF(x + 3, yFirst));
  painter.drawLine(QPointF(x - 3, yLast), QPointF(x + 3, yLast));
}

void DrawRunningSum(QPainter& painter, const PictureLayout& layout, const WordPictureModel& m) {
  // The sum has a scale of its own over the same plot, so its height does not line up with the
  // letter axis; only the foot line gives its range.
  const Scale scale(static_cast<double>(m.sumLowest), static_cast<double>(m.sumHighest),
                    layout.plot);
  const auto& c = m.columns;
  const QPainterPath path = ColumnPath(
      layout, c.size(), scale, [&](std::size_t b) { return c[b].sumFirst; },
      [&](std::size_t b) { return c[b].sumLow; }, [&](std::size_t b) { return c[b].sumHigh; },
      [&](std::size_t b) { return c[b].sumLast; });
  painter.setBrush(Qt::NoBrush);
  painter.strokePath(path, ThinPen(kSum));
  // The sum's own scale, in the line below the picture.
  const QFontMetrics metrics = painter.fontMetrics();
  painter.setPen(kSum);
  const QRectF foot(layout.plot.left(), layout.plot.bottom() + 3, layout.plot.width(),
                    metrics.height());
  painter.drawText(foot, Qt::AlignHCenter | Qt::AlignTop,
                   WordPicture::tr("λ od %1 do %2").arg(m.sumLowest).arg(m.sumHighest));
}

QString Headline(const WordPictureModel& m, bool runningSum) {
  QString line =
      WordPicture::tr("duljina %1  ·  uklonjivih prozora: %2").arg(m.length).arg(m.windowCount);
  if (m.firstWindow != 0) line += WordPicture::tr(" (prvi na %1)").arg(m.firstWindow);
  line += WordPicture::tr("  ·  parova: %1").arg(m.pairCount);
  if (m.pairCount != 0) {
    line += WordPicture::tr(" (prvi %1–%2)").arg(m.firstPair.i).arg(m.firstPair.j);
  }
  // Δ is the last letter's value minus the first's, taken from the end columns. λ is the running
  // sum after the last column.
  line += QStringLiteral("  ·  Δ = %1").arg(m.columns.back().last - m.columns.front().first);
  if (runningSum) line += QStringLiteral("  ·  λ = %1").arg(m.columns.back().sumLast);
  return line;
}

}  // namespace

void DrawWordPicture(QPainter& painter, const QRect& area, const WordPictureModel& m,
                     const PictureOptions& options) {
  painter.save();
  painter.setClipRect(area);
  painter.fillRect(area, kBackground);
  painter.setRenderHint(QPainter::Antialiasing, true);
  const QFontMetrics metrics = painter.fontMetrics();
  const PictureLayout layout = LayoutPicture(metrics, area, m.length);
  // An empty word shows its note. A model built for another width shows only the background,
  // because a redraw without an up-to-date model would index columns that do not match. This check
  // also guarantees non-empty columns for the front() and back() calls below.
  if (m.length == 0 || m.columns.size() != layout.columns) {
    painter.setPen(kAxisText);
    painter.drawText(area, Qt::AlignCenter,
                     m.length == 0 ? WordPicture::tr("prazna riječ") : QString());
    painter.restore();
    return;
  }

  const Scale scale(m.alphabetLow, m.alphabetHigh, layout.plot);
  // Order matters: the window shade goes first so it lies under everything, then the grid, the
  // span, the letters, the arcs, the sum and finally the text.
  DrawWindows(painter, layout, m);
  DrawAxis(painter, layout, m, scale);
  DrawEndSpan(painter, layout, m, scale);

  const auto& c = m.columns;
  const QPainterPath letters = ColumnPath(
      layout, c.size(), scale, [&](std::size_t b) { return c[b].first; },
      [&](std::size_t b) { return c[b].low; }, [&](std::size_t b) { return c[b].high; },
      [&](std::size_t b) { return c[b].last; });
  painter.setBrush(Qt::NoBrush);
  // Summarised columns fill up to a band; lighter, so that what is drawn on it shows.
  QColor ink = kLetters;
  // Alpha 150 applies only when columns summarise several letters each.
  if (layout.columns != m.length) ink.setAlpha(150);
  painter.strokePath(letters, ThinPen(ink));
  // Few letters: each one a dot, so that equal neighbours still read as two letters.
  if (layout.columns == m.length && layout.plot.width() >= 8.0 * static_cast<double>(m.length)) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(kLetters);
    for (std::size_t b = 0; b < c.size(); ++b) {
      painter.drawEllipse(QPointF(layout.ColumnCentre(b), scale.Y(c[b].first)), 2.8, 2.8);
    }
  }
  DrawPairs(painter, layout, m, scale);
  if (options.runningSum) DrawRunningSum(painter, layout, m);

  painter.setPen(kAxisText);
  const QRectF head(layout.plot.left(), area.top() + 2, layout.plot.width(), metrics.height());
  painter.drawText(head, Qt::AlignLeft | Qt::AlignTop,
                   metrics.elidedText(Headline(m, options.runningSum), Qt::ElideRight,
                                      static_cast<int>(layout.plot.width())));
  const QRectF foot(layout.plot.left(), layout.plot.bottom() + 3, layout.plot.width(),
                    metrics.height());
  // The foot line labels the first and last positions at its two ends. The running sum's range is
  // centred on the same line.
  painter.drawText(foot, Qt::AlignLeft | Qt::AlignTop, QStringLiteral("1"));
  painter.drawText(foot, Qt::AlignRight | Qt::AlignTop, QString::number(m.length));
  painter.restore();
}

QString DescribeWordPicture(const WordPictureModel& m) {
  // This text serves as the widget's accessible description and as the panel's info line whenever
  // the mouse is not on a letter.
  if (m.length == 0) return WordPicture::tr("Prazna riječ.");
  QString text = WordPicture::tr(
                     "Riječ duljine %1; vrijednosti slova od %2 (%3) do %4 (%5); "
                     "uklonjivih prozora: %6")
                     .arg(m.length)
                     .arg(LetterString(m.lowestLetter))
                     .arg(m.lowest)
                     .arg(LetterString(m.highestLetter))
                     .arg(m.highest)
                     .arg(m.windowCount);
  if (m.firstWindow != 0) text += WordPicture::tr(", prvi na poziciji %1").arg(m.firstWindow);
  text += WordPicture::tr("; parova jednakih slova na neparnom razmaku: %1.").arg(m.pairCount);
  return text;
}

// ---------------------------------------------------------------------------------------------
// The widget

WordPicture::WordPicture(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("SlikaRijeci"));
  setAccessibleName(Title());
  // Every paint path fills the whole widget, so Qt can skip clearing it first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Tracking sends move events without a button held, which the tooltip and the Hovered signal
  // depend on.
  setMouseTracking(true);
  setCursor(Qt::CrossCursor);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  setAccessibleDescription(DescribeWordPicture(model_));
}

QSize WordPicture::sizeHint() const {
  return {640, 230};
}

QSize WordPicture::minimumSizeHint() const {
  return {200, 120};
}

WordPicture::~WordPicture() = default;

const Word& WordPicture::FullWord() const {
  // A static empty word stands in while no word is held, during a long build or after a problem,
  // so callers see size 0 instead of a null pointer.
  static const Word none;
  return full_ ? *full_ : none;
}

PictureLayout WordPicture::CurrentLayout() const {
  return LayoutPicture(fontMetrics(), rect(), FullWord().size());
}

std::size_t WordPicture::PixelColumns() const {
  // Passing the largest length makes min(length, pixels) return the pixel count. This gives the
  // column count for a long word before its expanded length is known.
  return LayoutPicture(fontMetrics(), rect(), std::numeric_limits<std::size_t>::max()).columns;
}

void WordPicture::Rebuild(std::size_t columns) {
  model_ = BuildWordPictureModel(FullWord(), settings_, columns, MaxDrawnPairs(columns));
}

namespace {

// The word in full notation; the operand itself when it holds no compact letter, so that a
// long word is not copied for nothing.
SharedWord FullNotation(SharedWord operand, const WordSettings& s) {
  // The word is expanded only when the setting asks for it and at least one compact letter exists;
  // otherwise the same shared pointer is returned.
  if (s.aa && std::any_of(operand->begin(), operand->end(), IsCompactLetter)) {
    return std::make_shared<const Word>(ExpandNotation(*operand));
  }
  return operand;
}

}  // namespace

void WordPicture::SetWord(SharedWord operand, const WordSettings& s) {
  // Each new word bumps the generation, so a worker's result for an older word is dropped when it
  // arrives.
  ++generation_;
  settings_ = s;
  problem_.clear();
  // The limit is checked on the operand as given, before expansion. A long word is cleared at
  // once, the placeholder shows, and both expansion and summary run on the thread.
  if (operand->size() > kBuiltAtOnce) {
    full_.reset();
    model_ = WordPictureModel{};
    problem_ = tr("Slika se crta…");
    setAccessibleDescription(problem_);
    update();
    StartBuild(nullptr, std::move(operand), PixelColumns());
    return;
  }
  try {
    // If expansion throws, the message becomes the picture's problem and no model is built.
    full_ = FullNotation(std::move(operand), s);
  } catch (const std::exception& e) {
    SetProblem(WindowMessage(QString::fromUtf8(e.what())));
    return;
  }
  // A short word is summarised here at the current width, on the window's thread.
  Rebuild(CurrentLayout().columns);
  setAccessibleDescription(DescribeWordPicture(model_));
  update();
}

void WordPicture::StartBuild(SharedWord full, SharedWord operand, std::size_t columns) {
  // One build at a time: the one running ends first (its word is then let go), and a change
  // meanwhile waits for it (see WordPicturePanel::ShowWord).
  if (build_.joinable()) build_.join();
  building_ = true;
  const std::uint64_t generation = generation_;
  const WordSettings s = settings_;
  // Generation, settings and column count are captured by value, and the words are moved in, so
  // the thread owns what it reads.
  build_ = std::jthread([this, generation, s, columns, full = std::move(full),
                         operand = std::move(operand)]() mutable {
    SharedWord word = std::move(full);
    WordPictureModel model;
    QString problem;
    try {
      // A null full word means a first build from the operand. A width change passes the already
      // expanded word instead, so it is not expanded again.
      if (!word) word = FullNotation(std::move(operand), s);
      model = BuildWordPictureModel(*word, s, columns, MaxDrawnPairs(columns));
    } catch (const std::exception& e) {
      word.reset();
      problem = WindowMessage(QString::fromUtf8(e.what()));
    }
    // The result is queued to the widget's thread. building_ is cleared every time, but the model
    // is installed only if no newer word arrived. Built is emitted either way, so the panel can
    // ask for a word it held back.
    QMetaObject::invokeMethod(
        this,
        [this, generation, word = std::move(word), model = std::move(model),
         problem = std::move(problem)]() mutable {
          building_ = false;
          if (generation == generation_) {
            full_ = std::move(word);
            model_ = std::move(model);
            problem_ = problem;
            setAccessibleDescription(problem_.isEmpty() ? DescribeWordPicture(model_) : problem_);
            update();
          }
          emit Built();
        },
        Qt::QueuedConnection);
  });
}

void WordPicture::SetProblem(const QString& message) {
  ++generation_;
  full_.reset();
  model_ = WordPictureModel{};
  problem_ = message;
  setAccessibleDescription(message);
  update();
}

void WordPicture::SetRunningSum(bool on) {
  options_.runningSum = on;
  update();
}

std::size_t WordPicture::PositionAt(QPoint point) const {
  // 0 means no letter: a problem is shown, no word is held, or the model belongs to another word
  // (its length differs), as during a pending build.
  if (!problem_.isEmpty() || FullWord().empty() || model_.length != FullWord().size()) return 0;
  const PictureLayout layout = CurrentLayout();
  if (point.x() < layout.plot.left() || point.x() > layout.plot.right()) return 0;
  return layout.PositionAt(point.x());
}

QString WordPicture::LetterText(std::size_t p) const {
  // p comes from PositionAt, which keeps it in 1..length, so p - 1 is a valid index.
  const char letter = FullWord()[p - 1];
  return tr("Pozicija %1: slovo %2, vrijednost %3")
      .arg(p)
      .arg(LetterString(letter))
      .arg(LetterValue(letter));
}

void WordPicture::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  try {
    if (problem_.isEmpty()) {
      // A resize changes the column count, so the model no longer matches. A short word is rebuilt
      // inline. A long word is rebuilt on the thread from full_ unless a build is already running,
      // and meanwhile the placeholder text is drawn.
      const std::size_t columns = CurrentLayout().columns;
      if (model_.columns.size() != columns) {
        if (FullWord().size() <= kBuiltAtOnce) {
          Rebuild(columns);
        } else if (!building_) {
          // A new width for a long word: summarised anew on the thread, from the same word.
          StartBuild(full_, nullptr, columns);
        }
      }
      if (model_.columns.size() == columns) {
        DrawWordPicture(painter, rect(), model_, options_);
        return;
      }
      painter.fillRect(rect(), kBackground);
      painter.setPen(kAxisText);
      painter.drawText(rect(), Qt::AlignCenter, tr("Slika se crta…"));
      return;
    }
  } catch (const std::exception& e) {
    // The message stays in problem_, so later paints show it until SetWord or SetProblem replaces
    // it.
    problem_ = WindowMessage(QString::fromUtf8(e.what()));
  }
  painter.fillRect(rect(), kBackground);
  painter.setPen(kAxisText);
  painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, problem_);
}

void WordPicture::mouseMoveEvent(QMouseEvent* event) {
  const std::size_t p = PositionAt(event->position().toPoint());
  // An empty Hovered text tells the panel to return to the description.
  if (p == 0) {
    QToolTip::hideText();
    emit Hovered(QString());
    return;
  }
  const QString text = LetterText(p);
  QToolTip::showText(event->globalPosition().toPoint(), text, this);
  emit Hovered(text);
}

void WordPicture::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // Only a left click on a letter emits, with the 1-based position.
  if (const std::size_t p = PositionAt(event->position().toPoint())) emit LetterClicked(p);
}

// Leaving the widget sends no move with position 0, so the description is restored here.
void WordPicture::leaveEvent(QEvent* /*event*/) {
  emit Hovered(QString());
}

// ---------------------------------------------------------------------------------------------
// The panel

WordPicturePanel::WordPicturePanel(QWidget* parent) : QDockWidget(Title(), parent) {
  setObjectName(QStringLiteral("SlikaRijeciPanel"));
  setAccessibleName(Title());
  auto* body = new QWidget(this);
  auto* rows = new QVBoxLayout(body);
  rows->setContentsMargins(4, 2, 4, 4);
  rows->setSpacing(3);
  picture_ = new WordPicture(body);
  rows->addWidget(picture_, 1);

  auto* line = new QHBoxLayout;
  sumBox_ = new QCheckBox(tr("Naizmjenični zbroj (λ)"), body);
  sumBox_->setObjectName(QStringLiteral("NaizmjenicniZbroj"));
  sumBox_->setChecked(true);
  // With click focus only, the switch is left out of the tab order.
  sumBox_->setFocusPolicy(Qt::ClickFocus);
  line->addWidget(sumBox_);
  info_ = new QLabel(body);
  info_->setObjectName(QStringLiteral("SlikaOpis"));
  info_->setAccessibleName(tr("Opis slike riječi"));
  // The line follows the mouse; its length must not widen the window.
  info_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  // A narrow window breaks the line between words, never inside one.
  info_->setWordWrap(true);
  line->addWidget(info_, 1);
  rows->addLayout(line);
  setWidget(body);

  connect(sumBox_, &QCheckBox::toggled, picture_, &WordPicture::SetRunningSum);
  // A letter's text replaces the info line while the mouse is on the picture, and an empty text
  // restores the description.
  connect(picture_, &WordPicture::Hovered, this, [this](const QString& text) {
    if (text.isEmpty()) {
      ShowDescription();
    } else {
      info_->setText(text);
    }
  });
  connect(picture_, &WordPicture::LetterClicked, this, &WordPicturePanel::LetterClicked);
  // After a build, the description is refreshed. If a word was held back meanwhile, WantsWord asks
  // the owner to call ShowWord again with the newest one.
  connect(picture_, &WordPicture::Built, this, [this] {
    ShowDescription();
    if (waiting_) {
      waiting_ = false;
      emit WantsWord();
    }
  });
  ShowDescription();
}

void WordPicturePanel::ShowWord(Source source, const WordSettings& s,
                                const std::function<SharedWord()>& text) {
  // The same source under the same alfa, omega and aa needs no rebuild, so the word is not fetched
  // again.
  if (shown_ && *shown_ == source && shownSettings_.alfa == s.alfa &&
      shownSettings_.omega == s.omega && shownSettings_.aa == s.aa) {
    return;
  }
  // Nothing is recorded except that a word is waiting, so the held-back source is not remembered
  // and the owner must supply it again on WantsWord.
  if (picture_->Building()) {
    // Each change would otherwise copy the long word once more; the newest is asked for when
    // the picture in hand is done.
    waiting_ = true;
    return;
  }
  shown_ = source;
  shownSettings_ = s;
  // text() runs only here, so the word is fetched only when it will really be drawn.
  picture_->SetWord(text(), s);
  ShowDescription();
}

void WordPicturePanel::ShowDescription() {
  info_->setText(picture_->accessibleDescription());
}

}  // namespace trel
