// The word of an operand slot, kept apart from the line edit that shows it. A line edit lays out
// and repaints its whole text, which takes seconds for ten million letters; so a long word is
// shown as its two ends around a marker that counts the letters between, and the edits made in
// the field are carried over to the word.
#pragma once

#include <QObject>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "engine/word.h"
#include "functions/history.h"

class QLineEdit;

namespace trel {

class OperandField final : public QObject {
  Q_OBJECT

 public:
  // Up to this length a word is shown and edited whole, exactly as any text field edits text: a
  // line edit of this many letters lays out and blinks in a few milliseconds.
  static constexpr std::size_t kWholeWordLength = 20'000;
  // The letters shown at each end of a longer word, so that both ends and the count fit the
  // field, and how far typing may grow an end before it is cut back.
  static constexpr std::size_t kShownEnd = 24;
  static constexpr std::size_t kMaxShownEnd = 1'000;

  explicit OperandField(QLineEdit* edit, QObject* parent = nullptr);

  QLineEdit* Edit() const { return edit_; }
  // A short word is whatever the field holds, also when a text was put into it directly.
  const Word& Text() {
    TakeFieldText();
    return *word_;
  }
  // The word itself, shared: the field changes it only in a copy of its own while anyone else
  // holds it, so a holder reads it on any thread for as long as it likes.
  SharedWord Shared() {
    TakeFieldText();
    return word_;
  }
  // Counts the word's changes, so that what was computed from it can tell whether it still holds.
  std::uint64_t Version() {
    TakeFieldText();
    return version_;
  }
  bool Shortened() const { return word_->size() > head_ + tail_; }

  // A set by program: no change is signalled. The caret goes to the end, as a line edit's does.
  void SetText(Word word);
  // `filteredFor`: the word was filtered to that alphabet already, and needs no filter again.
  void SetText(SharedWord word, std::optional<WordSettings> filteredFor = std::nullopt);
  // Shows the word anew, after the combo box put a history line into the field.
  void ShowAgain();

  // Carries the field's last edit (the user's typing, deleting, the field's own cut and paste)
  // over to the word and signals Edited. The window calls it when the field reports an edit.
  void TakeFieldEdit();
  // Replaces the selection, or inserts at the caret, as a paste does, and signals Edited. A
  // long text never passes through the field; one that replaces the whole word becomes it,
  // without a copy.
  void Insert(Word text);

  // The caret and the selection in letters of the word; a selection that reaches into the marker
  // takes the letters it stands for.
  std::size_t Caret() const;
  std::pair<std::size_t, std::size_t> Selection() const;  // [start, end), empty when none
  Word SelectedText() const;
  // The same letters, read in place: valid until the word changes.
  std::string_view SelectedView() const;
  // Selects letters of the word when the field shows them; false, and nothing selected, when
  // some lie behind the marker.
  bool Select(std::size_t start, std::size_t length);

  // The word filtered to the alphabet. Only what changed since the last filter under the same
  // settings needs it: the letters an edit put in, or the whole word after a set by program or
  // a change of the alphabet. So a refresh costs nothing for an operand that did not change,
  // and a letter typed into a word of 10^8 letters filters one letter, not the word.
  bool NeedsFilter(const WordSettings& s) const;
  std::pair<std::size_t, std::size_t> UnfilteredSpan(const WordSettings& s) const;  // [from, to)
  // `kept` replaces the letters [from, to) by program, when the filter dropped some; the caret
  // is given in the new word.
  void Filtered(std::size_t from, std::size_t to, std::optional<Word> kept, std::size_t caret,
                const WordSettings& s);

  // Room a long word is given beyond its letters when it is made anew, so that typing at it goes
  // on in place: a letter added to a word of 10^8 letters would otherwise copy it.
  static std::size_t Room(std::size_t size);

  // The marker that stands for `hidden` letters: "…[9 999 992 slova]…".
  static QString Marker(std::size_t hidden);

  // The longest word an edit may leave: the engine's limit, lower only in tests.
  void SetLongest(std::size_t longest) { longest_ = longest; }

 signals:
  // An edit would have made the word `wouldBe` letters long, over the limit; it was refused
  // whole and the word is as it was.
  void Refused(std::size_t wouldBe);
  // The word changed, by the user or by program.
  void Changed();
  // The user changed the word.
  void Edited();

 private:
  // Where the caret or a selection end in the field falls in the word; inside the marker it
  // falls at the marker's start, or at its end for the end of a range.
  std::size_t WordPosition(qsizetype shown, bool rangeEnd) const;
  std::optional<qsizetype> ShownPosition(std::size_t position) const;
  // Replaces word letters [from, to) by `text` and shows the result with the caret after it.
  void Replace(std::size_t from, std::size_t to, Word text);
  void Show(std::size_t caret);
  void TakeFieldText();
  void KeepCaretOutOfMarker(int oldPosition, int newPosition);
  // Whether replacing `removed` letters by `added` keeps the word within the limit; when it
  // does not, the refusal is signalled.
  bool Fits(std::size_t removed, std::size_t added);
  // Letters [from, to) of the word replaced by `text`: in place when no one else holds the word
  // and it has room, else in a new word.
  void ReplaceLetters(std::size_t from, std::size_t to, std::string_view text);
  void Hold(Word word);

  QLineEdit* edit_;
  SharedWord word_;
  // The word's letters, for changing them in place: set while the field made the word itself.
  Word* writable_ = nullptr;
  std::uint64_t version_ = 0;
  // The letters shown at the start and at the end; head_ is the whole word when it is short.
  std::size_t head_ = 0;
  std::size_t tail_ = 0;
  QString shown_;  // what the field was last given
  qsizetype markerLength_ = 0;
  std::optional<WordSettings> filteredFor_;
  // Letters put in by edits since the word was filtered under filteredFor_.
  std::size_t unfilteredFrom_ = 0;
  std::size_t unfilteredTo_ = 0;
  std::size_t longest_ = kMaxWordLength;
};

}  // namespace trel

// A history item keeps its line as the pieces it was joined from; the list shows its ends.
Q_DECLARE_METATYPE(trel::HistoryText)
