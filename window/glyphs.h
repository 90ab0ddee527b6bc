// The window's pictures, drawn here so that no image files need to ship with the program.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

namespace trel {

enum class MeasureGlyph { LambdaS, LambdaP, Lambda, Delta, Xi, N };
enum class MenuGlyph { WhatsNew, WordProcessor, Cut, Copy, Paste, CopyHistory, DeleteHistory };

// 20 x 20 glyph shown to the left of a measure box.
QPixmap MeasureGlyphPixmap(MeasureGlyph glyph);
// The measure's symbol as text, and what it means, in Croatian: for tooltips and screen readers.
QString MeasureSymbol(MeasureGlyph glyph);
QString MeasureMeaning(MeasureGlyph glyph);
// 18 x 16 note pad with a pencil: the drag handle of an operand slot.
QPixmap DragHandlePixmap();
QIcon WindowIcon();
// 16 x 16 picture of a menu item.
QIcon MenuGlyphIcon(MenuGlyph glyph);

}  // namespace trel
