// The user's functions: two parallel lists of names and definitions, and the two text files
// that keep them between runs.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace trel {

inline constexpr std::string_view kNamesFile = "names.txt";
inline constexpr std::string_view kFuncsFile = "funcs.txt";

// The lines of a list file as stored: CR LF, a lone CR and a lone LF each end a line; an empty
// line is an empty line, at its place; text after the last line break is the last line. Bytes,
// a byte 0 included, are passed through unchanged (the files are in code page 1250).
std::vector<std::string> SplitListLines(std::string_view bytes);

// The entries of a list file: its lines, each one's text ending at its first byte 0. The byte
// ends that line's text only, so the lines after it keep their places and their pairs.
std::vector<std::string> ParseListText(std::string_view bytes);

// Every entry followed by CR LF, the last one too; no entries give the empty text.
std::string FormatListText(const std::vector<std::string>& entries);

// An index outside the lists, with the message "List index out of bounds (<index>)".
class ListIndexError : public std::out_of_range {
 public:
  explicit ListIndexError(int index);
};

enum class FileState { kRead, kMissing, kUnreadable };

// A byte 0 met on reading: the file (kNamesFile or kFuncsFile) and its line, counted from 1.
struct ZeroByte {
  std::string_view file;
  std::size_t line = 0;
  bool operator==(const ZeroByte&) const = default;
};

// What the window shows after loading, one message box per message, in this order (UTF-8,
// the program's own texts). Loading never throws: the window goes on with its start-up
// whatever is in here.
struct LoadReport {
  std::vector<std::string> messages;
  // The first `fileErrors` messages are the file errors ("Cannot open file ..."), which the
  // window's error display shows; the rest are notes for a message box.
  std::size_t fileErrors = 0;

  // The same findings as facts, for callers that word them their own way (trelc).
  FileState namesState = FileState::kRead;
  FileState funcsState = FileState::kRead;
  std::size_t nameLines = 0;        // lines read, before any padding
  std::size_t definitionLines = 0;  // lines read, before any padding
  std::vector<ZeroByte> zeroBytes;  // in file order, names.txt first
};

enum class SaveStatus {
  kSaved,
  // A list file could not be read at start-up, so neither file was written: both keep what
  // they held. Not a failure of the save; the settings may still be written.
  kKeptUnread,
  // A file could not be written ("Cannot create file ..."); both files keep what they held.
  kFailed,
};

struct SaveResult {
  SaveStatus status = SaveStatus::kSaved;
  std::string message;  // UTF-8; empty when saved
  // The errno of what failed (0 when unknown), for telling the user why.
  int error = 0;
  // The functions as the window shows them changed: another program changed the files.
  bool changed = false;
};

// The lock that writers of names.txt and funcs.txt in one folder take, beside the files.
inline constexpr std::string_view kLibraryLockFile = ".trel-library.lock";

// One function as it is stored: its line of names.txt and its line of funcs.txt, as read.
struct StoredFunction {
  std::string name;
  std::string definition;
  bool operator==(const StoredFunction&) const = default;
};

// For every entry of `before`, the index of the same entry in `after`, or -1 when `after` no
// longer holds it: the longest common subsequence of the two lists, so that entries another
// program removed are found missing and entries it added are found new, duplicates included.
std::vector<int> MatchEntries(const std::vector<StoredFunction>& before,
                              const std::vector<StoredFunction>& after);

// The functions that the texts of names.txt and funcs.txt hold, by the window's reading rules:
// lines paired in order, the shorter list padded with empty entries, each entry's line kept as
// stored (a byte 0 included). Fills the report's line counts, zero bytes and the messages about
// them (not the file errors, which belong to whoever read the files).
std::vector<StoredFunction> ReadLibraryTexts(std::string_view names, std::string_view funcs,
                                             LoadReport& report);

// The three-way merge of a library two places changed: `base` is the list both started from,
// `mine` what this place made of it, `theirs` what the store holds now. The entries `mine`
// removed from `base` are removed from `theirs` where they are still found; those `mine` added
// follow, in order. So what the other place added stays and what it removed stays removed.
std::vector<StoredFunction> MergeFunctionLists(const std::vector<StoredFunction>& base,
                                               const std::vector<StoredFunction>& mine,
                                               const std::vector<StoredFunction>& theirs);

// The library of one folder, shared with every other window on it. Additions and deletions
// are made in memory and written by Sync, merged with what the files hold at that moment:
// what another window added stays, what it deleted stays deleted, and a change that could not
// be written is kept and merged again at the next Sync.
class FunctionLibrary {
 public:
  // Appends to both lists. A line break or a byte 0 in either text becomes a blank: in the
  // files it would split the entry and pair every later name with the wrong definition.
  void Add(std::string_view name, std::string_view definition);

  // The index of the first function whose name equals `name`, both trimmed of the characters
  // with codes 0 to 32 at their ends (as a definition's names are); -1 when there is none.
  int Find(std::string_view name) const;

  // Removes entry `index` from both lists. An index outside them throws ListIndexError
  // before anything is removed.
  void Remove(int index);

  enum class SyncMode {
    // Writes only when this library holds changes the files lack; otherwise only reads.
    kChangesOnly,
    // Also writes when the files are not exactly what the lists would give (missing files,
    // lines of different numbers, other line ends), as the end of a run does.
    kWhole,
  };
  // With the folder given to Load, under its lock: reads both files, merges the changes made
  // here since the last Sync into them and writes the result when `mode` asks. The lists then
  // show the merged functions. A failure keeps the changes for the next Sync. Never throws.
  SaveResult Sync(SyncMode mode = SyncMode::kChangesOnly);
  // Changes made here that the files do not hold yet.
  bool HasUnsavedChanges() const;

  int Size() const { return static_cast<int>(names_.size()); }
  // Both throw ListIndexError for an index outside the lists.
  const std::string& Name(int index) const;
  const std::string& Definition(int index) const;

  const std::vector<std::string>& NameList() const { return names_; }
  const std::vector<std::string>& DefinitionList() const { return definitions_; }

  // Replaces the lists with names.txt and funcs.txt of `directory`, read in that order.
  //  - A missing file gives an empty list and "Cannot open file <name>"; when both are
  //    missing (the first run) only the names.txt message is given. A missing file is simply
  //    created by the next save.
  //  - A file that exists but cannot be read gives "Cannot open file <name>" and leaves both
  //    lists empty; the library then remembers not to save over either file.
  //  - Lists of different lengths are padded with empty entries at the end of the shorter
  //    one, so that no line is dropped and every name keeps its definition; a message says
  //    which file was short.
  //  - A byte 0 ends the text of its entry; one message names every line that holds one.
  //    Such a pair keeps its lines as they were read and is saved back byte for byte.
  LoadReport Load(const std::filesystem::path& directory);

  // Writes names.txt and funcs.txt in `directory` so that either both get the new contents
  // or both keep the old ones. A file that is a symbolic link is not replaced: the file the
  // link leads to is. A file with several hard links is rewritten in place, after a backup
  // beside it, so that every link sees the new contents. In the folder given to Load this is
  // Sync(kWhole); any other folder gets the lists whole. Never throws.
  SaveResult Save(const std::filesystem::path& directory);

  // True after a Load that could not read one of the files: Save then writes nothing.
  bool HasUnreadFile() const { return !unreadFile_.empty(); }

 private:
  void CheckIndex(int index) const;
  void Rebuild();
  std::vector<StoredFunction> Shown() const;

  // What the lists show: the texts of the stored lines, a byte 0 ending each.
  std::vector<std::string> names_;
  std::vector<std::string> definitions_;
  // The files as this library last read or wrote them, as stored: a pair that was read with a
  // byte 0 keeps its lines as read. The lists are `base_` less the entries marked in
  // `removed_`, then `added_`: what another window changed since is merged by Sync.
  std::vector<StoredFunction> base_;
  std::vector<bool> removed_;
  std::vector<StoredFunction> added_;
  std::filesystem::path directory_;
  bool loaded_ = false;
  std::string unreadFile_;  // the first file that existed but could not be read
};

}  // namespace trel
