#include "text/word_wrap.h"

#include <algorithm>
#include <cstring>

namespace poro {

TLineFolder::TLineFolder(const TCellView& view, const TEditorWrapOption& option)
    : view_(view), option_(option) {
  view_.WordWrap = true;
  view_.WrapByte = option.WrapByte();
  map_.reserve(static_cast<std::size_t>(view_.WrapByte) + 16);
}

bool TLineFolder::FitsOneRow(std::string_view line) const {
  // Without a tab the width is the byte count (a double-byte character is two cells).
  return line.empty() || (line.size() < static_cast<std::size_t>(view_.WrapByte) &&
                          std::memchr(line.data(), '\t', line.size()) == nullptr);
}

template <class Emit>
void TLineFolder::Run(std::string_view line, Emit&& emit) {
  if (FitsOneRow(line)) {
    emit(0, line.size(), raCrlf);
    return;
  }
  const std::int64_t w = view_.WrapByte;
  const std::int64_t word_floor = w / 3;
  const std::int64_t leading_floor = (w / 5) * 4;
  const bool word_break = option_.WordBreak();
  const bool hang = option_.FollowPunctuation();
  const bool leading = option_.Leading();
  const std::string_view punctuation = option_.PunctuationStr();
  const std::string_view lead = option_.LeadStr();
  const std::string_view follow = option_.FollowStr();
  TEditorAttributeArray& c = cursor_;

  std::size_t start = 0;  // offset of `rest` in the line
  std::string_view rest = line;
  bool pending = false;  // a folded row waits for its attribute
  std::size_t pending_start = 0, pending_len = 0;
  GetCellMap(view_, rest, map_);
  while (static_cast<std::int64_t>(map_.size()) >= w) {
    c.Reset(rest, map_);
    c.MoveTo(w);
    const std::int64_t len = c.Length();

    // Never split a double-byte character; with word break, end the row on a delimiter, a
    // tab or the end of a double-byte character (a longer word is cut at w / 3).
    if (c.Code() == kCellLead) {
      c.Prev();
    } else if (word_break && w < len) {
      while (c.Code() != kCellDelimiter && c.Code() != kCellTabFill && c.Code() != kCellTrail &&
             c.Pos() > word_floor) {
        c.Prev();
        if (c.Code() == kCellLead) c.Prev();
      }
    }
    // Punctuation may hang past the fold, up to two columns.
    if (hang) {
      while (c.Pos() < w + 2 && Contains(c.PeekNext(), punctuation)) {
        c.Next();
        if (c.Code() == kCellLead) c.Next();
      }
    }
    if (leading && c.Pos() < len) {
      // An opening bracket at the row end moves to the next row.
      while (c.Pos() > leading_floor && Contains(c.CurrentChar(), lead)) {
        c.Prev();
        if (c.Code() == kCellLead) c.Prev();
      }
      // The next row must not begin with a closing character, nor this one end with an
      // opening one.
      if (c.Pos() + 1 < len) {
        std::string_view next = c.PeekNext();
        std::string_view cur = c.CurrentChar();
        if (Contains(next, follow)) {
          while (c.Pos() > leading_floor && (Contains(cur, lead) || Contains(next, follow))) {
            c.Prev();
            if (c.Code() == kCellLead) c.Prev();
            next = cur;
            cur = c.CurrentChar();
          }
        }
      }
    }

    std::size_t bytes = static_cast<std::size_t>(std::max<std::int64_t>(c.Byte(), 0));
    if (bytes == 0) {
      // Cannot happen with a fold width of 20 or more; still, always make progress and keep
      // a double-byte character whole.
      bytes = (IsLeadByte(rest[0]) && rest.size() > 1) ? 2 : 1;
    }
    bytes = std::min(bytes, rest.size());
    if (pending) emit(pending_start, pending_len, raWrapped);
    pending = true;
    pending_start = start;
    pending_len = bytes;
    start += bytes;
    rest.remove_prefix(bytes);
    GetCellMap(view_, rest, map_);
  }
  if (!rest.empty() || !pending) {
    if (pending) emit(pending_start, pending_len, raWrapped);
    emit(start, rest.size(), raCrlf);
  } else if (option_.FollowRetMark()) {
    // The line exactly fills its last row: the line break goes on that row.
    emit(pending_start, pending_len, raCrlf);
  } else {
    emit(pending_start, pending_len, raWrapped);
    emit(start, 0, raCrlf);
  }
}

void TLineFolder::Fold(std::string_view line, std::uint64_t base, std::vector<TRowSlice>& rows) {
  Run(line, [&](std::size_t off, std::size_t len, std::uint8_t attribute) {
    rows.push_back({base + off, len, attribute});
  });
}

std::int64_t TLineFolder::CountRows(std::string_view line) {
  std::int64_t n = 0;
  Run(line, [&](std::size_t, std::size_t, std::uint8_t) { ++n; });
  return n;
}

}  // namespace poro
