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

// One entry per line. CR LF, a lone CR and a lone LF each end a line; an empty line is an
// empty entry; text after the last line break is the last entry; a byte 0 ends the text.
// Bytes are passed through unchanged (the files are in code page 1250).
std::vector<std::string> ParseListText(std::string_view bytes);

// Every entry followed by CR LF, the last one too; no entries give the empty text.
std::string FormatListText(const std::vector<std::string>& entries);

// An index outside the lists, with the message "List index out of bounds (<index>)".
class ListIndexError : public std::out_of_range {
 public:
  explicit ListIndexError(int index);
};

// What the window shows after loading, one message box per message, in this order (UTF-8,
// the program's own texts). Loading never throws: the window goes on with its start-up
// whatever is in here.
struct LoadReport {
  std::vector<std::string> messages;
  // The first `fileErrors` messages are the file errors ("Cannot open file ..."), which the
  // window's error display shows; the rest are notes for a message box.
  std::size_t fileErrors = 0;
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
};

class FunctionLibrary {
 public:
  // Appends to both lists. A line break or a byte 0 in either text becomes a blank: in the
  // files it would split the entry and pair every later name with the wrong definition.
  void Add(std::string_view name, std::string_view definition);

  // Removes entry `index` from both lists. An index outside them throws ListIndexError
  // before anything is removed.
  void Remove(int index);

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
  LoadReport Load(const std::filesystem::path& directory);

  // Writes names.txt and funcs.txt in `directory` so that either both get the new contents
  // or both keep the old ones. Never throws.
  SaveResult Save(const std::filesystem::path& directory) const;

  // True after a Load that could not read one of the files: Save then writes nothing.
  bool HasUnreadFile() const { return !unreadFile_.empty(); }

 private:
  void CheckIndex(int index) const;

  std::vector<std::string> names_;
  std::vector<std::string> definitions_;
  std::string unreadFile_;  // the first file that existed but could not be read
};

}  // namespace trel
