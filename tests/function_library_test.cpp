/*
 * Tests a function library stored as two parallel line files, names.txt and funcs.txt, where line
 * k of each holds the name and definition of entry k. ParseListText, SplitListLines and
 * FormatListText turn bytes into entries and back. FunctionLibrary keeps the two lists in step:
 * Load reads both files and reports open failures, unequal line counts and byte 0, Save writes
 * both through temporary and backup files beside the targets, and Sync merges with what another
 * window stored. MatchEntries and MergeFunctionLists decide that merge, and FileLock guards it.
 * LibraryFilesTest gives every test a fresh temporary folder, and SharedLibraryTest opens several
 * libraries on it.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "functions/file_lock.h"
#include "functions/library.h"

namespace trel {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;
using namespace std::string_literals;

// ---- the list text format ----

struct ParseCase {
  // Label streamed with a failing expectation, so that the case that failed can be told apart from
  // the others in the table.
  const char* what;
  // Built with the s suffix wherever it holds a byte 0, because a plain literal would end the
  // std::string at the first zero.
  std::string bytes;
  // What ParseListText must return for these bytes, one string per line.
  Lines entries;
};

// CR LF, LF and CR each end a line, but only CR followed by LF counts as one end: "a\n\rb" gives
// a, "", b. A last line without a break is still an entry, and an empty file has none.
TEST(ListTextTest, ParseFollowsTheLineRules) {
  const ParseCase cases[] = {
      {"CR LF", "obrat\r\nspoj\r\n", {"obrat", "spoj"}},
      {"LF only", "obrat\nspoj\n", {"obrat", "spoj"}},
      {"CR only", "obrat\rspoj\r", {"obrat", "spoj"}},
      {"no final line break", "obrat\r\nspoj", {"obrat", "spoj"}},
      {"a lone CR LF is one empty entry", "\r\n", {""}},
      {"empty file", "", {}},
      {"two trailing CR LF pairs", "obrat\r\n\r\n", {"obrat", ""}},
      {"empty line in the middle", "a\r\n\r\nb\r\n", {"a", "", "b"}},
      {"LF then CR are two line ends", "a\n\rb", {"a", "", "b"}},
      {"CR then CR LF", "\r\r\n", {"", ""}},
      // A byte 0 ends its line's text only: the later lines keep their places and pairs.
      {"byte 0 ends the line's text", "a\r\nb\0c\r\nd\r\n"s, {"a", "b", "d"}},
      {"byte 0 first", "\0a\r\n"s, {""}},
      {"byte 0 before a CR LF", "x\0\r\n\0\r\ny"s, {"x", "", "y"}},
      {"blanks kept", " a \r\n  \r\n\t\r\n", {" a ", "  ", "\t"}},
      {"code page 1250 bytes", "\xE8\x9A\r\n\x8A\xE6\xF0", {"\xE8\x9A", "\x8A\xE6\xF0"}},
  };
  // Each case runs on its own; the streamed label names the case that failed.
  for (const ParseCase& c : cases) {
    EXPECT_EQ(ParseListText(c.bytes), c.entries) << c.what;
  }
}

// Unlike ParseListText, splitting keeps the bytes after a 0: "b\0c" stays whole, and the final
// "\0" with no line end is a line of its own, so four lines come back.
TEST(ListTextTest, SplitKeepsTheBytesOfEveryLine) {
  EXPECT_EQ(SplitListLines("a\r\nb\0c\rd\n\0"s), (Lines{"a", "b\0c"s, "d", "\0"s}));
  // Empty input gives no lines at all, not one empty line.
  EXPECT_EQ(SplitListLines(""), Lines{});
}

// Every entry, the last and empty ones too, gets its own CR LF, so {""} becomes "\r\n" while an
// empty list becomes "".
TEST(ListTextTest, FormatEndsEveryEntryWithCrLf) {
  EXPECT_EQ(FormatListText({}), "");
  EXPECT_EQ(FormatListText({""}), "\r\n");
  EXPECT_EQ(FormatListText({"obrat", "", " x "}), "obrat\r\n\r\n x \r\n");
  // Bytes above 0x7F pass through unchanged; no code-page conversion takes place.
  EXPECT_EQ(FormatListText({"\xE8\x9A"}), "\xE8\x9A\r\n");
}

// Formatting then parsing gives the list back whenever no entry holds CR, LF or byte 0; trailing
// empty entries such as those of {"a", "", ""} survive because each has its own CR LF.
TEST(ListTextTest, ListsWithoutLineBreaksComeBackAsTheyWere) {
  const Lines lists[] = {
      {}, {""}, {"", ""}, {"a", "", ""}, {" ", "e(1)", ""}, {"\xE8\x9A", "\xFF"}};
  for (const Lines& list : lists) {
    EXPECT_EQ(ParseListText(FormatListText(list)), list);
  }
}

// ---- the library in memory ----

TEST(FunctionLibraryTest, AddAndRemoveKeepTheListsInStep) {
  // Add appends to both lists at once, so a name and its definition always share an index.
  FunctionLibrary lib;
  lib.Add("obrat", "e(1)");
  lib.Add("spoj", ".(1,2)");
  // A repeated name appends a third entry instead of replacing the first one.
  lib.Add("obrat", "");  // a duplicate name is a function of its own
  ASSERT_EQ(lib.Size(), 3);
  EXPECT_EQ(lib.NameList(), (Lines{"obrat", "spoj", "obrat"}));
  EXPECT_EQ(lib.DefinitionList(), (Lines{"e(1)", ".(1,2)", ""}));

  // Removing index 1 shifts the later entry down: the second "obrat" moves from 2 to 1 in both
  // lists.
  lib.Remove(1);
  EXPECT_EQ(lib.NameList(), (Lines{"obrat", "obrat"}));
  EXPECT_EQ(lib.DefinitionList(), (Lines{"e(1)", ""}));
  EXPECT_EQ(lib.Name(1), "obrat");
  EXPECT_EQ(lib.Definition(1), "");
}

TEST(FunctionLibraryTest, AnIndexOutsideTheListsChangesNothing) {
  FunctionLibrary lib;
  lib.Add("obrat", "e(1)");
  lib.Add("spoj", ".(1,2)");
  // -1 lies below the lists, 2 equals Size and 100 is far above; each must throw ListIndexError
  // whose message carries the index, e.g. "List index out of bounds (2)".
  for (const int index : {-1, 2, 100}) {
    const std::string expected = "List index out of bounds (" + std::to_string(index) + ")";
    try {
      lib.Remove(index);
      ADD_FAILURE() << "Remove(" << index << ") did not throw";
    } catch (const ListIndexError& e) {
      EXPECT_EQ(std::string(e.what()), expected);
    }
    EXPECT_THROW((void)lib.Name(index), ListIndexError);
    EXPECT_THROW((void)lib.Definition(index), ListIndexError);
    // A failed Remove, Name or Definition leaves both lists as they were.
    EXPECT_EQ(lib.NameList(), (Lines{"obrat", "spoj"}));
    EXPECT_EQ(lib.DefinitionList(), (Lines{"e(1)", ".(1,2)"}));
  }
  // In an empty library no index is valid, so even 0 throws.
  FunctionLibrary empty;
  EXPECT_THROW(empty.Remove(0), ListIndexError);
}

// Find trims blanks and tabs from both ends of the query and of the stored names, compares case by
// case and returns the first equal index or -1.
TEST(FunctionLibraryTest, FindTrimsBothSidesAndTakesTheFirstEqualName) {
  FunctionLibrary lib;
  lib.Add(" obrat", "e(1)");
  lib.Add("obrat", "d(1)");
  lib.Add("Obrat", "f(1)");
  lib.Add("", "1");
  lib.Add("spoj \t", ".(1,2)");
  struct Case {
    std::string name;
    int index;
  };
  // "  obrat\t" trims to "obrat" and finds " obrat" at 0 before "obrat" at 1; "OBRAT" and "obra"
  // find nothing; "spoj" finds "spoj \t" at 4; "" and "  " find the empty name at 3.
  const Case cases[] = {
      {"obrat", 0}, {"  obrat\t", 0}, {"Obrat", 2}, {"OBRAT", -1},   {"spoj", 4},
      {"", 3},      {"  ", 3},        {"obra", -1}, {"obrat x", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(lib.Find(c.name), c.index) << "\"" << c.name << "\"";
  // An empty library answers -1 for any name.
  EXPECT_EQ(FunctionLibrary().Find("obrat"), -1);
}

// ---- files ----

class LibraryFilesTest : public ::testing::Test {
 protected:
  // mkdtemp fills in the XXXXXX in place through the writable buffer and creates the folder, so
  // pattern then holds the real path; the ASSERT ends the test if that failed.
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "trel-library-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  // Tests take permissions away from the folder or its files; owner_all is added back to the
  // folder and to every entry first, since remove_all cannot empty a folder it may not write or
  // list. The error_code overloads keep TearDown from throwing.
  void TearDown() override {
    std::error_code ec;
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    for (const auto& entry : fs::recursive_directory_iterator(dir_, ec)) {
      fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::remove_all(dir_, ec);
  }

  // Every file name a test uses is taken relative to its own temporary folder.
  fs::path Path(const std::string& name) const { return dir_ / name; }
  void Write(const std::string& name, const std::string& bytes) const {
    // Binary mode writes the bytes as given, and the temporary stream is closed at the end of the
    // statement, so the file is complete before the next line reads it.
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
  // Reads the whole file in binary, so CR, LF and byte 0 come back exactly as stored.
  std::string Read(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // Everything in the folder, so that a left-over temporary or backup file shows.
  Lines Entries() const {
    // Lists every name, files and folders alike, so that a temporary or backup file left by Save
    // makes the comparison fail.
    Lines names;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      names.push_back(entry.path().filename().string());
    }
    // Sorted because directory order is unspecified; expected lists are written in sorted order.
    std::sort(names.begin(), names.end());
    return names;
  }
  // The effective user id 0 ignores permission bits, so tests built on a missing permission skip
  // themselves under it.
  static bool RunningAsRoot() { return ::geteuid() == 0; }

  // Created in SetUp and removed with all its contents in TearDown.
  fs::path dir_;
};

// Names and definitions go to separate files, each entry ended by CR LF, with an empty message on
// success and no extra file left in the folder.
TEST_F(LibraryFilesTest, SavesTheExampleByteForByte) {
  FunctionLibrary lib;
  lib.Add("obrat", "e(1)");
  lib.Add("spoj", ".(1,2)");
  const SaveResult result = lib.Save(dir_);
  EXPECT_EQ(result.status, SaveStatus::kSaved);
  EXPECT_EQ(result.message, "");
  EXPECT_EQ(Read("names.txt"), "obrat\r\nspoj\r\n");
  EXPECT_EQ(Read("funcs.txt"), "e(1)\r\n.(1,2)\r\n");
  EXPECT_EQ(Entries(), (Lines{"funcs.txt", "names.txt"}));
}

// An empty name and definition, blanks at the ends and code-page bytes all load back at the same
// index, with no message and nothing marked unread.
TEST_F(LibraryFilesTest, WhatIsSavedLoadsBackAtTheSameIndex) {
  FunctionLibrary lib;
  lib.Add("", "");
  lib.Add("  obrat ", " e(1) ");
  lib.Add("\xE8\x9A", "\x8A(1)");
  lib.Add("spoj", "");
  ASSERT_EQ(lib.Save(dir_).status, SaveStatus::kSaved);

  FunctionLibrary again;
  const LoadReport report = again.Load(dir_);
  EXPECT_TRUE(report.messages.empty());
  EXPECT_EQ(again.NameList(), lib.NameList());
  EXPECT_EQ(again.DefinitionList(), lib.DefinitionList());
  EXPECT_FALSE(again.HasUnreadFile());
}

// A CR, LF or byte 0 inside a text is saved as one blank each: "a\r\nb" becomes "a  b" and
// "x\ny\rz\0w" becomes "x y z w", so every entry stays on one line and "spoj" keeps index 1.
TEST_F(LibraryFilesTest, ALineBreakInATextDoesNotShiftTheLaterPairs) {
  FunctionLibrary lib;
  lib.Add("a\r\nb", "x\ny\rz\0w"s);
  lib.Add("spoj", ".(1,2)");
  ASSERT_EQ(lib.Save(dir_).status, SaveStatus::kSaved);

  FunctionLibrary again;
  EXPECT_TRUE(again.Load(dir_).messages.empty());
  EXPECT_EQ(again.NameList(), (Lines{"a  b", "spoj"}));
  EXPECT_EQ(again.DefinitionList(), (Lines{"x y z w", ".(1,2)"}));
}

// The files have LF ends and no final break; Load replaces "old" instead of appending to it.
TEST_F(LibraryFilesTest, LoadReplacesWhatTheListsHeld) {
  Write("names.txt", "spoj\n");
  Write("funcs.txt", ".(1,2)");
  FunctionLibrary lib;
  lib.Add("old", "e(1)");
  lib.Load(dir_);
  EXPECT_EQ(lib.NameList(), (Lines{"spoj"}));
  EXPECT_EQ(lib.DefinitionList(), (Lines{".(1,2)"}));
}

// With neither file present only names.txt is reported, and the state counts as a first run rather
// than an unread file, so a later Save creates both files.
TEST_F(LibraryFilesTest, FirstRunReportsOnceAndCreatesBothFiles) {
  FunctionLibrary lib;
  const LoadReport report = lib.Load(dir_);
  EXPECT_EQ(report.messages, (Lines{"Cannot open file names.txt"}));
  EXPECT_EQ(lib.Size(), 0);
  EXPECT_FALSE(lib.HasUnreadFile());

  lib.Add("obrat", "e(1)");
  EXPECT_EQ(lib.Save(dir_).status, SaveStatus::kSaved);
  EXPECT_EQ(Read("names.txt"), "obrat\r\n");
  EXPECT_EQ(Read("funcs.txt"), "e(1)\r\n");
}

// funcs.txt is missing while names.txt exists: two messages, both naming funcs.txt, and every name
// gets an empty definition.
TEST_F(LibraryFilesTest, OneMissingFileLeavesTheNamesWithEmptyDefinitions) {
  Write("names.txt", "obrat\r\nspoj\r\n");
  FunctionLibrary lib;
  const LoadReport report = lib.Load(dir_);
  ASSERT_EQ(report.messages.size(), 2u);
  EXPECT_EQ(report.messages[0], "Cannot open file funcs.txt");
  EXPECT_NE(report.messages[1].find("funcs.txt"), std::string::npos);
  EXPECT_EQ(lib.NameList(), (Lines{"obrat", "spoj"}));
  EXPECT_EQ(lib.DefinitionList(), (Lines{"", ""}));

  // Each empty definition is written as a bare CR LF, so both files now have two lines.
  EXPECT_EQ(lib.Save(dir_).status, SaveStatus::kSaved);
  EXPECT_EQ(Read("names.txt"), "obrat\r\nspoj\r\n");
  EXPECT_EQ(Read("funcs.txt"), "\r\n\r\n");
}

// shortFile is the file whose message is expected, and the AfterSave fields hold the bytes Save
// must write from the padded lists.
struct UnequalCase {
  const char* what;
  std::string names, funcs;
  Lines nameList, definitionList;
  const char* shortFile;
  std::string namesAfterSave, funcsAfterSave;
};

// The shorter file is padded with empty entries: one funcs line against three names gives two
// empty definitions; "obrat" without a break against two funcs lines gives one empty name; an
// empty names.txt against one funcs line gives one empty name.
TEST_F(LibraryFilesTest, UnequalLineCountsArePaddedAndReported) {
  const UnequalCase cases[] = {
      {"funcs.txt short",
       "obrat\r\nspoj\r\nx\r\n",
       "e(1)\r\n",
       {"obrat", "spoj", "x"},
       {"e(1)", "", ""},
       "funcs.txt",
       "obrat\r\nspoj\r\nx\r\n",
       "e(1)\r\n\r\n\r\n"},
      {"names.txt short",
       "obrat",
       "e(1)\n.(1,2)\n",
       {"obrat", ""},
       {"e(1)", ".(1,2)"},
       "names.txt",
       "obrat\r\n\r\n",
       "e(1)\r\n.(1,2)\r\n"},
      {"names.txt empty", "", "e(1)\r\n", {""}, {"e(1)"}, "names.txt", "\r\n", "e(1)\r\n"},
  };
  // Every case reuses the same folder; Write overwrites both files before each Load.
  for (const UnequalCase& c : cases) {
    Write("names.txt", c.names);
    Write("funcs.txt", c.funcs);
    FunctionLibrary lib;
    const LoadReport report = lib.Load(dir_);
    // Exactly one message, and rfind at position 0 checks that it begins with "Datoteka " followed
    // by the shorter file's name.
    ASSERT_EQ(report.messages.size(), 1u) << c.what;
    EXPECT_EQ(report.messages[0].rfind("Datoteka "s + c.shortFile, 0), 0u)
        << c.what << ": " << report.messages[0];
    EXPECT_EQ(lib.NameList(), c.nameList) << c.what;
    EXPECT_EQ(lib.DefinitionList(), c.definitionList) << c.what;

    // After saving, both files have equal line counts and no temporary or backup file stays
    // behind.
    EXPECT_EQ(lib.Save(dir_).status, SaveStatus::kSaved) << c.what;
    EXPECT_EQ(Read("names.txt"), c.namesAfterSave) << c.what;
    EXPECT_EQ(Read("funcs.txt"), c.funcsAfterSave) << c.what;
    EXPECT_EQ(Entries(), (Lines{"funcs.txt", "names.txt"})) << c.what;
  }
}

// A file that is there but cannot be read must come through the run untouched, and so must
// the other one, which the library could not pair with it.
struct UnreadableCase {
  const char* unreadable;
  const char* readable;
  Lines messages;
};

// Only the open failure is pinned down; the helper expects one more message after the listed ones
// and leaves its text unchecked.
const UnreadableCase kUnreadableCases[] = {
    {"names.txt", "funcs.txt", {"Cannot open file names.txt"}},
    {"funcs.txt", "names.txt", {"Cannot open file funcs.txt"}},
};

// Load must have left the library empty and marked unread; even with a new entry, Save must then
// answer kKeptUnread naming the unreadable file instead of writing either file.
void ExpectNothingLoadedAndNothingSaved(const fs::path& dir, const UnreadableCase& c,
                                        const LoadReport& report, FunctionLibrary& lib) {
  // One message more than listed is required, but only the listed ones are compared word for word.
  ASSERT_EQ(report.messages.size(), c.messages.size() + 1) << c.unreadable;
  for (std::size_t i = 0; i < c.messages.size(); ++i) {
    EXPECT_EQ(report.messages[i], c.messages[i]);
  }
  EXPECT_EQ(lib.Size(), 0) << c.unreadable;
  EXPECT_TRUE(lib.HasUnreadFile());

  // An entry is added so that Save has something it could write.
  lib.Add("nova", "e(1)");
  const SaveResult result = lib.Save(dir);
  EXPECT_EQ(result.status, SaveStatus::kKeptUnread) << c.unreadable;
  EXPECT_NE(result.message.find(c.unreadable), std::string::npos) << result.message;
}

TEST_F(LibraryFilesTest, ADirectoryInPlaceOfAFileKeepsBothFiles) {
  for (const UnreadableCase& c : kUnreadableCases) {
    // remove_all, because the previous case may have turned either name into a folder.
    fs::remove_all(Path("names.txt"));
    fs::remove_all(Path("funcs.txt"));
    fs::create_directory(Path(c.unreadable));
    // A file inside keeps the folder non-empty, so replacing it would have to destroy content.
    Write(std::string(c.unreadable) + "/inside", "keep");
    Write(c.readable, "obrat\r\nspoj\r\n");

    FunctionLibrary lib;
    const LoadReport report = lib.Load(dir_);
    ExpectNothingLoadedAndNothingSaved(dir_, c, report, lib);
    // The folder and the readable file both survive untouched, and nothing new appears beside
    // them.
    EXPECT_TRUE(fs::is_directory(Path(c.unreadable)));
    EXPECT_EQ(Read(c.readable), "obrat\r\nspoj\r\n");
    EXPECT_EQ(Entries(), (Lines{"funcs.txt", "names.txt"}));
  }
}

TEST_F(LibraryFilesTest, AFileWithoutReadPermissionKeepsBothFiles) {
  if (RunningAsRoot()) GTEST_SKIP() << "root reads a file without read permission";
  for (const UnreadableCase& c : kUnreadableCases) {
    Write(c.unreadable, "geheim\r\n");
    Write(c.readable, "obrat\r\nspoj\r\n");
    // With no permission bits at all, opening for reading fails although the file exists.
    fs::permissions(Path(c.unreadable), fs::perms::none);

    FunctionLibrary lib;
    const LoadReport report = lib.Load(dir_);
    ExpectNothingLoadedAndNothingSaved(dir_, c, report, lib);
    // Read permission is given back before the check, so that Read can see the untouched contents.
    fs::permissions(Path(c.unreadable), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(Read(c.unreadable), "geheim\r\n");
    EXPECT_EQ(Read(c.readable), "obrat\r\nspoj\r\n");
  }
}

// names.txt is a folder and funcs.txt is absent: unlike a first run, the missing funcs.txt is
// reported too, and Save keeps both names unwritten, creating no funcs.txt.
TEST_F(LibraryFilesTest, BothFilesFailingAreBothReported) {
  fs::create_directory(Path("names.txt"));
  FunctionLibrary lib;
  const LoadReport report = lib.Load(dir_);
  ASSERT_EQ(report.messages.size(), 3u);
  EXPECT_EQ(report.messages[0], "Cannot open file names.txt");
  EXPECT_EQ(report.messages[1], "Cannot open file funcs.txt");
  EXPECT_EQ(lib.Save(dir_).status, SaveStatus::kKeptUnread);
  EXPECT_EQ(Entries(), (Lines{"names.txt"}));
}

TEST_F(LibraryFilesTest, AFifoInPlaceOfAFileDoesNotHangTheStart) {
  // A named pipe in place of funcs.txt: opening a FIFO for reading blocks until a writer appears,
  // so this test finishes only if Load reports it as unopenable instead of waiting.
  ASSERT_EQ(::mkfifo(Path("funcs.txt").c_str(), 0600), 0);
  Write("names.txt", "obrat\r\n");
  FunctionLibrary lib;
  const LoadReport report = lib.Load(dir_);
  ASSERT_FALSE(report.messages.empty());
  EXPECT_EQ(report.messages[0], "Cannot open file funcs.txt");
  EXPECT_EQ(lib.Save(dir_).status, SaveStatus::kKeptUnread);
  EXPECT_EQ(Read("names.txt"), "obrat\r\n");
}

// Save failures: the rename onto a directory fails for root as well, at either file.
TEST_F(LibraryFilesTest, FailingToReplaceNamesLeavesBothFiles) {
  // names.txt, the first file Save replaces, is a folder, so Save fails there and funcs.txt is not
  // touched.
  fs::create_directory(Path("names.txt"));
  Write("funcs.txt", "e(1)\r\n");
  FunctionLibrary lib;
  lib.Add("obrat", "e(e(1))");
  const SaveResult result = lib.Save(dir_);
  EXPECT_EQ(result.status, SaveStatus::kFailed);
  EXPECT_EQ(result.message, "Cannot create file names.txt");
  EXPECT_TRUE(fs::is_directory(Path("names.txt")));
  EXPECT_EQ(Read("funcs.txt"), "e(1)\r\n");
  EXPECT_EQ(Entries(), (Lines{"funcs.txt", "names.txt"}));
}

// names.txt is replaced first; when funcs.txt then fails, the old names bytes "obrat\r\n" come
// back and no backup stays in the folder.
TEST_F(LibraryFilesTest, FailingToReplaceFuncsPutsTheOldNamesBack) {
  Write("names.txt", "obrat\r\n");
  fs::create_directory(Path("funcs.txt"));
  Write("funcs.txt/inside", "keep");
  FunctionLibrary lib;
  lib.Add("spoj", ".(1,2)");
  lib.Add("obrat", "e(1)");
  const SaveResult result = lib.Save(dir_);
  EXPECT_EQ(result.status, SaveStatus::kFailed);
  EXPECT_EQ(result.message, "Cannot create file funcs.txt");
  EXPECT_EQ(Read("names.txt"), "obrat\r\n");
  EXPECT_EQ(Read("funcs.txt/inside"), "keep");
  EXPECT_EQ(Entries(), (Lines{"funcs.txt", "names.txt"}));
}

// names.txt did not exist before, so after the failure at funcs.txt the newly written names.txt is
// removed again.
TEST_F(LibraryFilesTest, FailingToReplaceFuncsRemovesANamesFileThatWasNotThere) {
  fs::create_directory(Path("funcs.txt"));
  Write("funcs.txt/inside", "keep");
  FunctionLibrary lib;
  lib.Add("obrat", "e(1)");
  EXPECT_EQ(lib.Save(dir_).message, "Cannot create file funcs.txt");
  EXPECT_EQ(Entries(), (Lines{"funcs.txt"}));
}

TEST_F(LibraryFilesTest, AReadOnlyFolderLeavesBothFiles) {
  if (RunningAsRoot()) GTEST_SKIP() << "root writes into a read-only folder";
  Write("names.txt", "obrat\r\n");
  Write("funcs.txt", "e(1)\r\n");
  // Without write permission on the folder nothing can be created beside the files, so Save fails
  // at the first one, names.txt.
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
  FunctionLibrary lib;
  lib.Add("spoj", ".(1,2)");
  const SaveResult result = lib.Save(dir_);
  // Permissions are restored before the checks so that Read, Entries and TearDown can work.
  fs::permissions(dir_, fs::perms::owner_all);
  EXPECT_EQ(result.status, SaveStatus::kFailed);
  EXPECT_EQ(result.message, "Cannot create file names.txt");
  EXPECT_EQ(Read("names.txt"), "obrat\r\n");
  EXPECT_EQ(Read("funcs.txt"), "e(1)\r\n");
  EXPECT_EQ(Entries(), (Lines{"funcs.txt", "names.txt"}));
}

// Only funcs.txt is read-only, yet names.txt also ends with its old contents: the save takes
// effect for both files or for neither.
TEST_F(LibraryFilesTest, AReadOnlyFileIsNotReplaced) {
  if (RunningAsRoot()) GTEST_SKIP() << "root may write a read-only file";
  Write("names.txt", "obrat\r\n");
  Write("funcs.txt", "e(1)\r\n");
  fs::permissions(Path("funcs.txt"), fs::perms::owner_read);
  FunctionLibrary lib;
  lib.Add("spoj", ".(1,2)");
  const SaveResult result = lib.Save(dir_);
  EXPECT_EQ(result.status, SaveStatus::kFailed);
  EXPECT_EQ(result.message, "Cannot create file funcs.txt");
  EXPECT_EQ(Read("names.txt"), "obrat\r\n");
  EXPECT_EQ(Read("funcs.txt"), "e(1)\r\n");
}

// The replaced names.txt keeps its 0640 mode instead of the mode a newly created file would get.
TEST_F(LibraryFilesTest, AReplacedFileKeepsItsPermissions) {
  Write("names.txt", "obrat\r\n");
  Write("funcs.txt", "e(1)\r\n");
  const auto mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
  fs::permissions(Path("names.txt"), mode);
  FunctionLibrary lib;
  lib.Add("spoj", ".(1,2)");
  ASSERT_EQ(lib.Save(dir_).status, SaveStatus::kSaved);
  EXPECT_EQ(fs::status(Path("names.txt")).permissions(), mode);
  EXPECT_EQ(Read("names.txt"), "spoj\r\n");
}

// nameLines and definitionLines count the lines as read, 2 and 1, before padding; the padded "b"
// still has index 1, with an empty definition.
TEST_F(LibraryFilesTest, PaddedEntriesAreFoundByTheirNames) {
  Write("names.txt", "a\r\nb\r\n");
  Write("funcs.txt", "e(1)\r\n");
  FunctionLibrary lib;
  const LoadReport report = lib.Load(dir_);
  EXPECT_EQ(report.nameLines, 2u);
  EXPECT_EQ(report.definitionLines, 1u);
  EXPECT_EQ(lib.Find("b"), 1);
  EXPECT_EQ(lib.Definition(1), "");
}

// ---- a byte 0 in a file ----

TEST_F(LibraryFilesTest, AByteZeroIsReportedOnceAndItsPairIsSavedAsRead) {
  const std::string names = "obrat\r\nsp\0oj\r\nx\r\n"s;
  const std::string funcs = "e(1)\r\n.(1,2)\0 tail\r\nd\0\0\r\n"s;
  Write("names.txt", names);
  Write("funcs.txt", funcs);
  FunctionLibrary lib;
  const LoadReport report = lib.Load(dir_);
  // One record per line, with the file and a line number counted from 1, in the order names then
  // funcs, however many zeros the line holds.
  EXPECT_EQ(report.zeroBytes,
            (std::vector<ZeroByte>{{kNamesFile, 2}, {kFuncsFile, 2}, {kFuncsFile, 3}}));
  // All three places go into a single message, and a byte 0 does not count as a file error.
  ASSERT_EQ(report.messages.size(), 1u);
  EXPECT_EQ(report.fileErrors, 0u);
  EXPECT_NE(report.messages[0].find("names.txt, redak 2; funcs.txt, redak 2; funcs.txt, redak 3"),
            std::string::npos)
      << report.messages[0];
  // Each entry ends at its first byte 0: "sp\0oj" becomes "sp" and ".(1,2)\0 tail" becomes
  // ".(1,2)".
  EXPECT_EQ(lib.NameList(), (Lines{"obrat", "sp", "x"}));
  EXPECT_EQ(lib.DefinitionList(), (Lines{"e(1)", ".(1,2)", "d"}));

  // Saved untouched, the files come back byte for byte; a new function goes after them.
  ASSERT_EQ(lib.Save(dir_).status, SaveStatus::kSaved);
  EXPECT_EQ(Read("names.txt"), names);
  EXPECT_EQ(Read("funcs.txt"), funcs);
  // A new entry is appended after the kept lines with CR LF.
  lib.Add("novi", "k(1)");
  ASSERT_EQ(lib.Save(dir_).status, SaveStatus::kSaved);
  EXPECT_EQ(Read("names.txt"), names + "novi\r\n");
  EXPECT_EQ(Read("funcs.txt"), funcs + "k(1)\r\n");

  // Deleting the pair removes its lines, and only those.
  lib.Remove(1);
  ASSERT_EQ(lib.Save(dir_).status, SaveStatus::kSaved);
  EXPECT_EQ(Read("names.txt"), "obrat\r\nx\r\nnovi\r\n");
  EXPECT_EQ(Read("funcs.txt"), "e(1)\r\nd\0\0\r\nk(1)\r\n"s);
}

TEST_F(LibraryFilesTest, AByteZeroInAShortFileKeepsItsLineWhenPadded) {
  // names.txt has two lines, one with a byte 0; funcs.txt has one line without a break.
  Write("names.txt", "a\0b\r\nc\r\n"s);
  Write("funcs.txt", "e(1)"s);
  FunctionLibrary lib;
  const LoadReport report = lib.Load(dir_);
  // The short-file message comes before the byte 0 message.
  EXPECT_EQ(report.messages.size(), 2u);  // the short file, then the byte 0
  // The zero line of names.txt is written back as read, while funcs.txt gains its CR LF and one
  // padding line.
  ASSERT_EQ(lib.Save(dir_).status, SaveStatus::kSaved);
  EXPECT_EQ(Read("names.txt"), "a\0b\r\nc\r\n"s);
  EXPECT_EQ(Read("funcs.txt"), "e(1)\r\n\r\n");
}

// ---- files kept where and how the user keeps them ----

TEST_F(LibraryFilesTest, ASymbolicLinkStaysAndItsTargetIsReplaced) {
  // names.txt is a relative link into real/deeper; funcs.txt is a relative link to real/f-link,
  // which is an absolute link to real/f.txt. Relative targets resolve against the link's own
  // folder.
  fs::create_directories(Path("real/deeper"));
  Write("real/deeper/n.txt", "obrat\r\n");
  Write("real/f.txt", "e(1)\r\n");
  // A relative link, and a chain of two links ending at an absolute one.
  fs::create_symlink("real/deeper/n.txt", Path("names.txt"));
  fs::create_symlink(Path("real/f.txt"), Path("real/f-link"));
  fs::create_symlink("real/f-link", Path("funcs.txt"));

  FunctionLibrary lib;
  EXPECT_TRUE(lib.Load(dir_).messages.empty());
  lib.Add("spoj", ".(1,2)");
  ASSERT_EQ(lib.Save(dir_).status, SaveStatus::kSaved);
  // Save writes through the chain: the links stay links and only the final targets change.
  EXPECT_TRUE(fs::is_symlink(Path("names.txt")));
  EXPECT_TRUE(fs::is_symlink(Path("funcs.txt")));
  EXPECT_TRUE(fs::is_symlink(Path("real/f-link")));
  EXPECT_EQ(Read("real/deeper/n.txt"), "obrat\r\nspoj\r\n");
  EXPECT_EQ(Read("real/f.txt"), "e(1)\r\n.(1,2)\r\n");
  // The temporary and backup files were made beside the targets and are gone.
  EXPECT_EQ(Entries(), (Lines{"funcs.txt", "names.txt", "real"}));
  // The walk through real shows that no temporary or backup file was left next to the targets.
  std::vector<std::string> inReal;
  for (const auto& e : fs::recursive_directory_iterator(Path("real"))) {
    inReal.push_back(e.path().lexically_relative(Path("real")).string());
  }
  std::sort(inReal.begin(), inReal.end());
  EXPECT_EQ(inReal, (Lines{"deeper", "deeper/n.txt", "f-link", "f.txt"}));
}

// Both links point at files that do not exist yet; Load treats that as a first run.
TEST_F(LibraryFilesTest, ADanglingLinkGetsItsTargetCreated) {
  fs::create_directory(Path("real"));
  fs::create_symlink("real/names.txt", Path("names.txt"));
  fs::create_symlink("real/funcs.txt", Path("funcs.txt"));
  FunctionLibrary lib;
  lib.Load(dir_);  // reads as missing: the first run
  lib.Add("obrat", "e(1)");
  // Save creates the targets through the links and leaves the links in place.
  ASSERT_EQ(lib.Save(dir_).status, SaveStatus::kSaved);
  EXPECT_TRUE(fs::is_symlink(Path("names.txt")));
  EXPECT_EQ(Read("real/names.txt"), "obrat\r\n");
  EXPECT_EQ(Read("real/funcs.txt"), "e(1)\r\n");
}

TEST_F(LibraryFilesTest, ALoopOfLinksIsNotSavedOver) {
  // names.txt and funcs.txt point at each other, so neither can be resolved to a file.
  fs::create_symlink("funcs.txt", Path("names.txt"));
  fs::create_symlink("names.txt", Path("funcs.txt"));
  FunctionLibrary lib;
  lib.Add("obrat", "e(1)");
  // Save stops at names.txt with a failure and keeps both links as they were.
  EXPECT_EQ(lib.Save(dir_).message, "Cannot create file names.txt");
  EXPECT_TRUE(fs::is_symlink(Path("names.txt")));
  EXPECT_TRUE(fs::is_symlink(Path("funcs.txt")));
}

TEST_F(LibraryFilesTest, AFileWithHardLinksIsRewrittenInPlace) {
  Write("names.txt", "obrat\r\n");
  Write("funcs.txt", "e(1)\r\n");
  // names-copy.txt shares the file of names.txt, so the only way it can see new contents is if
  // names.txt is rewritten in the same file rather than replaced by another.
  fs::create_hard_link(Path("names.txt"), Path("names-copy.txt"));
  const auto mode = fs::perms::owner_read | fs::perms::owner_write;
  fs::permissions(Path("names.txt"), mode);
  FunctionLibrary lib;
  lib.Load(dir_);
  lib.Add("spoj", ".(1,2)");
  ASSERT_EQ(lib.Save(dir_).status, SaveStatus::kSaved);
  // Two names still share the file, both see the new contents, and the mode set above is kept.
  EXPECT_EQ(fs::hard_link_count(Path("names.txt")), 2u);
  EXPECT_EQ(Read("names-copy.txt"), "obrat\r\nspoj\r\n");
  EXPECT_EQ(Read("funcs.txt"), "e(1)\r\n.(1,2)\r\n");
  EXPECT_EQ(fs::status(Path("names.txt")).permissions(), mode);
  EXPECT_EQ(Entries(), (Lines{"funcs.txt", "names-copy.txt", "names.txt"}));

  // Shorter contents leave nothing of the longer old ones behind.
  lib.Remove(1);
  lib.Remove(0);
  ASSERT_EQ(lib.Save(dir_).status, SaveStatus::kSaved);
  EXPECT_EQ(Read("names-copy.txt"), "");
}

// names.txt is hard-linked and funcs.txt is a folder: after the failure names.txt is restored in
// the same file, so the copy still reads the old contents and the link count stays 2.
TEST_F(LibraryFilesTest, FailingFuncsPutsBackAHardLinkedNamesInPlace) {
  Write("names.txt", "obrat\r\n");
  fs::create_hard_link(Path("names.txt"), Path("names-copy.txt"));
  fs::create_directory(Path("funcs.txt"));
  FunctionLibrary lib;
  lib.Add("spoj", ".(1,2)");
  EXPECT_EQ(lib.Save(dir_).message, "Cannot create file funcs.txt");
  EXPECT_EQ(Read("names-copy.txt"), "obrat\r\n");
  EXPECT_EQ(fs::hard_link_count(Path("names.txt")), 2u);
  EXPECT_EQ(Entries(), (Lines{"funcs.txt", "names-copy.txt", "names.txt"}));
}

// Both files are hard-linked; both are rewritten in place and both copies see the new lines.
TEST_F(LibraryFilesTest, AHardLinkedFuncsIsRewrittenAfterANewNames) {
  Write("names.txt", "obrat\r\n");
  Write("funcs.txt", "e(1)\r\n");
  fs::create_hard_link(Path("funcs.txt"), Path("funcs-copy.txt"));
  fs::create_hard_link(Path("names.txt"), Path("names-copy.txt"));
  FunctionLibrary lib;
  lib.Load(dir_);
  lib.Add("spoj", ".(1,2)");
  ASSERT_EQ(lib.Save(dir_).status, SaveStatus::kSaved);
  EXPECT_EQ(Read("funcs-copy.txt"), "e(1)\r\n.(1,2)\r\n");
  EXPECT_EQ(Read("names-copy.txt"), "obrat\r\nspoj\r\n");
  EXPECT_EQ(Entries(), (Lines{"funcs-copy.txt", "funcs.txt", "names-copy.txt", "names.txt"}));
}

// ---- several windows on one folder ----

TEST(MatchEntriesTest, FindsWhatStayedWhereItIsNow) {
  // One entry per character, with name c and definition "d" followed by c, so equal characters
  // give equal entries.
  const auto list = [](std::string_view names) {
    std::vector<StoredFunction> out;
    for (const char c : names) out.push_back({std::string(1, c), std::string("d").append(1, c)});
    return out;
  };
  struct Case {
    const char* what;
    const char* before;
    const char* after;
    std::vector<int> match;
  };
  // The result has one slot per earlier entry, the index it now has or -1. For "abcde" to "acdx":
  // a 0, b -1, c 1, d 2, e -1. For "ab" to "ba" only one can be kept in order, so a gets -1.
  const Case cases[] = {
      {"unchanged", "abc", "abc", {0, 1, 2}},
      {"one added at the end", "abc", "abcd", {0, 1, 2}},
      {"one deleted in the middle", "abc", "ac", {0, -1, 1}},
      {"deleted and added", "abcde", "acdx", {0, -1, 1, 2, -1}},
      {"all deleted", "abc", "", {-1, -1, -1}},
      {"from nothing", "", "ab", {}},
      {"a duplicate deleted keeps the other", "aba", "ab", {0, 1, -1}},
      {"deleted, then an equal one added", "ab", "ba", {-1, 0}},
      {"changes at both ends", "xabcy", "abcz", {-1, 0, 1, 2, -1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MatchEntries(list(c.before), list(c.after)), c.match) << c.what;
  }
  // An entry is the pair: the same name with another definition is another entry.
  EXPECT_EQ(MatchEntries({{"f", "e(1)"}}, {{"f", "d(1)"}}), (std::vector<int>{-1}));
}

// Against the textbook table of longest common subsequences, on random lists of few distinct
// entries (many duplicates): the match pairs equal entries, in order, as many as can be.
TEST(MatchEntriesTest, MatchesAsManyAsTheLongestCommonSubsequence) {
  // A fixed seed makes every round repeatable when a failure is reported.
  std::mt19937 random(19);
  for (int round = 0; round < 300; ++round) {
    // Lengths 0 to 39, names from only a, b and c with empty definitions, so duplicates are
    // frequent.
    std::vector<StoredFunction> before(random() % 40);
    std::vector<StoredFunction> after(random() % 40);
    for (auto& f : before) f.name = std::string(1, static_cast<char>('a' + random() % 3));
    for (auto& f : after) f.name = std::string(1, static_cast<char>('a' + random() % 3));
    // table[i][j] is the longest common subsequence length of before[i..] and after[j..], filled
    // from the ends backward; table[0][0] covers both whole lists.
    std::vector<std::vector<int>> table(before.size() + 1, std::vector<int>(after.size() + 1));
    for (std::size_t i = before.size(); i-- > 0;) {
      for (std::size_t j = after.size(); j-- > 0;) {
        table[i][j] = before[i] == after[j] ? table[i + 1][j + 1] + 1
                                            : std::max(table[i + 1][j], table[i][j + 1]);
      }
    }
    const std::vector<int> match = MatchEntries(before, after);
    ASSERT_EQ(match.size(), before.size());
    int matched = 0;
    int last = -1;
    // Matched indices must strictly increase and pair equal entries, and their number must reach
    // table[0][0], so the match is a longest order-keeping pairing.
    for (std::size_t i = 0; i < match.size(); ++i) {
      if (match[i] < 0) continue;
      ASSERT_GT(match[i], last) << "round " << round;
      ASSERT_EQ(before[i], after[static_cast<std::size_t>(match[i])]) << "round " << round;
      last = match[i];
      ++matched;
    }
    EXPECT_EQ(matched, table[0][0]) << "round " << round;
  }
}

// The merge two tabs of the page make of one stored library, as Sync makes it of two windows'
// files: each side's additions and deletions are all kept, duplicates counted one by one.
TEST(MergeFunctionListsTest, KeepsTheChangesOfBothSides) {
  // Same helper as above: character c stands for the entry with name c and definition "d" followed
  // by c.
  const auto list = [](std::string_view names) {
    std::vector<StoredFunction> out;
    for (const char c : names) out.push_back({std::string(1, c), std::string("d").append(1, c)});
    return out;
  };
  struct Case {
    const char* what;
    const char* base;
    const char* mine;
    const char* theirs;
    const char* merged;
  };
  // Arguments run base, mine, theirs. Both sides' deletions apply and both sides' additions
  // survive, theirs first: "ab" with mine "abx" and theirs "aby" gives "abyx", and each deleting
  // another of "abc" leaves "b".
  const Case cases[] = {
      {"nothing changed", "abc", "abc", "abc", "abc"},
      {"mine added", "ab", "abx", "ab", "abx"},
      {"theirs added", "ab", "ab", "aby", "aby"},
      {"both added, theirs first", "ab", "abx", "aby", "abyx"},
      {"mine deleted, theirs added", "abc", "ac", "abcy", "acy"},
      {"both deleted the same", "abc", "ac", "ac", "ac"},
      {"each deleted another", "abc", "bc", "ab", "b"},
      {"mine deleted one of two equal", "aba", "ab", "aba", "ab"},
      {"theirs emptied, mine added", "ab", "abx", "", "x"},
      {"from nothing", "", "x", "y", "yx"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MergeFunctionLists(list(c.base), list(c.mine), list(c.theirs)), list(c.merged))
        << c.what;
  }
}

// Several FunctionLibrary objects on one folder stand for several windows sharing the same files.
class SharedLibraryTest : public LibraryFilesTest {
 protected:
  // A window's library, loaded from the folder as at its start.
  FunctionLibrary Opened() const {
    // The load report is dropped; the tests look only at the resulting lists.
    FunctionLibrary lib;
    lib.Load(dir_);
    return lib;
  }
};

TEST_F(SharedLibraryTest, AdditionsAndDeletionsOfTwoWindowsAreAllKept) {
  Write("names.txt", "f0\r\ng\r\n");
  Write("funcs.txt", "e(1)\r\nd(1)\r\n");
  FunctionLibrary a = Opened();
  FunctionLibrary b = Opened();

  a.Add("f1", "e(e(1))");
  // Each Sync writes the window's changes so far: first the addition of f1, then the deletion of
  // f0.
  ASSERT_EQ(a.Sync().status, SaveStatus::kSaved);
  a.Remove(0);  // f0
  ASSERT_EQ(a.Sync().status, SaveStatus::kSaved);
  EXPECT_EQ(Read("names.txt"), "g\r\nf1\r\n");

  // B still shows f0 and has not seen f1: its addition goes after A's, and f0 stays deleted.
  EXPECT_EQ(b.NameList(), (Lines{"f0", "g"}));
  // B's base is still f0, g. The files now hold g, f1, so f0 counts as deleted by the other side
  // and stays deleted, and B's f2 goes after f1.
  b.Add("f2", ".(1,2)");
  const SaveResult synced = b.Sync();
  ASSERT_EQ(synced.status, SaveStatus::kSaved);
  // changed is true because B's lists took in another window's changes; afterwards nothing of B's
  // is left unwritten.
  EXPECT_TRUE(synced.changed);
  EXPECT_EQ(b.NameList(), (Lines{"g", "f1", "f2"}));
  EXPECT_EQ(b.DefinitionList(), (Lines{"d(1)", "e(e(1))", ".(1,2)"}));
  EXPECT_EQ(Read("names.txt"), "g\r\nf1\r\nf2\r\n");
  EXPECT_EQ(Read("funcs.txt"), "d(1)\r\ne(e(1))\r\n.(1,2)\r\n");
  EXPECT_FALSE(b.HasUnsavedChanges());

  // A, told that the files changed, reads B's addition without writing anything.
  const SaveResult seen = a.Sync();
  EXPECT_TRUE(seen.changed);
  EXPECT_EQ(a.NameList(), b.NameList());
  EXPECT_EQ(a.DefinitionList(), b.DefinitionList());
  EXPECT_FALSE(a.Sync().changed);
  // The lock taken during Sync leaves no file behind.
  EXPECT_EQ(Entries(), (Lines{"funcs.txt", "names.txt"}));  // no lock file left behind
}

TEST_F(SharedLibraryTest, TheSameFunctionAddedInTwoWindowsIsKeptTwice) {
  // Both windows start from an empty folder.
  FunctionLibrary a = Opened();
  FunctionLibrary b = Opened();
  a.Add("f", "e(1)");
  b.Add("f", "e(1)");
  // Additions are counted one by one, so two equal additions from two windows become two entries.
  ASSERT_EQ(a.Sync().status, SaveStatus::kSaved);
  ASSERT_EQ(b.Sync().status, SaveStatus::kSaved);
  EXPECT_EQ(Read("names.txt"), "f\r\nf\r\n");
  EXPECT_EQ(b.NameList(), (Lines{"f", "f"}));
}

TEST_F(SharedLibraryTest, ADeletionMadeInBothWindowsDeletesOneEntry) {
  Write("names.txt", "f\r\nf\r\ng\r\n");
  Write("funcs.txt", "e(1)\r\ne(1)\r\nd(1)\r\n");
  FunctionLibrary a = Opened();
  FunctionLibrary b = Opened();
  // Both delete g at index 2; the second Sync sees that deletion already made and deletes nothing
  // more.
  a.Remove(2);
  b.Remove(2);
  ASSERT_EQ(a.Sync().status, SaveStatus::kSaved);
  ASSERT_EQ(b.Sync().status, SaveStatus::kSaved);
  EXPECT_EQ(Read("names.txt"), "f\r\nf\r\n");
  // Equal functions cannot be told apart: one of two deleted on each side counts as the same
  // deletion, and one stays.
  a.Remove(0);
  b.Remove(1);
  ASSERT_EQ(a.Sync().status, SaveStatus::kSaved);
  ASSERT_EQ(b.Sync().status, SaveStatus::kSaved);
  EXPECT_EQ(Read("names.txt"), "f\r\n");
}

// The base is a, b, c; this window deletes c and adds x, while the files are later rewritten as b,
// c, y.
TEST_F(SharedLibraryTest, FilesChangedBetweenReadAndWriteAreMergedNotOverwritten) {
  Write("names.txt", "a\r\nb\r\nc\r\n");
  Write("funcs.txt", "1\r\n2\r\n3\r\n");
  FunctionLibrary lib = Opened();
  lib.Remove(2);  // c
  lib.Add("x", "e(1)");
  // Another program (an older one, or an editor) rewrote the files meanwhile, with LF ends:
  // it deleted a and added y.
  Write("names.txt", "b\nc\ny\n");
  Write("funcs.txt", "2\n3\nd(1)\n");
  // The merge drops a, deleted outside, and c, deleted here, then keeps y before x; the LF-ended
  // files are read, and the merged result is written with CR LF.
  ASSERT_EQ(lib.Sync().status, SaveStatus::kSaved);
  EXPECT_EQ(Read("names.txt"), "b\r\ny\r\nx\r\n");
  EXPECT_EQ(Read("funcs.txt"), "2\r\nd(1)\r\ne(1)\r\n");
  EXPECT_EQ(lib.NameList(), (Lines{"b", "y", "x"}));
}

// A Sync with nothing to merge or write leaves the LF-ended files as they are; kWhole rewrites
// them in the saved CR LF form.
TEST_F(SharedLibraryTest, OnlyChangesAreWrittenUnlessTheWholeSaveIsAskedFor) {
  Write("names.txt", "a\n");
  Write("funcs.txt", "1\n");
  FunctionLibrary lib = Opened();
  ASSERT_EQ(lib.Sync().status, SaveStatus::kSaved);
  EXPECT_EQ(Read("names.txt"), "a\n");  // a file someone edits by hand is left alone
  ASSERT_EQ(lib.Sync(FunctionLibrary::SyncMode::kWhole).status, SaveStatus::kSaved);
  EXPECT_EQ(Read("names.txt"), "a\r\n");
}

// The working folder disappears after Load, so Sync cannot create names.txt; the error code is
// ENOENT and the added entry stays pending.
TEST_F(SharedLibraryTest, AChangeThatCouldNotBeWrittenIsKeptForTheNextTry) {
  const fs::path folder = dir_ / "lib";
  fs::create_directory(folder);
  FunctionLibrary lib;
  lib.Load(folder);
  fs::remove(folder);  // the folder went away
  lib.Add("f", "e(1)");
  const SaveResult failed = lib.Sync();
  EXPECT_EQ(failed.status, SaveStatus::kFailed);
  EXPECT_EQ(failed.message, "Cannot create file names.txt");
  EXPECT_EQ(failed.error, ENOENT);
  EXPECT_TRUE(lib.HasUnsavedChanges());
  EXPECT_EQ(lib.NameList(), (Lines{"f"}));

  // Another program recreates the folder with g; the next Sync merges the pending f after it.
  fs::create_directory(folder);
  std::ofstream(folder / "names.txt", std::ios::binary) << "g\r\n";
  std::ofstream(folder / "funcs.txt", std::ios::binary) << "d(1)\r\n";
  ASSERT_EQ(lib.Sync().status, SaveStatus::kSaved);
  EXPECT_FALSE(lib.HasUnsavedChanges());
  std::ifstream names(folder / "names.txt", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(names), {}), "g\r\nf\r\n");
}

// The folder and its files vanish: with nothing pending even a whole Sync counts as saved and
// empties the list, as if the entries were deleted elsewhere; with an entry pending the write is
// needed and fails.
TEST_F(SharedLibraryTest, AFolderThatCannotBeWrittenIsNoFailureWhenNothingChanged) {
  const fs::path folder = dir_ / "lib";
  fs::create_directory(folder);
  std::ofstream(folder / "names.txt", std::ios::binary) << "a\n";  // not in the saved form
  std::ofstream(folder / "funcs.txt", std::ios::binary) << "1\n";
  FunctionLibrary lib;
  lib.Load(folder);
  fs::remove_all(folder);
  EXPECT_EQ(lib.Sync(FunctionLibrary::SyncMode::kWhole).status, SaveStatus::kSaved);
  EXPECT_EQ(lib.Size(), 0);  // the files are gone: as if another program deleted them
  lib.Add("b", "2");
  EXPECT_EQ(lib.Sync(FunctionLibrary::SyncMode::kWhole).status, SaveStatus::kFailed);
}

// funcs.txt becomes a folder after Load, so Sync fails while reading the current files, before
// writing, leaves names.txt unchanged and keeps the change pending.
TEST_F(SharedLibraryTest, AFileThatBecameUnreadableIsNeverWrittenOver) {
  Write("names.txt", "a\r\n");
  Write("funcs.txt", "1\r\n");
  FunctionLibrary lib = Opened();
  fs::remove(Path("funcs.txt"));
  fs::create_directory(Path("funcs.txt"));
  lib.Add("f", "e(1)");
  const SaveResult failed = lib.Sync();
  EXPECT_EQ(failed.status, SaveStatus::kFailed);
  EXPECT_EQ(failed.message, "Cannot open file funcs.txt");
  EXPECT_EQ(Read("names.txt"), "a\r\n");
  EXPECT_TRUE(lib.HasUnsavedChanges());
}

// Saving elsewhere writes the whole list there but does not count as syncing the working folder.
TEST_F(SharedLibraryTest, SavingToAnotherFolderWritesTheWholeList) {
  Write("names.txt", "a\r\n");
  Write("funcs.txt", "1\r\n");
  FunctionLibrary lib = Opened();
  lib.Add("f", "e(1)");
  const fs::path other = dir_ / "other";
  fs::create_directory(other);
  ASSERT_EQ(lib.Save(other).status, SaveStatus::kSaved);
  std::ifstream names(other / "names.txt", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(names), {}), "a\r\nf\r\n");
  EXPECT_TRUE(lib.HasUnsavedChanges());  // the working folder still lacks it
}

// The lock file sits in the library folder under the name kLibraryLockFile.
TEST_F(SharedLibraryTest, TheLockIsHeldByOneAtATimeAndLeavesNoFile) {
  const fs::path path = dir_ / kLibraryLockFile;
  int error = 0;
  {
    // A zero wait; the first holder must get the lock.
    std::optional<FileLock> first = FileLock::Acquire(path, std::chrono::milliseconds(0));
    ASSERT_TRUE(first.has_value());
    // While the first lock is held, a second attempt gives up after its wait and reports
    // EWOULDBLOCK through the optional error pointer.
    EXPECT_FALSE(FileLock::Acquire(path, std::chrono::milliseconds(50), &error).has_value());
    EXPECT_EQ(error, EWOULDBLOCK);
  }
  // Leaving the scope releases the lock and deletes its file, so a new attempt succeeds at once.
  EXPECT_FALSE(fs::exists(path));
  EXPECT_TRUE(FileLock::Acquire(path, std::chrono::milliseconds(0)).has_value());
  // In a folder that does not exist the lock cannot be taken, and ENOENT comes back.
  EXPECT_FALSE(FileLock::Acquire(dir_ / "missing" / "x.lock", std::chrono::milliseconds(0), &error)
                   .has_value());
  EXPECT_EQ(error, ENOENT);
}

}  // namespace
}  // namespace trel
