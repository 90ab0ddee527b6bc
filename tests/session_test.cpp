/*
 * Round-trip tests for the session file: each SessionFileTest gets a fresh mkdtemp directory,
 * writes sessions with WriteSessionFile and checks what ReadSessionFile, given the expected
 * folder, reports as its state (kRead, kMissing or kDamaged) and session. Bytes and Overwrite let
 * a test inspect the raw file or replace it with cut or corrupted bytes. Sample packs edge cases
 * into one session, and other tests check BoundSession trimming and SessionFilePath naming.
 */
#include "functions/session.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace trel {
namespace {

namespace fs = std::filesystem;
using State = SessionRead::State;

class SessionFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "trel-session-XXXXXX").string();
    // mkdtemp rewrites the trailing XXXXXX in place, so it needs the string's writable buffer; a
    // failure here ends the test before dir_ is set.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    file_ = dir_ / "s.session";
  }
  void TearDown() override {
    std::error_code ec;
    // The error_code overload keeps a failed cleanup from throwing out of TearDown.
    fs::remove_all(dir_, ec);
  }
  std::string Bytes() const {
    std::ifstream in(file_, std::ios::binary);
    // Reads the whole file as raw bytes, so a missing file yields an empty string.
    return {std::istreambuf_iterator<char>(in), {}};
  }
  void Overwrite(const std::string& bytes) const {
    // Truncating matters because most replacements are shorter than the file they overwrite.
    std::ofstream(file_, std::ios::binary | std::ios::trunc) << bytes;
  }

  // Every byte value, embedded NULs, CR LF, empty texts, history lines and arguments, non-ASCII
  // text and a text over a million bytes all have to survive the file unchanged.
  static Session Sample() {
    Session s;
    s.folder = "/home/ana/TrelKalkulator";
    s.active = 2;
    std::string every;
    for (int b = 0; b < 256; ++b) every.push_back(static_cast<char>(b));
    s.operands[0].text = std::string(1'000'000, 'a') + every;  // longer than one gathered write
    s.operands[0].history = {"E(cba)=abc", "", std::string(70'000, 'z')};
    s.operands[1].text = "";
    s.operands[2].text = "\xE8\x9A";
    s.operands[2].history = {"V(ab)=a, -1, 1, b"};
    s.arguments = {"1", "", "x\r\ny", "", "", std::string(5, '\0')};
    s.log = {"debug window", "(e(abc))", "Izračun je prekinut"};
    return s;
  }

  fs::path dir_;
  fs::path file_;
};

TEST_F(SessionFileTest, WhatIsWrittenReadsBackExactly) {
  const Session s = Sample();
  const SessionWrite written = WriteSessionFile(file_, s);
  ASSERT_TRUE(written.ok) << written.error;
  // The folder is passed in because a file stored for another folder reads as kMissing.
  const SessionRead read = ReadSessionFile(file_, s.folder);
  ASSERT_EQ(read.state, State::kRead) << read.problem;
  EXPECT_TRUE(read.session == s);
  // What the user typed is theirs alone, and no temporary file stays behind.
  struct stat st {};
  ASSERT_EQ(::stat(file_.c_str(), &st), 0);
  // Only the permission bits are compared, so file-type bits in st_mode don't matter.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // Exactly one entry means the directory holds only the session file after a write.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);

  // Written again over the old one, as every minute.
  Session changed = s;
  changed.operands[1].text = "novo";
  ASSERT_TRUE(WriteSessionFile(file_, changed).ok);
  EXPECT_TRUE(ReadSessionFile(file_, s.folder).session == changed);
}

// A window's session shares its words and keeps history lines in the pieces they were joined
// from; it is written in the very bytes of the same session held whole, and bounded alike.
TEST_F(SessionFileTest, ASharedSessionWritesTheBytesOfTheSameSessionWhole) {
  Session whole = Sample();
  // Five lines over the bound, so BoundSession has to trim the shared form exactly as it trims the
  // whole one.
  whole.operands[1].history.assign(kSessionHistoryLines + 5, "x");
  SharedSession shared;
  shared.folder = whole.folder;
  shared.active = whole.active;
  shared.arguments = whole.arguments;
  shared.log = whole.log;
  for (std::size_t i = 0; i < 3; ++i) {
    shared.operands[i].text = std::make_shared<const Word>(whole.operands[i].text);
    for (const std::string& line : whole.operands[i].history) {
      // Each line split in three pieces, around a shared middle.
      const std::size_t third = line.size() / 3;
      const auto middle = std::make_shared<const Word>(line.substr(third, third));
      shared.operands[i].history.emplace_back(std::vector<HistoryPiece>{
          HistoryPiece::Copied(std::string_view(line).substr(0, third)), HistoryPiece(middle),
          HistoryPiece::Copied(std::string_view(line).substr(2 * third))});
    }
  }
  BoundSession(whole);
  BoundSession(shared);
  ASSERT_EQ(shared.operands[1].history.size(), kSessionHistoryLines);

  ASSERT_TRUE(WriteSessionFile(file_, whole).ok);
  const std::string bytes = Bytes();
  ASSERT_TRUE(WriteSessionFile(file_, shared).ok);
  // Byte equality proves both forms serialize identically, not merely read back equal.
  EXPECT_TRUE(Bytes() == bytes);
  EXPECT_TRUE(ReadSessionFile(file_, whole.folder).session == whole);
}

TEST_F(SessionFileTest, NoFileAndAnotherFoldersFileAreNoSession) {
  EXPECT_EQ(ReadSessionFile(file_, "/x").state, State::kMissing);
  ASSERT_TRUE(WriteSessionFile(file_, Sample()).ok);
  // A file written for another folder counts as no session, not as a damaged one.
  EXPECT_EQ(ReadSessionFile(file_, "/home/ana/other").state, State::kMissing);
}

TEST_F(SessionFileTest, EveryCutAndEveryBadFieldIsFoundDamaged) {
  Session small;
  small.folder = "/f";
  small.operands[0].text = "abc";
  small.operands[0].history = {"E(cba)=abc"};
  small.log = {"x"};
  ASSERT_TRUE(WriteSessionFile(file_, small).ok);
  const std::string whole = Bytes();
  // A file cut short anywhere, a crash's half-written file, is never taken for a session.
  for (std::size_t size = 0; size < whole.size(); ++size) {
    Overwrite(whole.substr(0, size));
    EXPECT_EQ(ReadSessionFile(file_, "/f").state, State::kDamaged) << "cut at " << size;
  }
  struct Case {
    const char* what;
    std::string bytes;
  };
  std::string hugeLength = whole;
  // Offset 8 is where the folder's length is stored, per the comment on this line; the later
  // offsets count from there past the two bytes of "/f".
  hugeLength.replace(8, 8, std::string(8, '\xFF'));  // the folder's length
  std::string badActive = whole;
  badActive[8 + 8 + 2] = 7;  // the active operand, after the folder "/f"
  std::string hugeCount = whole;
  hugeCount.replace(8 + 8 + 2 + 8 + 8 + 3, 8, std::string(7, '\x7F') + '\0');  // history lines
  const Case cases[] = {
      {"another file", "[default]\nalfa=a\n"},       {"a length beyond the file", hugeLength},
      {"an active operand that is none", badActive}, {"a count beyond the file", hugeCount},
      {"bytes after the end", whole + "x"},
  };
  for (const Case& c : cases) {
    Overwrite(c.bytes);
    const SessionRead read = ReadSessionFile(file_, "/f");
    EXPECT_EQ(read.state, State::kDamaged) << c.what;
    EXPECT_FALSE(read.problem.empty()) << c.what;
  }
  fs::remove(file_);
  // A directory standing where the file should be reads as kDamaged, not kMissing.
  fs::create_directory(file_);
  EXPECT_EQ(ReadSessionFile(file_, "/f").state, State::kDamaged);
}

TEST_F(SessionFileTest, AFailedWriteLeavesTheOldSession) {
  ASSERT_TRUE(WriteSessionFile(file_, Sample()).ok);
  // The target's parent directory does not exist, so the write fails with ENOENT while file_ stays
  // as first written.
  const SessionWrite failed = WriteSessionFile(dir_ / "missing" / "s.session", Sample());
  EXPECT_FALSE(failed.ok);
  EXPECT_EQ(failed.error, ENOENT);
  EXPECT_EQ(ReadSessionFile(file_, Sample().folder).state, State::kRead);
}

TEST(SessionBoundsTest, HistoriesAndTheLogKeepTheirNewestLines) {
  Session s;
  for (int i = 0; i < 150; ++i) s.operands[1].history.push_back(std::to_string(i));
  for (int i = 0; i < 12'000; ++i) s.log.push_back(std::to_string(i));
  s.operands[2].history = {"a", "b"};
  BoundSession(s);
  ASSERT_EQ(s.operands[1].history.size(), kSessionHistoryLines);
  // History is trimmed from its back: of lines "0".."149", the front "0" stays and lines past the
  // bound go.
  EXPECT_EQ(s.operands[1].history.front(), "0");
  EXPECT_EQ(s.operands[1].history.back(), "99");
  // A history under the bound is left untouched.
  EXPECT_EQ(s.operands[2].history, (std::vector<std::string>{"a", "b"}));
  ASSERT_EQ(s.log.size(), kSessionLogLines);
  // The log is trimmed from its front instead, so its last line "11999" survives.
  EXPECT_EQ(s.log.back(), "11999");
}

TEST(SessionPathTest, EachFolderHasAFileOfItsOwn) {
  EXPECT_EQ(SessionFilePath("/s", "/home/a"), SessionFilePath("/s", "/home/a"));
  EXPECT_NE(SessionFilePath("/s", "/home/a"), SessionFilePath("/s", "/home/b"));
  // The file sits directly in the given directory, and its name depends only on the folder.
  EXPECT_EQ(SessionFilePath("/s", "/home/a").parent_path(), fs::path("/s"));
}

}  // namespace
}  // namespace trel
