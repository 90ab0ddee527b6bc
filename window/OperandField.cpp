#include "window/OperandField.h"

#include <QLineEdit>
#include <algorithm>
#include <atomic>

#include "window/cp1250.h"

namespace trel {
namespace {

// A caret this far from an end is still shown, so that typing goes on where it was; a field of
// this many letters is still quick.
constexpr std::size_t kCaretReach = OperandField::kWholeWordLength / 2;

// "9 999 992": groups of three digits, as Croatian writes large numbers.
QString Grouped(std::size_t n) {
  QString digits = QString::number(n);
  for (qsizetype i = digits.size() - 3; i > 0; i -= 3) digits.insert(i, QLatin1Char(' '));
  return digits;
}

}  // namespace

OperandField::OperandField(QLineEdit* edit, QObject* parent) : QObject(parent), edit_(edit) {
  shown_ = edit_->text();
  Hold(ToCp1250(shown_));
  head_ = word_->size();
  connect(edit_, &QLineEdit::cursorPositionChanged, this, [this](int oldPosition, int newPosition) {
    KeepCaretOutOfMarker(oldPosition, newPosition);
  });
}

std::size_t OperandField::Room(std::size_t size) {
  return size > kWholeWordLength ? size / 256 + 4096 : 0;
}

QString OperandField::Marker(std::size_t hidden) {
  const bool one = hidden % 10 == 1 && hidden % 100 != 11;
  return (one ? tr("…[%1 slovo]…") : tr("…[%1 slova]…")).arg(Grouped(hidden));
}

void OperandField::Hold(Word word) {
  auto held = std::make_shared<Word>(std::move(word));
  writable_ = held.get();
  word_ = std::move(held);
}

void OperandField::SetText(Word word) {
  TakeFieldText();
  if (word == *word_) {
    // The combo box may have put a history line into the field meanwhile.
    if (edit_->text() != shown_) Show(word_->size());
    return;
  }
  SetText(std::make_shared<const Word>(std::move(word)));
}

void OperandField::SetText(SharedWord word, std::optional<WordSettings> filteredFor) {
  TakeFieldText();
  if (word == word_ || *word == *word_) {
    if (edit_->text() != shown_) Show(word_->size());
    return;
  }
  // Held as given; the first edit copies it, as someone else may hold it too.
  word_ = std::move(word);
  writable_ = nullptr;
  ++version_;
  filteredFor_ = std::move(filteredFor);
  unfilteredFrom_ = unfilteredTo_ = 0;
  head_ = word_->size() > kWholeWordLength ? kShownEnd : word_->size();
  tail_ = word_->size() > kWholeWordLength ? kShownEnd : 0;
  Show(word_->size());
  emit Changed();
}

void OperandField::ShowAgain() {
  if (edit_->text() != shown_) Show(word_->size());
}

void OperandField::ReplaceLetters(std::size_t from, std::size_t to, std::string_view text) {
  const std::size_t size = word_->size() - (to - from) + text.size();
  // A holder that let go of the word did so before this load; the fence orders its last reads
  // before the writes here.
  if (writable_ && word_.use_count() == 1) {
    std::atomic_thread_fence(std::memory_order_acquire);
    if (size <= writable_->capacity() || size <= kWholeWordLength) {
      writable_->replace(from, to - from, text);
      return;
    }
  }
  const std::string_view old(*word_);
  Word made;
  made.reserve(size + Room(size));
  made.append(old.substr(0, from)).append(text).append(old.substr(to));
  Hold(std::move(made));
}

std::size_t OperandField::WordPosition(qsizetype shown, bool rangeEnd) const {
  const auto p = static_cast<std::size_t>(std::max<qsizetype>(shown, 0));
  if (!Shortened() || p <= head_) return std::min(p, word_->size());
  const auto markerEnd = head_ + static_cast<std::size_t>(markerLength_);
  const std::size_t tailStart = word_->size() - tail_;
  if (p >= markerEnd) return std::min(tailStart + (p - markerEnd), word_->size());
  return rangeEnd ? tailStart : head_;
}

std::optional<qsizetype> OperandField::ShownPosition(std::size_t position) const {
  if (position <= head_) return static_cast<qsizetype>(position);
  const std::size_t tailStart = word_->size() - tail_;
  if (position < tailStart || position > word_->size()) return std::nullopt;
  return static_cast<qsizetype>(head_ + (position - tailStart)) + markerLength_;
}

void OperandField::Show(std::size_t caret) {
  const std::size_t size = word_->size();
  if (size <= kWholeWordLength) {
    head_ = size;
    tail_ = 0;
  } else {
    // Each end keeps what it showed, within bounds, and the caret stays in sight.
    head_ = std::clamp(head_, kShownEnd, kMaxShownEnd);
    tail_ = std::clamp(tail_, kShownEnd, kMaxShownEnd);
    if (caret > head_ && caret < size - tail_) {
      if (caret <= kCaretReach) {
        head_ = caret;
      } else if (size - caret <= kCaretReach) {
        tail_ = size - caret;
      }
    }
  }
  if (!Shortened()) {
    markerLength_ = 0;
    shown_ = FromCp1250(*word_);
  } else {
    const QString marker = Marker(size - head_ - tail_);
    markerLength_ = marker.size();
    const std::string_view word(*word_);
    shown_ = FromCp1250(word.substr(0, head_)) + marker + FromCp1250(word.substr(size - tail_));
  }
  if (edit_->text() != shown_) {
    edit_->setText(shown_);
    edit_->setToolTip(Shortened() ? tr("Početak i kraj duge riječi; cijelu pokazuje Pregled "
                                       "riječi (Ctrl+R)")
                                  : QString());
  }
  // A caret the field cannot show waits at the marker's start, where typing then goes.
  edit_->setCursorPosition(static_cast<int>(ShownPosition(caret).value_or(head_)));
}

void OperandField::KeepCaretOutOfMarker(int oldPosition, int newPosition) {
  if (!Shortened() || edit_->hasSelectedText() || edit_->text() != shown_) return;
  const auto start = static_cast<int>(head_);
  const int end = start + static_cast<int>(markerLength_);
  if (newPosition <= start || newPosition >= end) return;
  edit_->setCursorPosition(newPosition > oldPosition ? end : start);
}

void OperandField::TakeFieldText() {
  if (Shortened() || edit_->text() == shown_) return;
  // The field holds the whole word: it is the word, edited as any text.
  shown_ = edit_->text();
  Hold(ToCp1250(shown_));
  ++version_;
  filteredFor_.reset();
  head_ = word_->size() > kWholeWordLength ? kShownEnd : word_->size();
  tail_ = word_->size() > kWholeWordLength ? kShownEnd : 0;
  if (word_->size() > kWholeWordLength) Show(static_cast<std::size_t>(edit_->cursorPosition()));
  emit Changed();
}

bool OperandField::Fits(std::size_t removed, std::size_t added) {
  const std::size_t kept = word_->size() - std::min(removed, word_->size());
  if (added <= longest_ && kept <= longest_ - added) return true;
  emit Refused(kept + added);
  return false;
}

void OperandField::TakeFieldEdit() {
  const QString now = edit_->text();
  if (now == shown_) return;
  if (!Shortened()) {
    if (!Fits(word_->size(), ToCp1250(now).size())) {
      const int caret = edit_->cursorPosition() - static_cast<int>(now.size() - shown_.size());
      edit_->setText(shown_);
      edit_->setCursorPosition(std::max(caret, 0));
      return;
    }
    TakeFieldText();
    emit Edited();
    return;
  }
  // What changed: the field's text before and after, apart from what they share at both ends.
  // The change ends at the caret: among equal letters that is where the typing went.
  const qsizetype oldLength = shown_.size();
  const qsizetype newLength = now.size();
  const qsizetype caret = std::clamp<qsizetype>(edit_->cursorPosition(), 0, newLength);
  qsizetype suffix = 0;
  while (suffix < oldLength && suffix < newLength - caret &&
         shown_[oldLength - 1 - suffix] == now[newLength - 1 - suffix]) {
    ++suffix;
  }
  qsizetype prefix = 0;
  while (prefix < oldLength - suffix && prefix < newLength - suffix &&
         shown_[prefix] == now[prefix]) {
    ++prefix;
  }
  const qsizetype a = prefix;
  const qsizetype b = oldLength - suffix;
  std::string inserted = ToCp1250(now.mid(prefix, newLength - suffix - prefix));

  const auto markerStart = static_cast<qsizetype>(head_);
  const qsizetype markerEnd = markerStart + markerLength_;
  const std::size_t tailStart = word_->size() - tail_;
  std::size_t from = 0;
  std::size_t to = 0;
  const bool withinMarker = a >= markerStart && b <= markerEnd;
  const bool wholeMarker = a <= markerStart && b >= markerEnd;
  const bool atAnEnd = a == b && (a == markerStart || a == markerEnd);
  if (withinMarker && !wholeMarker && !atAnEnd) {
    if (a > markerStart && b < markerEnd) {
      // Inside the marker, touching neither of its ends: it stands for letters no one sees.
      Show(head_);
      return;
    }
    // Characters at one end of the marker: as many hidden letters there, as Backspace after it
    // or Delete before it takes one.
    const auto n = static_cast<std::size_t>(b - a);
    if (b == markerEnd) {
      to = tailStart;
      from = std::max(head_, to - std::min(n, to));
    } else {
      from = head_;
      to = std::min(tailStart, head_ + n);
    }
  } else {
    from = WordPosition(a, false);
    to = std::max(from, WordPosition(b, b > a));
  }
  if (!Fits(to - from, inserted.size())) {
    Show(from);
    return;
  }
  Replace(from, to, std::move(inserted));
  emit Edited();
}

void OperandField::Insert(Word text) {
  TakeFieldText();
  const auto [from, to] = Selection();
  if (!Fits(to - from, text.size())) return;
  if (!Shortened() && word_->size() - (to - from) + text.size() <= kWholeWordLength) {
    // The field's own insert, as ever: the field reports it as an edit.
    edit_->insert(FromCp1250(text));
    return;
  }
  Replace(from, to, std::move(text));
  emit Edited();
}

void OperandField::Replace(std::size_t from, std::size_t to, Word text) {
  const std::size_t oldSize = word_->size();
  const std::size_t oldHead = head_;
  const std::size_t oldTail = tail_;
  const bool wasShort = !Shortened();
  const std::size_t added = text.size();
  if (from == 0 && to == oldSize) {
    Hold(std::move(text));
  } else {
    ReplaceLetters(from, to, text);
  }
  ++version_;
  const std::size_t removed = to - from;
  // The letters around the edit were filtered already; the window filters after every edit, so
  // a second edit before that is rare and simply has the whole word filtered.
  if (filteredFor_ && unfilteredFrom_ == unfilteredTo_) {
    unfilteredFrom_ = from;
    unfilteredTo_ = from + added;
  } else {
    filteredFor_.reset();
  }
  // The end the edit was made in grows or shrinks with it; an edit across the marker leaves the
  // letters before and after it at the two ends.
  if (wasShort) {
    // A word that grows long starts with the usual ends; the caret keeps its own in sight.
    head_ = kShownEnd;
    tail_ = kShownEnd;
  } else if (to <= oldHead) {
    head_ = oldHead - removed + added;
  } else if (from >= oldSize - oldTail) {
    tail_ = oldTail - removed + added;
  } else if (from <= oldHead && to >= oldSize - oldTail) {
    head_ = from + added;
    tail_ = oldSize - to;
  } else if (to == oldSize - oldTail) {
    tail_ = oldTail + added;
  } else {
    head_ = oldHead + added;
  }
  Show(from + added);
  emit Changed();
}

std::size_t OperandField::Caret() const {
  return WordPosition(edit_->cursorPosition(), false);
}

std::pair<std::size_t, std::size_t> OperandField::Selection() const {
  if (!edit_->hasSelectedText()) {
    const std::size_t caret = Caret();
    return {caret, caret};
  }
  const qsizetype start = edit_->selectionStart();
  const qsizetype end = start + edit_->selectedText().size();
  return {WordPosition(start, false), WordPosition(end, true)};
}

Word OperandField::SelectedText() const {
  return Word(SelectedView());
}

std::string_view OperandField::SelectedView() const {
  const auto [from, to] = Selection();
  return std::string_view(*word_).substr(from, to - from);
}

bool OperandField::Select(std::size_t start, std::size_t length) {
  const std::optional<qsizetype> from = ShownPosition(start);
  const std::optional<qsizetype> to = ShownPosition(start + length);
  if (!from || !to || *to - *from != static_cast<qsizetype>(length)) return false;
  edit_->setSelection(static_cast<int>(*from), static_cast<int>(length));
  return true;
}

bool OperandField::NeedsFilter(const WordSettings& s) const {
  const auto [from, to] = UnfilteredSpan(s);
  return from != to;
}

std::pair<std::size_t, std::size_t> OperandField::UnfilteredSpan(const WordSettings& s) const {
  if (!filteredFor_ || filteredFor_->alfa != s.alfa || filteredFor_->omega != s.omega ||
      filteredFor_->aa != s.aa) {
    return {0, word_->size()};
  }
  return {unfilteredFrom_, unfilteredTo_};
}

void OperandField::Filtered(std::size_t from, std::size_t to, std::optional<Word> kept,
                            std::size_t caret, const WordSettings& s) {
  const std::size_t dropped = kept ? (to - from) - kept->size() : 0;
  const std::size_t oldSize = word_->size();
  if (dropped > 0) {
    if (from == 0 && to == oldSize) {
      Hold(std::move(*kept));
    } else {
      ReplaceLetters(from, to, *kept);
    }
    ++version_;
  }
  filteredFor_ = s;
  unfilteredFrom_ = unfilteredTo_ = 0;
  if (dropped > 0 && word_->size() > kWholeWordLength) {
    // An end that held the dropped letters shows as many fewer; a whole word starts anew.
    if (from == 0 && to == oldSize) {
      head_ = kShownEnd;
      tail_ = kShownEnd;
    } else if (to <= head_) {
      head_ -= std::min(dropped, head_);
    } else if (from >= oldSize - tail_) {
      tail_ -= std::min(dropped, tail_);
    }
  }
  Show(std::min(caret, word_->size()));
  if (dropped > 0) emit Changed();
}

}  // namespace trel
