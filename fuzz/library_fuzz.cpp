// names.txt and funcs.txt: any bytes in either file (or either missing) load into two lists of
// one length, whose every entry keeps its line, from the folder as from the texts alone; saving
// and loading again gives the same lists, and a function added on the way comes back too. The
// merge of two changed lists loses nothing when only one side changed.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "functions/library.h"
#include "fuzz/fuzz_support.h"

using namespace trel;

namespace {

bool Clean(const std::string& entry) {
  return entry.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
}

bool Before(const StoredFunction& a, const StoredFunction& b) {
  return std::tie(a.name, a.definition) < std::tie(b.name, b.definition);
}

// `mine` is `base` less some entries, with one added at the end.
void CheckMerge(const std::vector<StoredFunction>& base, const std::string& name,
                const std::string& definition) {
  // The search behind the merge costs the product of the changes at worst; a few hundred lines
  // are plenty to meet its corners.
  if (base.size() > 256) return;
  std::vector<StoredFunction> mine;
  for (std::size_t i = 0; i < base.size(); ++i) {
    if ((base[i].name.size() + i) % 3 != 0) mine.push_back(base[i]);
  }
  mine.push_back({name, definition});
  FUZZ_CHECK(MergeFunctionLists(base, base, mine) == mine);
  FUZZ_CHECK(MergeFunctionLists(base, base, base) == base);
  // Only this side changed: the merge holds its entries, in the order the store's lines give.
  std::vector<StoredFunction> merged = MergeFunctionLists(base, mine, base);
  std::sort(merged.begin(), merged.end(), Before);
  std::sort(mine.begin(), mine.end(), Before);
  FUZZ_CHECK(merged == mine);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  const bool namesThere = provider.ConsumeBool();
  const bool funcsThere = provider.ConsumeBool();
  const std::string addedName = provider.ConsumeRandomLengthString(16);
  const std::string addedDefinition = provider.ConsumeRandomLengthString(16);
  const std::string names = provider.ConsumeRandomLengthString(size);
  const std::string funcs = provider.ConsumeRemainingBytesAsString();

  const std::filesystem::path folder = fuzz::ScratchFolder() / "library";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directory(folder);
  if (namesThere) fuzz::WriteBytes(folder / kNamesFile, names);
  if (funcsThere) fuzz::WriteBytes(folder / kFuncsFile, funcs);

  FunctionLibrary library;
  const LoadReport report = library.Load(folder);
  FUZZ_CHECK(report.fileErrors <= report.messages.size());
  FUZZ_CHECK(report.nameLines == (namesThere ? SplitListLines(names).size() : 0));
  FUZZ_CHECK(report.definitionLines == (funcsThere ? SplitListLines(funcs).size() : 0));
  const std::size_t size0 = std::max(report.nameLines, report.definitionLines);
  FUZZ_CHECK(library.NameList().size() == size0 && library.DefinitionList().size() == size0);
  FUZZ_CHECK(std::all_of(library.NameList().begin(), library.NameList().end(), Clean));
  FUZZ_CHECK(std::all_of(library.DefinitionList().begin(), library.DefinitionList().end(), Clean));
  FUZZ_CHECK(ParseListText(FormatListText(library.NameList())) == library.NameList());
  for (const ZeroByte& z : report.zeroBytes) {
    FUZZ_CHECK(z.line >= 1 &&
               z.line <= (z.file == kNamesFile ? report.nameLines : report.definitionLines));
  }

  LoadReport fromTexts;
  const std::vector<StoredFunction> stored =
      ReadLibraryTexts(namesThere ? names : "", funcsThere ? funcs : "", fromTexts);
  FUZZ_CHECK(stored.size() == size0 && fromTexts.nameLines == report.nameLines &&
             fromTexts.definitionLines == report.definitionLines &&
             fromTexts.zeroBytes == report.zeroBytes);
  CheckMerge(stored, addedName, addedDefinition);

  std::vector<std::string> wantNames = library.NameList();
  std::vector<std::string> wantDefinitions = library.DefinitionList();
  library.Add(addedName, addedDefinition);
  wantNames.push_back(library.NameList().back());
  wantDefinitions.push_back(library.DefinitionList().back());
  FUZZ_CHECK(Clean(wantNames.back()) && wantNames.back().size() == addedName.size());
  FUZZ_CHECK(Clean(wantDefinitions.back()) &&
             wantDefinitions.back().size() == addedDefinition.size());

  const SaveResult saved = library.Save(folder);
  FUZZ_CHECK(saved.status == SaveStatus::kSaved);
  const std::string namesSaved = fuzz::ReadBytes(folder / kNamesFile);
  const std::string funcsSaved = fuzz::ReadBytes(folder / kFuncsFile);

  FunctionLibrary again;
  const LoadReport reread = again.Load(folder);
  FUZZ_CHECK(reread.nameLines == reread.definitionLines);
  FUZZ_CHECK(again.NameList() == wantNames && again.DefinitionList() == wantDefinitions);
  FUZZ_CHECK(reread.zeroBytes == report.zeroBytes);

  // Nothing changed since: a second save writes the same bytes.
  FUZZ_CHECK(again.Save(folder).status == SaveStatus::kSaved);
  FUZZ_CHECK(fuzz::ReadBytes(folder / kNamesFile) == namesSaved);
  FUZZ_CHECK(fuzz::ReadBytes(folder / kFuncsFile) == funcsSaved);
  return 0;
}
