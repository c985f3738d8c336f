// The folding rules of a document with word wrap on, and the column cursor.
#include "text/editor_wrap_option.h"

#include <algorithm>

#include "text/dbcs.h"

namespace poro {

// "、。，．,.｡､"
const char* const TEditorWrapOption::kDefaultPunctuationStr =
    "\x81\x41\x81\x42\x81\x43\x81\x44,.\xA1\xA4";
// "（［｛「『([{｢"
const char* const TEditorWrapOption::kDefaultLeadStr =
    "\x81\x69\x81\x6D\x81\x6F\x81\x75\x81\x77([{\xA2";
// "、。，．・？！゛゜ヽヾゝゞ々ー）］｝」』!),.:;?]}｡｣､･ｰﾞﾟ"
const char* const TEditorWrapOption::kDefaultFollowStr =
    "\x81\x41\x81\x42\x81\x43\x81\x44\x81\x45\x81\x48\x81\x49\x81\x4A\x81\x4B\x81\x52\x81\x53"
    "\x81\x54\x81\x55\x81\x58\x81\x5B\x81\x6A\x81\x6E\x81\x70\x81\x76\x81\x78"
    "!),.:;?]}\xA1\xA3\xA4\xA5\xB0\xDE\xDF";

// The three character lists start as copies of the default byte strings; every other value takes
// its field initialiser.
TEditorWrapOption::TEditorWrapOption()
    : punctuation_str_(kDefaultPunctuationStr),
      lead_str_(kDefaultLeadStr),
      follow_str_(kDefaultFollowStr) {}

// Store, Assign and EndUpdate all end here, so OnChange fires only when no BeginUpdate bracket is
// open.
void TEditorWrapOption::Changed() {
  if (update_count_ == 0 && OnChange) OnChange(*this);
}

void TEditorWrapOption::BeginUpdate() {
  ++update_count_;
}

// Closing the outermost bracket notifies even when no value changed inside it, because the bracket
// keeps no record of changes.
void TEditorWrapOption::EndUpdate() {
  if (update_count_ == 0) return;
  if (--update_count_ == 0) Changed();
}

// Fields are written directly rather than through Store, so a copy of several values gives one
// notification, and that one fires even if nothing differed. OnChange and the bracket depth are
// not copied.
void TEditorWrapOption::Assign(const TEditorWrapOption& source) {
  if (&source == this) return;
  wrap_byte_ = source.wrap_byte_;
  word_break_ = source.word_break_;
  follow_punctuation_ = source.follow_punctuation_;
  punctuation_str_ = source.punctuation_str_;
  leading_ = source.leading_;
  lead_str_ = source.lead_str_;
  follow_str_ = source.follow_str_;
  follow_ret_mark_ = source.follow_ret_mark_;
  Changed();
}

// Store compares the clamped value: 300 becomes 250, and if 250 is already set no change is fired.
void TEditorWrapOption::SetWrapByte(int value) {
  Store(wrap_byte_, std::clamp(value, kMinWrapByte, kMaxWrapByte));
}

void TEditorWrapOption::SetWordBreak(bool value) {
  Store(word_break_, value);
}

void TEditorWrapOption::SetFollowPunctuation(bool value) {
  Store(follow_punctuation_, value);
}

void TEditorWrapOption::SetPunctuationStr(std::string_view value) {
  Store(punctuation_str_, value);
}

void TEditorWrapOption::SetLeading(bool value) {
  Store(leading_, value);
}

void TEditorWrapOption::SetLeadStr(std::string_view value) {
  Store(lead_str_, value);
}

void TEditorWrapOption::SetFollowStr(std::string_view value) {
  Store(follow_str_, value);
}

void TEditorWrapOption::SetFollowRetMark(bool value) {
  Store(follow_ret_mark_, value);
}

// ---- TEditorAttributeArray ----

void TEditorAttributeArray::Reset(std::string_view text, std::string_view cell_map,
                                  bool no_tab_fill) {
  // Only views are kept, so the text and the cell map must outlive the cursor.
  text_ = text;
  map_ = cell_map;
  no_tab_fill_ = no_tab_fill;
  pos_ = 0;
  byte_ = 0;
  code_ = kCellWord;  // anything but the end mark, so the first Next moves
  Next();
}

// A tab fill column adds a column but no byte; on the end mark the cursor stays put.
void TEditorAttributeArray::Next() {
  if (code_ == kEndMark) return;
  ++pos_;
  code_ = CodeAt(pos_);
  if (code_ != kCellTabFill) ++byte_;
}

// The byte count goes back by the code of the column being left, so stepping off a fill column
// keeps Byte().
void TEditorAttributeArray::Prev() {
  if (pos_ <= 1) return;
  const char left = code_;
  --pos_;
  code_ = CodeAt(pos_);
  if (left != kCellTabFill) --byte_;
}

void TEditorAttributeArray::MoveTo(std::int64_t column) {
  if (code_ != kEndMark && pos_ < column && column <= Length()) {
    // A jump within the map: the same place a walk of Next reaches, without the walk.
    const auto to = static_cast<std::size_t>(column);
    const auto from = static_cast<std::size_t>(pos_);
    byte_ += column - pos_;
    // The map indexes [from, to) are the columns from+1..to that were skipped. From Pos() 2 to
    // column 5, with one fill among columns 3..5, Byte() grows by 2.
    if (!no_tab_fill_) {
      byte_ -= std::count(map_.begin() + static_cast<std::ptrdiff_t>(from),
                          map_.begin() + static_cast<std::ptrdiff_t>(to), kCellTabFill);
    }
    pos_ = column;
    code_ = map_[to - 1];
    return;
  }
  // Moving backwards, or to a column past the map, walks step by step and stops at the end mark or
  // at column 1.
  while (code_ != kEndMark && pos_ < column)
    Next();
  while (pos_ > 1 && pos_ > column)
    Prev();
}

std::string_view TEditorAttributeArray::CurrentChar() const {
  // byte_ counts the bytes up to and including the one under the cursor.
  std::int64_t start = byte_ - 1;
  std::int64_t len = 1;
  switch (code_) {
    case kEndMark:
      return {};
    case kCellLead:
      len = 2;
      break;
    case kCellTrail:
      // On a trail column Byte() already counts both bytes of the character, so it starts one byte
      // earlier than on its lead column.
      start = byte_ - 2;
      len = 2;
      break;
    default:
      break;
  }
  const auto size = static_cast<std::int64_t>(text_.size());
  if (start < 0 || start >= size) return {};
  len = std::min(len, size - start);
  return text_.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(len));
}

// Moves the cursor and moves it back, which is why this is not const; on the last column it yields
// empty.
std::string_view TEditorAttributeArray::PeekNext() {
  if (code_ == kEndMark) return {};
  Next();
  std::string_view c = CurrentChar();
  Prev();
  return c;
}

}  // namespace poro
