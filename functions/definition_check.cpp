#include "functions/definition_check.h"

#include <vector>

#include "engine/operations.h"

namespace trel {
namespace {

bool IsSeparator(char c) {
  return c == '(' || c == ',' || c == ')';
}

}  // namespace

std::optional<DefinitionWarning> CheckDefinition(std::string_view definition) {
  std::vector<std::size_t> open;
  for (std::size_t i = 0; i < definition.size(); ++i) {
    if (definition[i] == '(') {
      open.push_back(i);
    } else if (definition[i] == ')') {
      if (open.empty()) {
        return DefinitionWarning{DefinitionWarning::Kind::kUnopenedParenthesis, i + 1, {}};
      }
      open.pop_back();
    }
  }
  if (!open.empty()) {
    return DefinitionWarning{DefinitionWarning::Kind::kUnclosedParenthesis, open.back() + 1, {}};
  }
  for (std::size_t i = 0; i < definition.size(); ++i) {
    if (definition[i] != '(') continue;
    std::size_t start = i;
    while (start > 0 && !IsSeparator(definition[start - 1])) --start;
    std::size_t end = i;
    while (start < end && static_cast<unsigned char>(definition[start]) <= 32) ++start;
    while (end > start && static_cast<unsigned char>(definition[end - 1]) <= 32) --end;
    const std::string written(definition.substr(start, end - start));
    std::string lower = written;
    for (char& c : lower) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    if (FindUnaryByName(lower) == nullptr && FindBinaryByName(lower) == nullptr) {
      return DefinitionWarning{DefinitionWarning::Kind::kUnknownName, start + 1, written};
    }
  }
  return std::nullopt;
}

}  // namespace trel
