/*
 * Builds history lines as HistoryText: a list of pieces that either share a word through its owner
 * or borrow text, read as if joined. Head, Tail, equality and Result walk the pieces without
 * building the whole line. The *HistoryLine functions borrow their views and join them at once
 * with Whole, so those views need only outlive the call.
 */
#include "functions/history.h"

#include <algorithm>
#include <utility>

#include "engine/measures.h"
#include "engine/operations.h"

namespace trel {
namespace {

template <typename Entry>
std::string_view Label(const Entry* op) {
  return op ? op->historyLabel : std::string_view();
}

}  // namespace

HistoryPiece HistoryPiece::Copied(std::string_view text) {
  return HistoryPiece(std::make_shared<const Word>(text));
}

HistoryText::HistoryText(std::string line)
    : HistoryText(
          std::vector<HistoryPiece>{HistoryPiece(std::make_shared<const Word>(std::move(line)))}) {}

HistoryText::HistoryText(std::vector<HistoryPiece> pieces) : pieces_(std::move(pieces)) {
  // Empty pieces are dropped; size_ is then the summed length of the rest, the length of the
  // joined line.
  std::erase_if(pieces_, [](const HistoryPiece& p) { return p.text.empty(); });
  for (const HistoryPiece& p : pieces_) size_ += p.text.size();
}

std::string HistoryText::Head(std::size_t n) const {
  std::string out;
  out.reserve(std::min(n, size_));
  for (const HistoryPiece& p : pieces_) {
    if (out.size() >= n) break;
    // Each piece adds at most what is still missing of n, and substr clamps to the piece. With n =
    // 4 and pieces "abc", "de", this gives "abc" then "d", and the loop stops.
    out += p.text.substr(0, n - out.size());
  }
  return out;
}

std::string HistoryText::Tail(std::size_t n) const {
  n = std::min(n, size_);
  std::string out(n, '\0');
  std::size_t end = n;
  // `out` is filled from its back: the last piece gives its last bytes first. With n = 4 and
  // pieces "abc", "de", "de" goes to bytes 2..3, then "bc" to 0..1, giving "bcde".
  for (auto p = pieces_.rbegin(); p != pieces_.rend() && end > 0; ++p) {
    const std::size_t take = std::min(end, p->text.size());
    std::copy(p->text.end() - static_cast<std::ptrdiff_t>(take), p->text.end(),
              out.begin() + static_cast<std::ptrdiff_t>(end - take));
    end -= take;
  }
  return out;
}

HistoryText HistoryText::Result() const {
  // Earlier pieces hold no "=", so this piece holds the joined line's first one. Its rest, still
  // owned by the same word, and all later pieces make the result.
  for (std::size_t k = 0; k < pieces_.size(); ++k) {
    const std::size_t equals = pieces_[k].text.find('=');
    if (equals == std::string_view::npos) continue;
    std::vector<HistoryPiece> rest{
        HistoryPiece(pieces_[k].owner, pieces_[k].text.substr(equals + 1))};
    rest.insert(rest.end(), pieces_.begin() + static_cast<std::ptrdiff_t>(k + 1), pieces_.end());
    return HistoryText(std::move(rest));
  }
  return *this;
}

bool HistoryText::operator==(std::string_view word) const {
  if (word.size() != size_) return false;
  for (const HistoryPiece& p : pieces_) {
    if (word.substr(0, p.text.size()) != p.text) return false;
    word.remove_prefix(p.text.size());
  }
  return true;
}

HistoryText UnaryHistoryText(UnaryOp code, HistoryPiece argument, HistoryPiece result) {
  return HistoryText({HistoryPiece::Borrowed(Label(FindUnary(code))), HistoryPiece::Borrowed("("),
                      std::move(argument), HistoryPiece::Borrowed(")="), std::move(result)});
}

HistoryText BinaryHistoryText(BinaryOp code, HistoryPiece left, HistoryPiece right,
                              HistoryPiece result) {
  return HistoryText({std::move(left), HistoryPiece::Borrowed(" "),
                      HistoryPiece::Borrowed(Label(FindBinary(code))), HistoryPiece::Borrowed(" "),
                      std::move(right), HistoryPiece::Borrowed("= "), std::move(result)});
}

HistoryText FunctionHistoryText(HistoryPiece name, HistoryPiece argumentList, HistoryPiece result) {
  return HistoryText({std::move(name), HistoryPiece::Borrowed("("), std::move(argumentList),
                      HistoryPiece::Borrowed(")="), std::move(result)});
}

std::string UnaryHistoryLine(UnaryOp code, std::string_view argument, std::string_view result) {
  return UnaryHistoryText(code, HistoryPiece::Borrowed(argument), HistoryPiece::Borrowed(result))
      .Whole();
}

std::string BinaryHistoryLine(BinaryOp code, std::string_view left, std::string_view right,
                              std::string_view result) {
  return BinaryHistoryText(code, HistoryPiece::Borrowed(left), HistoryPiece::Borrowed(right),
                           HistoryPiece::Borrowed(result))
      .Whole();
}

std::string FunctionHistoryLine(std::string_view name, std::string_view argumentList,
                                std::string_view result) {
  return FunctionHistoryText(HistoryPiece::Borrowed(name), HistoryPiece::Borrowed(argumentList),
                             HistoryPiece::Borrowed(result))
      .Whole();
}

namespace {

// `full` is taken before `word` is moved. It stays valid because the moved piece still owns the
// same word. VValue's result gets a piece of its own.
HistoryText VText(HistoryPiece word, const WordSettings& s) {
  const std::string_view full = word.text;
  return HistoryText({HistoryPiece::Borrowed("V("), std::move(word), HistoryPiece::Borrowed(")="),
                      HistoryPiece::Copied(VValue(full, s))});
}

}  // namespace

std::optional<std::string> VHistoryLine(std::string_view operand, const WordSettings& s) {
  const Word word = ExpandNotation(operand);
  if (word.empty()) return std::nullopt;
  return VText(HistoryPiece::Borrowed(word), s).Whole();
}

std::optional<HistoryText> VHistoryText(const SharedWord& operand, const WordSettings& s) {
  if (operand->empty()) return std::nullopt;
  // Only an operand with compact letters is expanded into a new word; any other operand is shared
  // as it is.
  if (std::any_of(operand->begin(), operand->end(), IsCompactLetter)) {
    return VText(HistoryPiece(std::make_shared<const Word>(ExpandNotation(*operand))), s);
  }
  return VText(HistoryPiece(operand), s);
}

std::string_view HistoryResult(std::string_view line) {
  const std::size_t equals = line.find('=');
  return equals == std::string_view::npos ? line : line.substr(equals + 1);
}

ShownLineParts ShownLineSplit(std::size_t length) {
  if (length <= kShownLineLength) return {length, 0};
  // For any length over 240, tail = 80 and head = 240 - 80 - 1 = 159. That leaves one character
  // for the ellipsis, so 240 are shown.
  const std::size_t tail = kShownLineLength / 3;
  return {kShownLineLength - tail - 1, tail};
}

}  // namespace trel
