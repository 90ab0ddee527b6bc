// What leaves the window as a file or a line: the word picture as PNG and SVG, the log and a
// history as UTF-8 text, the measures as one TAB-separated line.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPlainTextEdit>
#include <QXmlStreamReader>

#include "command_fixture.h"
#include "window/WordPicture.h"

namespace trel {
namespace {

class ExportTest : public CommandTest {
 protected:
  QString PathOf(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
  QByteArray Bytes(const QString& path) const {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  }
  WordPicture* Picture() const { return form->findChild<WordPicturePanel*>()->Picture(); }
  void SavePictureAs(const char* name) {
    platform.saveNames.push_back(PathOf(name));
    form->Controls().Spremisliku1->trigger();
  }
};

TEST_F(ExportTest, ThePictureSavedAsPngHasThePicturesSizeAndShowsTheWord) {
  Open();
  SetOperands("acbabcz", "", "");
  SavePictureAs("slika.png");

  ASSERT_TRUE(platform.errors.empty()) << platform.errors.front().toStdString();
  ASSERT_EQ(platform.saveDialogs.size(), 1u);
  EXPECT_EQ(platform.saveDialogs[0].filters, (QStringList{QStringLiteral("PNG slika (*.png)"),
                                                          QStringLiteral("SVG crtež (*.svg)")}));
  // A closed picture opens, so that what is saved is what the user sees.
  EXPECT_TRUE(Picture()->isVisible());
  const QImage image(PathOf("slika.png"), "PNG");
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.size(), Picture()->size());
  // Not a blank: the letters' path is drawn in a colour of its own.
  const QRgb background = image.pixel(0, 0);
  bool drawn = false;
  for (int y = 0; y < image.height() && !drawn; ++y) {
    for (int x = 0; x < image.width() && !drawn; ++x) drawn = image.pixel(x, y) != background;
  }
  EXPECT_TRUE(drawn);
}

TEST_F(ExportTest, ThePictureSavedAsSvgIsWellFormedAndHoldsTheLettersPath) {
  Open();
  SetOperands("acbabcz", "", "");
  // From the picture's own context menu.
  ASSERT_TRUE(Picture()->actions().contains(form->Controls().Spremisliku1));
  SavePictureAs("slika.SVG");

  ASSERT_TRUE(platform.errors.empty()) << platform.errors.front().toStdString();
  // The letters' path is a path stroked in the letters' colour; a group passes its stroke on.
  QXmlStreamReader svg(Bytes(PathOf("slika.SVG")));
  QStringList strokes;
  int letterPaths = 0;
  QString root;
  QString title;
  while (!svg.atEnd()) {
    const QXmlStreamReader::TokenType token = svg.readNext();
    if (token == QXmlStreamReader::EndElement) strokes.removeLast();
    if (token != QXmlStreamReader::StartElement) continue;
    const QString stroke = svg.attributes().value(QStringLiteral("stroke")).toString();
    strokes << (stroke.isEmpty() && !strokes.isEmpty() ? strokes.last() : stroke);
    if (root.isEmpty()) root = svg.name().toString();
    if (svg.name() == QStringLiteral("path") && strokes.last() == QStringLiteral("#193c96")) {
      ++letterPaths;
    }
    if (svg.name() == QStringLiteral("title")) {
      title = svg.readElementText();
      strokes.removeLast();
    }
  }
  EXPECT_FALSE(svg.hasError()) << svg.errorString().toStdString();
  EXPECT_EQ(root, QStringLiteral("svg"));
  EXPECT_GT(letterPaths, 0);
  EXPECT_EQ(title, QStringLiteral("Slika riječi"));
}

TEST_F(ExportTest, AHistoryIsSavedWholeNewestFirstAndTheLogAsItShows) {
  OpenWith({.aa = false, .skrati = false, .history = true});
  SetOperands("abc", "", "");
  Run("Eobrni1");
  Run("Eobrni1");
  // A line longer than the list shows is saved whole.
  const std::string longWord(300, 'b');
  form->InsertHistoryLine(form->Controls().Combo1, "x=" + longWord);
  platform.saveNames.push_back(PathOf("povijest.txt"));
  form->Controls().Operand12->trigger();
  EXPECT_EQ(Bytes(PathOf("povijest.txt")),
            QByteArray::fromStdString("x=" + longWord + "\nE(cba)=abc\nE(abc)=cba\n"));

  // The log's own letters come out as UTF-8: code page 1250 0xE8 is č.
  form->AppendLog(std::string("kra\xE8i"));
  platform.saveNames.push_back(PathOf("zapis.txt"));
  form->Controls().Spremizapis1->trigger();
  EXPECT_EQ(Bytes(PathOf("zapis.txt")), QByteArray("debug window\nkra\xC4\x8Di\n"));
  EXPECT_TRUE(platform.errors.empty());
  ASSERT_EQ(platform.saveDialogs.size(), 2u);
  EXPECT_EQ(platform.saveDialogs[0].suggested, PathOf("povijest-1.txt"));
  EXPECT_EQ(platform.saveDialogs[1].suggested, PathOf("zapis.txt"));
}

TEST_F(ExportTest, AFailedOrCancelledSaveChangesNoFileAndAFailureIsShown) {
  Open();
  SetOperands("abc", "", "");
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("mapa")));
  QFile old(PathOf("stara.txt"));
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("stari zapis\n");
  old.close();

  // A folder where the file would go, and a folder that does not exist.
  platform.saveNames = {PathOf("mapa"), PathOf("nema/zapis.txt")};
  form->Controls().Spremizapis1->trigger();
  form->Controls().Spremizapis1->trigger();
  ASSERT_EQ(platform.errors.size(), 2u);
  EXPECT_TRUE(platform.errors[0].startsWith(
      QStringLiteral("Datoteka %1 nije spremljena: ").arg(PathOf("mapa"))))
      << platform.errors[0].toStdString();
  EXPECT_TRUE(QFileInfo(PathOf("mapa")).isDir());
  EXPECT_FALSE(QFileInfo::exists(PathOf("nema")));

  // The user gives up: nothing is written, nothing is said.
  form->Controls().Operand12->trigger();
  EXPECT_EQ(platform.errors.size(), 2u);
  EXPECT_EQ(Bytes(PathOf("stara.txt")), QByteArray("stari zapis\n"));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 3);  // names.txt, funcs.txt, stara
}

TEST_F(ExportTest, TheActiveOperandsMeasuresAreCopiedAsOneLineAndWithShiftUnderTheirNames) {
  Open();
  SetOperands("abc", "az", "");
  Focus(form->Controls().Combo2);
  form->Controls().Copymjere1->trigger();
  EXPECT_EQ(platform.clipboard, QStringLiteral("-25\t0\t-25\t25\tAC\t2"));

  Focus(form->Controls().Combo1);
  platform.shift = true;
  form->Controls().Copymjere1->trigger();
  EXPECT_EQ(platform.clipboard, QStringLiteral("λs\tλp\tλ\tΔ\tΞ\tN\r\n-1\t1\t0\t2\tAA\t3"));
}

}  // namespace
}  // namespace trel
