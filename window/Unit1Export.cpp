// What the user made, out of the window: the word picture as PNG or SVG, the log and an operand's
// history as text files, the measures of an operand as one line for a spreadsheet. Text files are
// UTF-8 with a line feed after every line, as text files are on this desktop; the function files
// stay in code page 1250, which other programs read.
#include <QAction>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QSvgGenerator>
#include <array>

#include "window/Unit1.h"
#include "window/WordPicture.h"
#include "window/cp1250.h"
#include "window/glyphs.h"

namespace trel {
namespace {

QDir WorkingFolder(const FormPaths& paths) {
  return QDir(QFile::decodeName(QByteArray::fromStdString(paths.workingDir.string())));
}

bool IsSvgName(const QString& path) {
  return QFileInfo(path).suffix().compare(QStringLiteral("svg"), Qt::CaseInsensitive) == 0;
}

// Empty when the picture could not be encoded.
QByteArray PngOf(WordPicture& picture) {
  QImage image(picture.size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  picture.render(&image);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "PNG")) return {};
  return bytes;
}

// Drawn again into the SVG, as lines and paths rather than pixels. The resolution is the
// screen's, so that the text takes the room it takes on the screen and the layout is the same.
// Empty when the drawing could not be made.
QByteArray SvgOf(WordPicture& picture, const QString& title) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  QSvgGenerator svg;
  svg.setOutputDevice(&buffer);
  svg.setSize(picture.size());
  svg.setViewBox(QRect(QPoint(0, 0), picture.size()));
  svg.setResolution(picture.logicalDpiX());
  svg.setTitle(title);
  svg.setDescription(picture.accessibleDescription());
  {
    QPainter painter(&svg);
    if (!painter.isActive()) return {};
    picture.render(&painter);
  }
  return bytes;
}

QByteArray TextFile(const QStringList& lines) {
  QByteArray bytes;
  for (const QString& line : lines) bytes += line.toUtf8() + '\n';
  return bytes;
}

}  // namespace

void TForm1::BuildExport() {
  const auto command = [this](const QString& caption, const QString& name,
                              void (TForm1::*handler)()) {
    auto* action = new QAction(caption, this);
    action->setObjectName(name);
    connect(action, &QAction::triggered, this,
            [this, handler] { Guarded([&] { (this->*handler)(); }); });
    return action;
  };

  // Beside "Slika riječi" and above "Jezik / Language".
  Spremisliku1 = command(tr("Spremi sliku riječi…"), QStringLiteral("Spremisliku1"),
                         &TForm1::Spremisliku1Click);
  Spremisliku1->setStatusTip(tr("Spremi sliku aktivnog operanda kao PNG ili SVG"));
  Spremizapis1 =
      command(tr("Spremi zapis…"), QStringLiteral("Spremizapis1"), &TForm1::Spremizapis1Click);
  Spremizapis1->setStatusTip(tr("Spremi zapis izračuna u tekstnu datoteku"));
  Program1->insertAction(Jezik1->menuAction(), Spremisliku1);
  Program1->insertAction(Jezik1->menuAction(), Spremizapis1);
  // The picture's own menu saves what it shows.
  picture_->Picture()->setContextMenuPolicy(Qt::ActionsContextMenu);
  picture_->Picture()->addAction(Spremisliku1);

  // Beside "Copy povijest" in the edit menu.
  Spremipovijest1 = new QMenu(tr("Spremi povijest"), Ostalo1);
  Spremipovijest1->setObjectName(QStringLiteral("Spremipovijest1"));
  Ostalo1->insertMenu(Izbriipovijest1->menuAction(), Spremipovijest1);
  Operand12 = command(tr("Operand 1"), QStringLiteral("Operand12"), &TForm1::Operand12Click);
  Operand22 = command(tr("Operand 2"), QStringLiteral("Operand22"), &TForm1::Operand22Click);
  Operand32 = command(tr("Operand 3"), QStringLiteral("Operand32"), &TForm1::Operand32Click);
  Spremipovijest1->addActions({Operand12, Operand22, Operand32});
  Copymjere1 = command(tr("Copy mjere"), QStringLiteral("Copymjere1"), &TForm1::Copymjere1Click);
  Copymjere1->setStatusTip(
      tr("Kopiraj šest mjera aktivnog operanda u jedan redak; sa Shiftom i njihova imena"));
  Ostalo1->insertAction(Izbriipovijest1->menuAction(), Copymjere1);
}

bool TForm1::WriteExport(const QString& path, const QByteArray& bytes) {
  // The old file is replaced only once the new one is whole.
  QSaveFile file(path);
  if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit()) {
    return true;
  }
  platform_.ShowError(tr("Datoteka %1 nije spremljena: %2")
                          .arg(QDir::toNativeSeparators(path), file.errorString()));
  return false;
}

void TForm1::Spremisliku1Click() {
  // What is saved is what the picture shows: it opens first when it is closed.
  if (!picture_->isVisible()) OpenWordPicture(true);
  UpdateWordPicture();
  const QString suggested = WorkingFolder(paths).filePath(tr("slika-rijeci") + ".png");
  const QString path = platform_.SaveFileName(tr("Spremi sliku riječi"), suggested,
                                              {tr("PNG slika (*.png)"), tr("SVG crtež (*.svg)")});
  if (path.isEmpty()) return;
  WordPicture& picture = *picture_->Picture();
  const QByteArray bytes = IsSvgName(path) ? SvgOf(picture, tr("Slika riječi")) : PngOf(picture);
  if (bytes.isEmpty()) {
    platform_.ShowError(
        tr("Datoteka %1 nije spremljena: %2")
            .arg(QDir::toNativeSeparators(path), tr("slika se nije dala sastaviti")));
    return;
  }
  WriteExport(path, bytes);
}

void TForm1::Spremizapis1Click() {
  const QString suggested = WorkingFolder(paths).filePath(tr("zapis") + ".txt");
  const QString path =
      platform_.SaveFileName(tr("Spremi zapis"), suggested, {tr("Tekstne datoteke (*.txt)")});
  if (path.isEmpty()) return;
  WriteExport(path, TextFile(LogMemo->toPlainText().split(QLatin1Char('\n'))));
}

// Whole lines, newest first as in the list; the list may show a long one shortened.
void TForm1::SaveHistory(const QComboBox* combo, int n) {
  const QString suggested = WorkingFolder(paths).filePath(tr("povijest-%1").arg(n) + ".txt");
  const QString path = platform_.SaveFileName(tr("Spremi povijest operanda %1").arg(n), suggested,
                                              {tr("Tekstne datoteke (*.txt)")});
  if (path.isEmpty()) return;
  QStringList lines;
  for (int i = 0; i < combo->count(); ++i) lines << FromCp1250(HistoryLine(combo, i));
  WriteExport(path, TextFile(lines));
}

void TForm1::Operand12Click() {
  SaveHistory(Combo1, 1);
}
void TForm1::Operand22Click() {
  SaveHistory(Combo2, 2);
}
void TForm1::Operand32Click() {
  SaveHistory(Combo3, 3);
}

// In the order the boxes show them, the row above the operand first; a spreadsheet takes the
// line as one row of six cells.
void TForm1::Copymjere1Click() {
  static constexpr std::array<MeasureGlyph, 6> kOrder = {
      MeasureGlyph::LambdaS, MeasureGlyph::LambdaP, MeasureGlyph::Lambda,
      MeasureGlyph::Delta,   MeasureGlyph::Xi,      MeasureGlyph::N};
  const OperandSlot* active = &slots_[0];
  for (const OperandSlot& slot : slots_) {
    if (slot.Combo == ActiveOperand()) active = &slot;
  }
  QStringList names;
  QStringList values;
  for (std::size_t k = 0; k < kOrder.size(); ++k) {
    names << MeasureSymbol(kOrder[k]);
    values << (k < 3 ? active->above[k] : active->below[k - 3])->text();
  }
  const QString line = values.join(QLatin1Char('\t'));
  platform_.SetClipboardText(
      platform_.ShiftHeld() ? names.join(QLatin1Char('\t')) + QStringLiteral("\r\n") + line : line);
}

}  // namespace trel
