// History lines: how every kind is written, and where its result starts. In every form the
// result follows the first "=".
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/codes.h"
#include "engine/word.h"

namespace trel {

// A piece of a history line: text that lives as long as `owner` does, or static text when it has
// no owner.
struct HistoryPiece {
  SharedWord owner;
  std::string_view text;

  HistoryPiece() = default;
  // A part of a shared word; the word as a whole by default.
  explicit HistoryPiece(SharedWord word) : owner(std::move(word)), text(*owner) {}
  HistoryPiece(SharedWord word, std::string_view part) : owner(std::move(word)), text(part) {}
  // Static text, or a text that outlives the piece (a line joined at once).
  static HistoryPiece Borrowed(std::string_view text) { return {nullptr, text}; }
  // A text of its own, copied.
  static HistoryPiece Copied(std::string_view text);
};

// A history line kept as the texts it was joined from: a line with a long argument and result
// shares their words with the operands that hold them, and costs no copy of either. It reads as
// the joined line in every respect.
class HistoryText {
 public:
  HistoryText() = default;
  // A line held whole, as a session gives it back.
  explicit HistoryText(std::string line);
  explicit HistoryText(std::vector<HistoryPiece> pieces);

  std::size_t size() const { return size_; }
  // The first (last) min(n, size()) bytes.
  std::string Head(std::size_t n) const;
  std::string Tail(std::size_t n) const;
  std::string Whole() const { return Head(size_); }
  const std::vector<HistoryPiece>& Pieces() const { return pieces_; }

  // HistoryResult of the joined line, as the pieces it is made of.
  HistoryText Result() const;
  // Whether `word` holds the same text, without joining the line.
  bool operator==(std::string_view word) const;

 private:
  std::vector<HistoryPiece> pieces_;
  std::size_t size_ = 0;
};

// The lines below, joined of shared words; what they say is the same.
HistoryText UnaryHistoryText(UnaryOp code, HistoryPiece argument, HistoryPiece result);
HistoryText BinaryHistoryText(BinaryOp code, HistoryPiece left, HistoryPiece right,
                              HistoryPiece result);
HistoryText FunctionHistoryText(HistoryPiece name, HistoryPiece argumentList, HistoryPiece result);

// "Label(argument)=result"
std::string UnaryHistoryLine(UnaryOp code, std::string_view argument, std::string_view result);
// "left Label right= result"
std::string BinaryHistoryLine(BinaryOp code, std::string_view left, std::string_view right,
                              std::string_view result);
// "name(argument list)=result", for a user function.
std::string FunctionHistoryLine(std::string_view name, std::string_view argumentList,
                                std::string_view result);
// "V(word)=V value" of the operand in full notation, whatever the notation setting; nothing for
// an operand that is empty.
std::optional<std::string> VHistoryLine(std::string_view operand, const WordSettings& s);
// The same line sharing the operand, when full notation leaves it as it is.
std::optional<HistoryText> VHistoryText(const SharedWord& operand, const WordSettings& s);

// A history list or a log lays out and paints every line it shows, and lines of a million
// letters would take seconds to show. A line longer than kShownLineLength characters is shown
// as its first `head` and last `tail` characters around an ellipsis (U+2026, byte 0x85 in code
// page 1250); a shorter one whole (`tail` 0). The whole line stays what picking and copying use.
inline constexpr std::size_t kShownLineLength = 240;
struct ShownLineParts {
  std::size_t head = 0;
  std::size_t tail = 0;
};
ShownLineParts ShownLineSplit(std::size_t length);

// What a picked history line gives back: the text after its first "=", or the whole line when
// it holds none (a line that is a bare word).
std::string_view HistoryResult(std::string_view line);

}  // namespace trel
