/*
 * Draws the window's small pictures in code instead of loading image files: the measure tiles and
 * their text symbols and translated meanings, a pad-and-pencil handle, the window icon and the
 * menu icons. Canvas gives a transparent pixmap sized in logical pixels at the screen's pixel
 * ratio, so every drawing below uses logical coordinates. The window icon is the exception: it
 * paints one 32-unit design, scaled onto each fixed pixel size. The menu pictures build on two
 * shared helpers, a sheet with a folded corner and ruled lines, and several pictures reuse one
 * another.
 */
#include "window/glyphs.h"

#include <QCoreApplication>
#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cmath>

namespace trel {
namespace {

// Pixmaps are drawn at the screen's pixel ratio so that they stay sharp on dense screens.
QPixmap Canvas(int width, int height) {
  // qGuiApp is null when no QGuiApplication exists, and the ratio then falls back to 1. At a ratio
  // of 1.5, Canvas(20, 20) holds 30 by 30 device pixels while the painter still draws from 0 to
  // 20.
  const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
  // Fractional ratios give fractional sizes, so these are rounded: at a ratio of 1.25, a width of
  // 18 becomes 22.5 and qRound makes it 23.
  QPixmap pixmap(qRound(width * ratio), qRound(height * ratio));
  pixmap.setDevicePixelRatio(ratio);
  // A new QPixmap has undefined contents, so it is cleared first; whatever no shape covers stays
  // see-through.
  pixmap.fill(Qt::transparent);
  return pixmap;
}

// setPixelSize takes whole pixels, so the size is rounded. The serif style hint lets font matching
// pick any serif face when none is called "serif".
QFont GlyphFont(qreal pixelSize, bool italic) {
  QFont font(QStringLiteral("serif"));
  font.setStyleHint(QFont::Serif);
  font.setPixelSize(qRound(pixelSize));
  font.setItalic(italic);
  font.setBold(true);
  return font;
}

}  // namespace

QPixmap MeasureGlyphPixmap(MeasureGlyph glyph) {
  QPixmap pixmap = Canvas(20, 20);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);

  painter.setPen(QColor(0x9a, 0xa8, 0xc0));
  painter.setBrush(QColor(0xf4, 0xf6, 0xfb));
  // The 0.5 offset centres the 1-pixel pen on pixel centres, so the border is sharp, and the width
  // of 19 keeps the stroke inside the 20-pixel canvas.
  painter.drawRoundedRect(QRectF(0.5, 0.5, 19, 19), 3, 3);

  QString letter;
  QString subscript;
  switch (glyph) {
    case MeasureGlyph::LambdaS:
      letter = QChar(0x03BB);
      subscript = QStringLiteral("s");
      break;
    case MeasureGlyph::LambdaP:
      letter = QChar(0x03BB);
      subscript = QStringLiteral("p");
      break;
    case MeasureGlyph::Lambda: letter = QChar(0x03BB); break;
    case MeasureGlyph::Delta: letter = QChar(0x0394); break;
    case MeasureGlyph::Xi: letter = QChar(0x039E); break;
    case MeasureGlyph::N: letter = QStringLiteral("N"); break;
  }

  painter.setPen(QColor(0x10, 0x20, 0x70));
  // The subscript is empty for Lambda, Delta, Xi and N. Those are drawn alone and centred, and
  // only Lambda among them is set in italic.
  if (subscript.isEmpty()) {
    painter.setFont(GlyphFont(14, glyph == MeasureGlyph::Lambda));
    painter.drawText(QRectF(0, 0, 20, 20), Qt::AlignCenter, letter);
  } else {
    painter.setFont(GlyphFont(13, true));
    // The letter stays in the left 12 by 17 box and the subscript sits in the box from x 10 to 20
    // and y 6 to 20. The two boxes overlap by 2 pixels, which keeps the subscript close to the
    // letter.
    painter.drawText(QRectF(0, 0, 12, 17), Qt::AlignCenter, letter);
    // An upright sans face at 11 pixels: its small letters stand about 6 pixels tall, which
    // still reads at the smallest scale; italic serif letters of that size blur into a dot.
    QFont small(QStringLiteral("sans-serif"));
    small.setStyleHint(QFont::SansSerif);
    small.setPixelSize(11);
    small.setBold(true);
    painter.setFont(small);
    painter.drawText(QRectF(10, 6, 10, 14), Qt::AlignCenter, subscript);
  }
  return pixmap;
}

// Gives the text form of each measure, with the same letters the tiles draw. The empty string
// after the switch is reached only for a value that is none of the enumerators.
QString MeasureSymbol(MeasureGlyph glyph) {
  switch (glyph) {
    case MeasureGlyph::LambdaS: return QStringLiteral("λs");
    case MeasureGlyph::LambdaP: return QStringLiteral("λp");
    case MeasureGlyph::Lambda: return QStringLiteral("λ");
    case MeasureGlyph::Delta: return QStringLiteral("Δ");
    case MeasureGlyph::Xi: return QStringLiteral("Ξ");
    case MeasureGlyph::N: return QStringLiteral("N");
  }
  return {};
}

// Gives the Croatian source text, looked up under the context "trel::Glyphs". When no translation
// is loaded, translate() returns that source text unchanged.
QString MeasureMeaning(MeasureGlyph glyph) {
  switch (glyph) {
    case MeasureGlyph::LambdaS:
      return QCoreApplication::translate("trel::Glyphs", "polovica razlike λ − Δ, (λ − Δ) / 2");
    case MeasureGlyph::LambdaP:
      return QCoreApplication::translate("trel::Glyphs", "polovica zbroja λ + Δ, (λ + Δ) / 2");
    case MeasureGlyph::Lambda:
      return QCoreApplication::translate(
          "trel::Glyphs",
          "naizmjenični zbroj: razmaci susjednih slova zbrojeni naizmjence s predznacima −, +, "
          "−, + …");
    case MeasureGlyph::Delta:
      return QCoreApplication::translate(
          "trel::Glyphs", "raspon krajeva: vrijednost zadnjeg slova minus vrijednost prvog");
    case MeasureGlyph::Xi:
      return QCoreApplication::translate(
          "trel::Glyphs",
          "klasa krajeva: dva znaka od A, B i C prema tome u kojoj su polovici abecede prvo "
          "i zadnje slovo riječi; prazna riječ ima --");
    case MeasureGlyph::N:
      return QCoreApplication::translate(
          "trel::Glyphs",
          "duljina riječi u punom zapisu (veliko slovo broji se dvaput); crvena kad je neparna");
  }
  return {};
}

QPixmap DragHandlePixmap() {
  QPixmap pixmap = Canvas(18, 16);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);

  // The pad: a sheet with ruled lines and a binding along its top.
  painter.setPen(QPen(QColor(0x50, 0x50, 0x50), 0.8));
  painter.setBrush(QColor(0xff, 0xfb, 0xe6));
  painter.drawRect(QRectF(1.5, 2.5, 11, 12.5));
  painter.setPen(QPen(QColor(0x6a, 0x8c, 0xc8), 0.8));
  // The ruled lines fall at y 6.5, 9, 11.5 and 14. The binding marks below fall at x 3.5, 6, 8.5
  // and 11, from y 1 to 4, so they cross the sheet's top edge at 2.5.
  for (qreal y = 6.5; y < 15; y += 2.5) painter.drawLine(QPointF(3, y), QPointF(11, y));
  painter.setPen(QPen(QColor(0x40, 0x40, 0x40), 1.0));
  for (qreal x = 3.5; x < 12; x += 2.5) painter.drawLine(QPointF(x, 1), QPointF(x, 4));

  // The pencil, lying across the pad's right edge with its point down to the left.
  QPainterPath body;
  // The body is a slanted parallelogram. The polygon drawn next closes its upper end, sharing the
  // edge from (15.6, 3.6) to (17.6, 5.2). The last triangle is the point, on the lower edge from
  // (9.2, 12.2) to (11.2, 13.8), with its tip at (8.3, 15.2).
  body.moveTo(9.2, 12.2);
  body.lineTo(15.6, 3.6);
  body.lineTo(17.6, 5.2);
  body.lineTo(11.2, 13.8);
  body.closeSubpath();
  painter.setPen(QPen(QColor(0x6b, 0x4a, 0x10), 0.7));
  painter.setBrush(QColor(0xf2, 0xc0, 0x28));
  painter.drawPath(body);
  painter.setBrush(QColor(0xe8, 0x8a, 0x9a));
  painter.drawPolygon(
      QPolygonF({QPointF(15.6, 3.6), QPointF(16.6, 2.3), QPointF(18.0, 3.5), QPointF(17.6, 5.2)}));
  painter.setBrush(QColor(0xe6, 0xc8, 0x96));
  painter.drawPolygon(QPolygonF({QPointF(9.2, 12.2), QPointF(11.2, 13.8), QPointF(8.3, 15.2)}));
  return pixmap;
}

// This does not use Canvas. It adds one pixmap at each fixed size of 16, 32 and 64 pixels, so
// QIcon can choose among them. The design is drawn once on a 32-unit grid: at size 16 the scale is
// 0.5, and the 30-unit background becomes 15 pixels.
QIcon WindowIcon() {
  QIcon icon;
  for (const int size : {16, 32, 64}) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 32.0, size / 32.0);

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x1c, 0x3d, 0x8c));
    painter.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);

    // Three operand fields, the middle one marked as the active slot.
    for (int row = 0; row < 3; ++row) {
      painter.setBrush(row == 1 ? QColor(0xf2, 0xc0, 0x28) : QColor(0xe8, 0xee, 0xfa));
      // The rows start at y 6.5, 13.5 and 20.5. Each is 5 units tall, with 2 units between rows.
      painter.drawRoundedRect(QRectF(6, 6.5 + row * 7, 20, 5), 1.5, 1.5);
    }
    painter.setPen(QColor(0x1c, 0x3d, 0x8c));
    painter.setFont(GlyphFont(7, true));
    // The text box runs from y 12.5 to 19.5, so the letter is centred over the middle row, which
    // runs from 13.5 to 18.5.
    painter.drawText(QRectF(6, 12.5, 20, 7), Qt::AlignCenter, QString(QChar(0x03BB)));
    // The painter has to stop painting on the pixmap before the pixmap goes into the icon.
    // Otherwise it would stay active until the end of the loop's body.
    painter.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

namespace {

// A sheet of paper with its top right corner folded, the common ground of most menu pictures.
void DrawSheet(QPainter& painter, const QRectF& r, const QColor& paper) {
  // The top edge stops `fold` short of the right side, and a diagonal cut joins it to the right
  // edge. The triangle drawn afterwards fills that corner as the turned-down flap.
  const qreal fold = 3.5;
  QPainterPath sheet;
  sheet.moveTo(r.left(), r.top());
  sheet.lineTo(r.right() - fold, r.top());
  sheet.lineTo(r.right(), r.top() + fold);
  sheet.lineTo(r.right(), r.bottom());
  sheet.lineTo(r.left(), r.bottom());
  sheet.closeSubpath();
  painter.setPen(QPen(QColor(0x50, 0x58, 0x68), 0.8));
  painter.setBrush(paper);
  painter.drawPath(sheet);
  painter.setBrush(QColor(0xd0, 0xd6, 0xe0));
  painter.drawPolygon(
      QPolygonF({QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold),
                 QPointF(r.right(), r.top() + fold)}));
}

// Ruled lines on a sheet: the lines of a history.
void DrawLines(QPainter& painter, const QRectF& r, int count) {
  painter.setPen(QPen(QColor(0x3a, 0x5a, 0xa8), 1.0));
  for (int i = 0; i < count; ++i) {
    // The lines begin 3 below the top and are 2.5 apart. For DrawHistory, with a top of 1 and a
    // count of 5, they fall at y 4, 6.5, 9, 11.5 and 14. Odd-numbered lines end one unit short,
    // which gives a ragged right edge.
    const qreal y = r.top() + 3 + i * 2.5;
    painter.drawLine(QPointF(r.left() + 2, y), QPointF(r.right() - 2 - (i % 2), y));
  }
}

void DrawWhatsNew(QPainter& painter) {
  // A burst with an exclamation mark: news.
  QPolygonF burst;
  // The 16 points alternate between radius 7.6 and radius 5.0, a sixteenth of a turn apart, which
  // makes 8 spikes around (8, 8). Point 0 lies straight above the centre at (8, 0.4), and the
  // points go clockwise from there, because screen y grows downward.
  for (int i = 0; i < 16; ++i) {
    const qreal radius = i % 2 == 0 ? 7.6 : 5.0;
    const qreal angle = i * 3.14159265358979 / 8;
    burst << QPointF(8 + radius * std::sin(angle), 8 - radius * std::cos(angle));
  }
  painter.setPen(QPen(QColor(0xc0, 0x60, 0x00), 0.8));
  painter.setBrush(QColor(0xff, 0xd0, 0x30));
  painter.drawPolygon(burst);
  painter.setPen(QPen(QColor(0xa0, 0x10, 0x10), 1.8, Qt::SolidLine, Qt::RoundCap));
  // The round cap turns the zero-length drawPoint into a dot as wide as the 1.8 pen.
  painter.drawLine(QPointF(8, 4.5), QPointF(8, 8.8));
  painter.drawPoint(QPointF(8, 11.4));
}

void DrawWordProcessor(QPainter& painter) {
  DrawSheet(painter, QRectF(2.5, 0.5, 11, 15), QColor(0xff, 0xff, 0xff));
  painter.setPen(QPen(QColor(0x1c, 0x4f, 0xb0), 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.setBrush(Qt::NoBrush);
  painter.drawPolyline(QPolygonF(
      {QPointF(4.2, 5), QPointF(5.8, 12), QPointF(8, 7), QPointF(10.2, 12), QPointF(11.8, 5)}));
}

void DrawCut(QPainter& painter) {
  // Scissors, open, points up.
  painter.setPen(QPen(QColor(0x60, 0x68, 0x78), 1.3, Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(QPointF(5.2, 10), QPointF(11, 1.2));
  painter.drawLine(QPointF(10.8, 10), QPointF(5, 1.2));
  painter.setPen(QPen(QColor(0xb0, 0x18, 0x18), 1.3));
  painter.setBrush(Qt::NoBrush);
  painter.drawEllipse(QPointF(4.2, 12.4), 2.6, 2.6);
  painter.drawEllipse(QPointF(11.8, 12.4), 2.6, 2.6);
}

void DrawCopy(QPainter& painter) {
  // The front sheet is the back one moved by 4.5 in both directions. It is drawn second, so it
  // covers the back one, and only the front sheet gets ruled lines.
  DrawSheet(painter, QRectF(1.5, 0.5, 8.5, 10.5), QColor(0xff, 0xff, 0xff));
  DrawSheet(painter, QRectF(6, 5, 8.5, 10.5), QColor(0xff, 0xff, 0xff));
  DrawLines(painter, QRectF(6, 5.5, 8.5, 10), 3);
}

void DrawPaste(QPainter& painter) {
  // A clipboard with a sheet on it.
  painter.setPen(QPen(QColor(0x5a, 0x3a, 0x10), 0.8));
  painter.setBrush(QColor(0xc8, 0x90, 0x40));
  // The board is drawn first, then the clip across its upper edge, then a sheet on its lower
  // right, each one over the last.
  painter.drawRoundedRect(QRectF(1.5, 2, 10, 13.5), 1.2, 1.2);
  painter.setBrush(QColor(0xb8, 0xbc, 0xc4));
  painter.drawRoundedRect(QRectF(4, 0.5, 5, 3), 0.8, 0.8);
  DrawSheet(painter, QRectF(6.5, 5.5, 8, 10), QColor(0xff, 0xff, 0xff));
  DrawLines(painter, QRectF(6.5, 6, 8, 9.5), 3);
}

void DrawHistory(QPainter& painter) {
  DrawSheet(painter, QRectF(1.5, 0.5, 11, 15), QColor(0xff, 0xfb, 0xe6));
  DrawLines(painter, QRectF(1.5, 1, 11, 14), 5);
}

void DrawCopyHistory(QPainter& painter) {
  DrawHistory(painter);
  // An arrow leaving the sheet: the lines go elsewhere.
  painter.setPen(QPen(QColor(0x10, 0x80, 0x30), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  // The arrow's shaft runs from x 8 to 14.5 at y 11.5, and its head meets the shaft's end at
  // (14.5, 11.5).
  painter.drawLine(QPointF(8, 11.5), QPointF(14.5, 11.5));
  painter.drawPolyline(QPolygonF({QPointF(12, 9), QPointF(14.5, 11.5), QPointF(12, 14)}));
}

void DrawDeleteHistory(QPainter& painter) {
  DrawHistory(painter);
  // The cross covers the lower right of the sheet, from 9 to 14.5 in both directions, over the
  // ruled lines drawn before it.
  painter.setPen(QPen(QColor(0xd0, 0x10, 0x10), 2.0, Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(QPointF(9, 8.5), QPointF(14.5, 14));
  painter.drawLine(QPointF(14.5, 8.5), QPointF(9, 14));
}

}  // namespace

// One 16 by 16 canvas at the screen's ratio. A value that matches no case leaves the icon blank
// and transparent.
QIcon MenuGlyphIcon(MenuGlyph glyph) {
  QPixmap pixmap = Canvas(16, 16);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  switch (glyph) {
    case MenuGlyph::WhatsNew: DrawWhatsNew(painter); break;
    case MenuGlyph::WordProcessor: DrawWordProcessor(painter); break;
    case MenuGlyph::Cut: DrawCut(painter); break;
    case MenuGlyph::Copy: DrawCopy(painter); break;
    case MenuGlyph::Paste: DrawPaste(painter); break;
    case MenuGlyph::CopyHistory: DrawCopyHistory(painter); break;
    case MenuGlyph::DeleteHistory: DrawDeleteHistory(painter); break;
  }
  // The painting has to be finished before the pixmap is handed to QIcon.
  painter.end();
  return QIcon(pixmap);
}

}  // namespace trel
