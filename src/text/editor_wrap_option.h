#pragma once
// The folding rules of a document with word wrap on, and the column cursor that folding walks
// a row candidate with.
//
// All strings are CP932 bytes. The character lists are tested one character at a time with
// Contains, so a two-byte character never matches on half of another one.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace poro {

class TEditorWrapOption {
 public:
  static constexpr int kMinWrapByte = 20;
  static constexpr int kMaxWrapByte = 250;
  static constexpr int kDefaultWrapByte = 80;

  // Fired by Changed unless an update bracket is open.
  std::function<void(TEditorWrapOption&)> OnChange;

  TEditorWrapOption();
  virtual ~TEditorWrapOption() = default;
  TEditorWrapOption(const TEditorWrapOption&) = delete;
  TEditorWrapOption& operator=(const TEditorWrapOption&) = delete;

  // Copies all eight values and notifies once.
  void Assign(const TEditorWrapOption& source);
  virtual void Changed();
  void BeginUpdate();
  // Closing the outermost bracket fires Changed; a stray call is ignored.
  void EndUpdate();

  // Fold width in display columns, clamped to 20..250.
  int WrapByte() const { return wrap_byte_; }
  void SetWrapByte(int value);
  // Keep a run of word bytes whole at the fold.
  bool WordBreak() const { return word_break_; }
  void SetWordBreak(bool value);
  // Let characters of PunctuationStr hang past the fold.
  bool FollowPunctuation() const { return follow_punctuation_; }
  void SetFollowPunctuation(bool value);
  const std::string& PunctuationStr() const { return punctuation_str_; }
  void SetPunctuationStr(std::string_view value);
  // Keep LeadStr characters off the row end and FollowStr characters off the row head.
  bool Leading() const { return leading_; }
  void SetLeading(bool value);
  const std::string& LeadStr() const { return lead_str_; }
  void SetLeadStr(std::string_view value);
  const std::string& FollowStr() const { return follow_str_; }
  void SetFollowStr(std::string_view value);
  // A line that exactly fills its last row keeps its line break on that row instead of
  // getting an empty row after it.
  bool FollowRetMark() const { return follow_ret_mark_; }
  void SetFollowRetMark(bool value);

  static const char* const kDefaultPunctuationStr;
  static const char* const kDefaultLeadStr;
  static const char* const kDefaultFollowStr;

 private:
  template <class T, class V>
  void Store(T& field, const V& value) {
    if (field == value) return;
    field = value;
    Changed();
  }

  int update_count_ = 0;
  int wrap_byte_ = kDefaultWrapByte;
  bool word_break_ = false;
  bool follow_punctuation_ = false;
  std::string punctuation_str_;
  bool leading_ = false;
  std::string lead_str_;
  std::string follow_str_;
  bool follow_ret_mark_ = false;
};

// A cursor over the cells of one row candidate. The cell map is that of the text (cell codes
// of GetCellMap); past its last cell stands an end mark '0'.
//
// Pos() counts the columns from the row start up to and including the one under the cursor,
// so the cursor on the first column has Pos() 1. Byte() counts the bytes those columns cover:
// a tab's fill columns belong to the tab byte, so Byte() is Pos() minus the fill columns.
class TEditorAttributeArray {
 public:
  static constexpr char kEndMark = '0';

  // Starts on the first column (or on the end mark of an empty map). `no_tab_fill` tells that
  // the map holds no tab fill, so a column's Byte() is its Pos().
  void Reset(std::string_view text, std::string_view cell_map, bool no_tab_fill = false);
  void Next();
  void Prev();
  // Moves towards the column whose Pos() is `column`, stopping at the first column or the
  // end mark.
  void MoveTo(std::int64_t column);
  // Columns of the cell map, without the end mark.
  std::int64_t Length() const { return static_cast<std::int64_t>(map_.size()); }
  // The character under the cursor: empty at the end mark, both bytes of a double-byte
  // character on either of its columns, the tab on its fill columns.
  std::string_view CurrentChar() const;
  // The character in the column after the cursor.
  std::string_view PeekNext();

  std::int64_t Pos() const { return pos_; }
  std::int64_t Byte() const { return byte_; }
  char Code() const { return code_; }

 private:
  char CodeAt(std::int64_t pos) const {
    return pos >= 1 && pos <= Length() ? map_[static_cast<std::size_t>(pos - 1)] : kEndMark;
  }

  std::string_view text_;
  std::string_view map_;
  std::int64_t pos_ = 0;
  std::int64_t byte_ = 0;
  char code_ = kEndMark;
  bool no_tab_fill_ = false;
};

}  // namespace poro
