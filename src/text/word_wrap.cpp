// Folding logical lines into screen rows under the Japanese line-breaking rules.
#include "text/word_wrap.h"

#include <algorithm>
#include <cstring>

namespace poro {

namespace {

TCellView FoldViewOf(TCellView view, const TEditorWrapOption& option) {
  view.WordWrap = true;
  view.WrapByte = option.WrapByte();
  return view;
}

}  // namespace

TCharList::TCharList(std::string_view list) : list_(list) {
  // Contains matches at the character starts of the list only.
  for (std::size_t i = 0; i < list.size();) {
    const auto b = static_cast<unsigned char>(list[i]);
    single_.set(b);
    if (i + 1 < list.size()) {
      pairs_.push_back(
          static_cast<std::uint16_t>(b << 8 | static_cast<unsigned char>(list[i + 1])));
    }
    i += (IsLeadByte(b) && i + 1 < list.size()) ? 2 : 1;
  }
}

bool TCharList::Has(std::string_view ch) const {
  switch (ch.size()) {
    case 0:
      return false;
    case 1:
      return single_.test(static_cast<unsigned char>(ch[0]));
    case 2: {
      const auto code = static_cast<std::uint16_t>(static_cast<unsigned char>(ch[0]) << 8 |
                                                   static_cast<unsigned char>(ch[1]));
      return std::find(pairs_.begin(), pairs_.end(), code) != pairs_.end();
    }
    default:
      return Contains(ch, list_);
  }
}

void FoldCellMap(const TCellView& view, std::string_view s, std::string& map) {
  TCellClasses classes(view);
  classes.Map(s, map);
}

TCellClasses::TCellClasses(const TCellView& view)
    : delimiters_(view.WordDelimiters ? *view.WordDelimiters : DefaultWordDelimiters()),
      tab_(static_cast<std::size_t>(std::max(1, view.TabSpaceCount))),
      wrap_(static_cast<std::size_t>(std::max(1, view.WrapByte))) {
  for (int b = 0; b < 256; ++b) {
    const auto u = static_cast<unsigned char>(b);
    code_[u] = IsLeadByte(u) ? kCellLead : delimiters_.test(u) ? kCellDelimiter : kCellWord;
  }
}

bool TCellClasses::Map(std::string_view s, std::string& map) const {
  const std::size_t t = tab_;
  const std::size_t w = wrap_;
  const std::size_t limit = w + 3;
  // Room for the cap plus the longest overshoot: a double-byte character or a tab's fill.
  map.resize(limit + t + 2);
  char* out = map.data();
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const std::size_t n = s.size();
  const std::size_t scan = std::min(n, limit);
  std::size_t i = 0;
  if (std::memchr(p, '\t', scan) == nullptr) {
    // No tab among the bytes the cap can reach: one cell per byte, so cell i is byte i.
    while (i < scan) {
      const char code = code_[p[i]];
      if (code == kCellLead) {
        if (i + 1 < n) {
          out[i] = kCellLead;
          out[i + 1] = kCellTrail;
          i += 2;
          continue;
        }
        // A lead byte that ends the text stands alone.
        out[i] = delimiters_.test(p[i]) ? kCellDelimiter : kCellWord;
      } else {
        out[i] = code;
      }
      ++i;
    }
    map.resize(i);
    return true;
  }
  std::size_t m = 0;
  while (i < n && m < limit) {
    const auto b = p[i];
    if (IsLeadByte(b) && i + 1 < n) {
      out[m++] = kCellLead;
      out[m++] = kCellTrail;
      i += 2;
      continue;
    }
    out[m++] = delimiters_.test(b) ? kCellDelimiter : kCellWord;
    if (b == '\t') {
      const std::size_t c = m - 1;
      const std::size_t fill = std::min(t - c % t - 1, w - c % w - 1);
      for (std::size_t k = 0; k < fill; ++k)
        out[m++] = kCellTabFill;
    }
    ++i;
  }
  map.resize(m);
  return false;
}

TLineFolder::TLineFolder(const TCellView& view, const TEditorWrapOption& option)
    : view_(view),
      option_(option),
      punctuation_(option.PunctuationStr()),
      lead_(option.LeadStr()),
      follow_(option.FollowStr()),
      classes_(FoldViewOf(view, option)) {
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
  TEditorAttributeArray& c = cursor_;

  std::size_t start = 0;  // offset of `rest` in the line
  std::string_view rest = line;
  bool pending = false;  // a folded row waits for its attribute
  std::size_t pending_start = 0, pending_len = 0;
  map_is_bytes_ = classes_.Map(rest, map_);
  while (static_cast<std::int64_t>(map_.size()) >= w) {
    c.Reset(rest, map_, map_is_bytes_);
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
      while (c.Pos() < w + 2 && punctuation_.Has(c.PeekNext())) {
        c.Next();
        if (c.Code() == kCellLead) c.Next();
      }
    }
    if (leading && c.Pos() < len) {
      // An opening bracket at the row end moves to the next row.
      while (c.Pos() > leading_floor && lead_.Has(c.CurrentChar())) {
        c.Prev();
        if (c.Code() == kCellLead) c.Prev();
      }
      // The next row must not begin with a closing character, nor this one end with an
      // opening one.
      if (c.Pos() + 1 < len) {
        std::string_view next = c.PeekNext();
        std::string_view cur = c.CurrentChar();
        if (follow_.Has(next)) {
          while (c.Pos() > leading_floor && (lead_.Has(cur) || follow_.Has(next))) {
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
    if (FitsOneRow(rest)) break;  // the map would be shorter than w
    map_is_bytes_ = classes_.Map(rest, map_);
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
