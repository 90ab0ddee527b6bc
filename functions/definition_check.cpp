#include "functions/definition_check.h"

#include <vector>

#include "engine/operations.h"
#include "functions/cp1250.h"
#include "functions/evaluator.h"

namespace trel {
namespace {

bool IsSeparator(char c) {
  return c == '(' || c == ',' || c == ')';
}

bool IsBlank(char c) {
  return static_cast<unsigned char>(c) <= 32;
}

struct ParenthesisMistake {
  bool unopened;         // a ")" without its "(", else a "(" without its ")"
  std::size_t position;  // from 1
};

// The first ")" without a "(", else the last "(" left open: the innermost one, whose call is
// the one the author was writing.
std::optional<ParenthesisMistake> FindParenthesisMistake(std::string_view definition) {
  std::vector<std::size_t> open;
  for (std::size_t i = 0; i < definition.size(); ++i) {
    if (definition[i] == '(') {
      open.push_back(i);
    } else if (definition[i] == ')') {
      if (open.empty()) return ParenthesisMistake{true, i + 1};
      open.pop_back();
    }
  }
  if (!open.empty()) return ParenthesisMistake{false, open.back() + 1};
  return std::nullopt;
}

// The name of the call whose "(" is at `open` (0-based), as [start, end) trimmed, and the
// separator the walk back stopped at ('\0' at the definition's start).
struct CallName {
  std::size_t start;
  std::size_t end;
  char after;
};

CallName NameBefore(std::string_view definition, std::size_t open) {
  std::size_t start = open;
  while (start > 0 && !IsSeparator(definition[start - 1])) --start;
  const char after = start > 0 ? definition[start - 1] : '\0';
  std::size_t end = open;
  while (start < end && IsBlank(definition[start])) ++start;
  while (end > start && IsBlank(definition[end - 1])) --end;
  return {start, end, after};
}

// A name may hold control bytes between its letters; written as they are, a byte 0 would end
// the message where what() is read as a C string, and a line break would split the line it is
// shown in. They are named by number instead.
std::string Quoted(std::string_view bytes) {
  std::string text = "„";
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      text.append(1, '[').append(DescribeCharacter(byte)).append(1, ']');
    } else {
      text += Cp1250ToUtf8(std::string_view(&c, 1));
    }
  }
  return text.append("“");
}

DefinitionError ParenthesisError(const ParenthesisMistake& m) {
  const std::string at = std::to_string(m.position);
  if (m.unopened) {
    return {DefinitionError::Kind::kUnopenedParenthesis,
            m.position,
            {},
            "Zagrada „)“ na mjestu " + at + " nema svoju „(“."};
  }
  return {DefinitionError::Kind::kUnclosedParenthesis,
          m.position,
          {},
          "Zagrada „(“ na mjestu " + at + " nije zatvorena."};
}

// A call of the definition: its "(" and the commas directly inside it.
struct Call {
  std::size_t open;
  std::size_t commas = 0;
};

// The first call, in the order of their names, whose name is unknown or which has the wrong
// number of arguments. The definition is balanced.
std::optional<DefinitionError> FindCallMistake(std::string_view definition) {
  std::vector<Call> calls;
  std::vector<std::size_t> inside;  // indices into calls of the calls open at this point
  for (std::size_t i = 0; i < definition.size(); ++i) {
    if (definition[i] == '(') {
      inside.push_back(calls.size());
      calls.push_back({i});
    } else if (definition[i] == ')') {
      inside.pop_back();
    } else if (definition[i] == ',' && !inside.empty()) {
      ++calls[inside.back()].commas;
    }
  }
  for (const Call& call : calls) {
    const CallName n = NameBefore(definition, call.open);
    const std::string written(definition.substr(n.start, n.end - n.start));
    const std::size_t position = n.start + 1;
    const std::string at = std::to_string(position);
    if (n.after == ')') {
      return DefinitionError{DefinitionError::Kind::kUnknownName, position, written,
                             "Ime " + Quoted(written) + " na mjestu " + at +
                                 " stoji odmah iza poziva, pa mu se prilijepi rezultat tog "
                                 "poziva."};
    }
    const std::string key = OperationKey(written);
    const UnaryOperation* unary = FindUnaryByName(key);
    const BinaryOperation* binary = FindBinaryByName(key);
    if (unary == nullptr && binary == nullptr) {
      return DefinitionError{
          DefinitionError::Kind::kUnknownName, position, written,
          written.empty() ? "Zagrada „(“ na mjestu " + at + " nema ime operacije ispred sebe."
                          : Quoted(written) + " na mjestu " + at + " nije ime nijedne operacije."};
    }
    const std::size_t given = call.commas + 1;
    const std::size_t wanted = unary != nullptr ? 1 : 2;
    if (given != wanted) {
      return DefinitionError{DefinitionError::Kind::kWrongArgumentCount, position, written,
                             "Operacija " + Quoted(written) + " na mjestu " + at + " prima " +
                                 (wanted == 1 ? "jedan argument" : "dva argumenta") +
                                 ", a ovdje ih ima " + std::to_string(given) + "."};
    }
  }
  return std::nullopt;
}

std::optional<DefinitionError> FindArgumentBeyondGiven(std::string_view definition,
                                                       std::size_t arguments) {
  for (std::size_t i = 0; i < definition.size(); ++i) {
    const char c = definition[i];
    if (c >= '1' && c <= '6' && static_cast<std::size_t>(c - '0') > arguments) {
      return DefinitionError{
          DefinitionError::Kind::kArgumentBeyondGiven, i + 1, std::string(1, c),
          "Argument " + std::string(1, c) + " na mjestu " + std::to_string(i + 1) +
              " nije zadan (zadanih argumenata: " + std::to_string(arguments) + ")."};
    }
  }
  return std::nullopt;
}

}  // namespace

DefinitionError::DefinitionError(Kind what, std::size_t at, std::string written, std::string text)
    : std::runtime_error(text),
      kind(what),
      position(at),
      name(std::move(written)),
      message(std::move(text)) {}

std::optional<DefinitionWarning> CheckDefinition(std::string_view definition) {
  if (const auto m = FindParenthesisMistake(definition)) {
    return DefinitionWarning{m->unopened ? DefinitionWarning::Kind::kUnopenedParenthesis
                                         : DefinitionWarning::Kind::kUnclosedParenthesis,
                             m->position,
                             {}};
  }
  for (std::size_t i = 0; i < definition.size(); ++i) {
    if (definition[i] != '(') continue;
    const CallName n = NameBefore(definition, i);
    const std::string written(definition.substr(n.start, n.end - n.start));
    const std::string key = OperationKey(written);
    if (FindUnaryByName(key) == nullptr && FindBinaryByName(key) == nullptr) {
      return DefinitionWarning{DefinitionWarning::Kind::kUnknownName, n.start + 1, written};
    }
  }
  return std::nullopt;
}

std::optional<DefinitionError> FindDefinitionError(std::string_view definition,
                                                   std::size_t arguments) {
  if (const auto m = FindParenthesisMistake(definition)) return ParenthesisError(*m);
  std::optional<DefinitionError> call = FindCallMistake(definition);
  std::optional<DefinitionError> digit = FindArgumentBeyondGiven(definition, arguments);
  if (call && (!digit || call->position <= digit->position)) return call;
  return digit;
}

}  // namespace trel
