// TEditor: search hits and their styles, finding over the document's text a piece at a time,
// and replacing every hit as one edit.
#include <algorithm>
#include <vector>

#include "editor/editor.h"

namespace poro {
namespace {

// The bytes of rows [from, to) as the search sees them: rows joined, CR LF after each row that
// ends its line (folded rows join without a break).
std::string JoinedText(const TEditorScreenStrings& doc, std::int64_t from, std::int64_t to,
                       std::vector<std::int64_t>* row_starts = nullptr) {
  std::size_t size = 0;
  for (std::int64_t r = from; r < to; ++r)
    size += doc.GetView(r).size() + (doc.GetRowAttribute(r) == raCrlf ? 2 : 0);
  std::string text;
  text.reserve(size);
  if (row_starts) row_starts->reserve(static_cast<std::size_t>(to - from + 1));
  for (std::int64_t r = from; r < to; ++r) {
    if (row_starts) row_starts->push_back(static_cast<std::int64_t>(text.size()));
    text.append(doc.GetView(r));
    if (doc.GetRowAttribute(r) == raCrlf) text.append("\r\n");
  }
  if (row_starts) row_starts->push_back(static_cast<std::int64_t>(text.size()));
  return text;
}

std::int64_t RowSpan(const TEditorScreenStrings& doc, std::int64_t row) {
  return static_cast<std::int64_t>(doc.GetView(row).size()) +
         (doc.GetRowAttribute(row) == raCrlf ? 2 : 0);
}

// Rows joined as JoinedText does, one row at a time: a view of the document's own storage while
// the rows lie there one after another with their CR LF between them (as a loaded file's rows
// do), a copy once they do not.
class TJoinedRows {
 public:
  explicit TJoinedRows(const TEditorScreenStrings& doc) : doc_(doc) {}

  void Reset(std::int64_t row) {
    next_ = row;
    data_ = nullptr;
    size_ = 0;
    after_ = {};
    copied_ = false;
    copy_.clear();
  }
  std::int64_t NextRow() const { return next_; }
  std::int64_t Size() const { return size_; }
  // Whether the row added last ends its line (CR LF).
  bool EndsLine() const { return ends_line_; }
  std::string_view View() const {
    return copied_ ? std::string_view(copy_)
                   : std::string_view(data_, static_cast<std::size_t>(size_));
  }

  void Add() {
    const std::string_view v = doc_.GetView(next_);
    ends_line_ = doc_.GetRowAttribute(next_) == raCrlf;
    const std::string_view brk = ends_line_ ? std::string_view("\r\n") : std::string_view();
    if (!copied_) {
      bool in_place = false;
      if (!v.empty() && v.data() == after_.data() && v.size() <= after_.size()) {
        // The row lies in the same storage as the one before it.
        after_.remove_prefix(v.size());
        in_place = after_.starts_with(brk);
      } else if (!v.empty() && (!data_ || v.data() == data_ + size_)) {
        if (!data_) data_ = v.data();
        after_ = doc_.StorageAfter(next_, std::string_view::npos);
        in_place = after_.starts_with(brk);
      } else if (v.empty() && data_) {
        // An empty row has no storage; its break follows the row before it there.
        in_place = after_.starts_with(brk);
      }
      // A row cut at a lone CR or LF has another break in place: that piece is copied.
      if (in_place) {
        after_.remove_prefix(brk.size());
        size_ += static_cast<std::int64_t>(v.size() + brk.size());
        ++next_;
        return;
      }
      copy_.assign(data_ ? data_ : "", static_cast<std::size_t>(size_));
      copied_ = true;
    }
    copy_.append(v);
    copy_.append(brk);
    size_ = static_cast<std::int64_t>(copy_.size());
    ++next_;
  }

 private:
  const TEditorScreenStrings& doc_;
  std::int64_t next_ = 0;
  const char* data_ = nullptr;
  std::int64_t size_ = 0;
  std::string_view after_;  // the storage after the text so far, while it lies in place
  bool ends_line_ = false;
  bool copied_ = false;
  std::string copy_;
};

// Bytes a piece reaches past its last candidate, so every hit starting there lies, with the
// bytes its matching looks at, inside the piece: a pattern character matches at most two text
// bytes and width folding at most doubles the pattern.
std::int64_t PieceMargin(std::string_view pattern) {
  return 8 * static_cast<std::int64_t>(pattern.size()) + 64;
}

}  // namespace

void TEditor::SetHitLength(std::int64_t length) {
  if (length <= 0 || FHitStyle == hsSelect) {
    SetSelLength(length);
  } else {
    const std::int64_t row = FRow, col = FCol;
    FSel.HitFlag = true;
    SetSelLength(length);
    FSel.HitFlag = false;
    FSel.HitLength = length;
    if (FHitStyle == hsCaret && FHost && FHost->Focused()) {
      // The caret stands on the hit's start and is as wide as the hit.
      SetRowCol(row, col);
      UpdateCaret();
    }
  }
  FSel.HitLength = length;
}

bool TEditor::Search(std::string_view pattern, TSearchOptions options) {
  const std::int64_t n = RowCount();
  if (n == 0 || pattern.empty()) return false;
  const bool down = options.Contains(soDown);
  std::int64_t row = 0, byte = 0;
  if (FSel.SelectedOrHit()) {
    row = down ? FSel.Text.EndRow : FSel.Text.StartRow;
    byte = down ? FSel.Text.EndByte + 1 : FSel.Text.StartByte;
  } else if (FRow >= n) {
    row = n - 1;
    byte = RowSpan(*FList, row);
  } else {
    row = FRow;
    byte = std::min<std::int64_t>(CaretByteOf(FRow, FCol),
                                  static_cast<std::int64_t>(GetRowView(FRow).size()));
  }
  row = std::clamp<std::int64_t>(row, 0, n - 1);
  // A hit can skip any number of line breaks or blanks: no margin holds it, so those searches
  // still read the text as one run.
  if (!options.Contains(soIncludeCRLF) && !options.Contains(soIncludeSpace))
    return SearchInPieces(pattern, options, row, byte);
  // One run of text: forwards from the row before the start (so a whole word sees the byte
  // before it) to the end; backwards from the top to the row after the start.
  const std::int64_t first = down ? std::max<std::int64_t>(0, row - 1) : 0;
  const std::int64_t last = down ? n : std::min(n, row + 2);
  const std::string text = JoinedText(*FList, first, last);
  std::int64_t start = byte;
  for (std::int64_t r = first; r < row; ++r)
    start += RowSpan(*FList, r);
  start = std::clamp<std::int64_t>(start, 0, static_cast<std::int64_t>(text.size()));
  std::int64_t length = 0;
  if (!SearchBuffer(text, start, length, pattern, options)) return false;
  ShowSearchHit(first, start, length);
  return true;
}

void TEditor::ShowSearchHit(std::int64_t row, std::int64_t offset, std::int64_t length) {
  CaretBeginUpdate();
  if (FSel.SelectedOrHit()) ClearSelection();
  SetCaretByOffset(row, offset);
  SetHitLength(length);
  EmScrollCaret();
  CaretEndUpdate();
}

// The search over the same text as one run would see, a piece of whole lines at a time. A piece
// begins at a line start (after a CR LF, so at a character start, and no word runs on into it)
// and reaches a margin past its candidates, so each piece finds exactly the hits the whole text
// has at its candidates. Where the rows lie in place (a loaded file's rows, until they are
// edited) a piece is the whole run of them, read where it lies; elsewhere the rows are read one
// by one into pieces of about FSearchPieceBytes.
bool TEditor::SearchInPieces(std::string_view pattern, TSearchOptions options, std::int64_t row,
                             std::int64_t byte) {
  const std::int64_t n = RowCount();
  const std::int64_t margin = PieceMargin(pattern);
  const std::int64_t piece = FSearchPieceBytes;
  const std::int64_t window = std::min<std::int64_t>(piece, std::int64_t{64} << 10);
  auto ends_line = [&](std::int64_t r) { return FList->GetRowAttribute(r) == raCrlf; };
  // Whether a run of rows in place worth reading as one piece begins at row r (or ends before
  // it, backwards): the row-by-row pieces stop there.
  auto long_run_from = [&](std::int64_t r) {
    std::int64_t end = r;
    return r<n&& static_cast<std::int64_t>(FList->InPlaceRowsFrom(r, end).size())> 2 * margin;
  };
  auto long_run_before = [&](std::int64_t r) {
    std::int64_t first = r;
    return r > 0 &&
           static_cast<std::int64_t>(FList->InPlaceRowsBefore(r, first).size()) > 2 * margin;
  };
  TJoinedRows rows(*FList);
  if (options.Contains(soDown)) {
    // From the row before the start (so a whole word sees the byte before it) to the end.
    std::int64_t at = std::max<std::int64_t>(0, row - 1);
    std::int64_t start = byte;  // from the start of row `at`
    for (std::int64_t r = at; r < row; ++r)
      start += RowSpan(*FList, r);
    start = std::max<std::int64_t>(start, 0);
    while (at < n) {
      // Rows in place from `at`: their candidates end at the last line start that leaves a
      // margin of the run after it, or with the run at the end of the text.
      std::int64_t end = at;
      const std::string_view run = FList->InPlaceRowsFrom(at, end);
      std::int64_t next = end, tail = 0;
      if (end < n) {
        while (next > at && (tail < margin || !ends_line(next - 1))) {
          --next;
          tail += RowSpan(*FList, next);
        }
      }
      if (next > at) {
        const std::int64_t candidates = static_cast<std::int64_t>(run.size()) - tail;
        if (start < candidates) {
          std::int64_t s = std::max<std::int64_t>(0, start), length = 0;
          if (SearchBufferInWindows(run, s, length, pattern, options, 0, candidates - 1, window)) {
            const std::int64_t hit_row = FList->InPlaceRowAt(at, s);  // moves s to it
            ShowSearchHit(hit_row, s, length);
            return true;
          }
        }
        start -= candidates;
        at = next;
        continue;
      }
      rows.Reset(at);
      do {
        rows.Add();
      } while (rows.NextRow() < n &&
               (!rows.EndsLine() || (rows.Size() < piece && !long_run_from(rows.NextRow()))));
      next = rows.NextRow();
      const std::int64_t candidates = rows.Size();
      while (rows.NextRow() < n && (rows.Size() - candidates < margin || !rows.EndsLine()))
        rows.Add();
      if (start < candidates) {
        std::int64_t s = std::max<std::int64_t>(0, start), length = 0;
        if (SearchBufferWithin(rows.View(), s, length, pattern, options, 0, candidates - 1)) {
          ShowSearchHit(at, s, length);
          return true;
        }
      }
      start -= candidates;
      at = next;
    }
    return false;
  }
  // Backwards over the text from the top to the row after the start: first a piece from a line
  // start at least a margin before the start (the search steps back from the start), then
  // pieces before it, each reaching a margin into the one after it.
  const std::int64_t end = std::min(n, row + 2);
  std::int64_t at = row, before = byte;  // `before`: bytes from row `at` to the start
  while (at > 0 && (before < margin || !ends_line(at - 1))) {
    --at;
    before += RowSpan(*FList, at);
  }
  rows.Reset(at);
  while (rows.NextRow() < end)
    rows.Add();
  std::int64_t s = std::clamp<std::int64_t>(before, 0, rows.Size()), length = 0;
  if (SearchBuffer(rows.View(), s, length, pattern, options)) {
    ShowSearchHit(at, s, length);
    return true;
  }
  while (at > 0) {
    const std::int64_t after = at;  // the first row of the piece searched last
    // The margin past the candidates: rows from `after` to a line end at least a margin on.
    std::int64_t stop = after, tail = 0;
    while (stop < end && (tail < margin || !ends_line(stop - 1))) {
      tail += RowSpan(*FList, stop);
      ++stop;
    }
    // The rows in place that hold row `after` - 1, [first, last): their candidates end at
    // `after` when they reach the margin too, else at the last line start that leaves a margin
    // of them after it; the rows from there to `after` are read one by one first.
    std::int64_t first = after, last = after;
    FList->InPlaceRowsBefore(after, first);
    std::string_view run;
    if (first < after) run = FList->InPlaceRowsFrom(first, last);
    std::int64_t cut = after, past = 0;  // `past`: bytes of the run from `cut` on
    if (first < after) {
      cut = last;
      while (cut > first && (past < margin || !ends_line(cut - 1))) {
        --cut;
        past += RowSpan(*FList, cut);
      }
      if (past < margin || (cut > 0 && !ends_line(cut - 1))) {
        cut = first;  // no line start with a margin after it: read row by row
      } else if (cut >= after) {
        cut = after;
        past = 0;
        for (std::int64_t r = after; r < last; ++r)
          past += RowSpan(*FList, r);
      }
    }
    // The piece's own first line start among the rows in place.
    std::int64_t head = 0, from = first;
    while (from < cut && from > 0 && !ends_line(from - 1)) {
      head += RowSpan(*FList, from);
      ++from;
    }
    if (cut == after && from < after) {
      run.remove_prefix(static_cast<std::size_t>(head));
      const std::int64_t candidates = static_cast<std::int64_t>(run.size()) - past;
      s = static_cast<std::int64_t>(run.size());
      length = 0;
      if (SearchBufferInWindows(run, s, length, pattern, options, 0, candidates - 1, window)) {
        const std::int64_t hit_row = FList->InPlaceRowAt(from, s);  // moves s to it
        ShowSearchHit(hit_row, s, length);
        return true;
      }
      at = from;
      continue;
    }
    // Row by row: down to the line start found above, or a piece of about FSearchPieceBytes.
    const std::int64_t floor = from < cut ? cut : 0;
    std::int64_t candidates = 0;
    do {
      --at;
      candidates += RowSpan(*FList, at);
    } while (at > floor &&
             (floor > 0 || !ends_line(at - 1) || (candidates < piece && !long_run_before(at))));
    rows.Reset(at);
    while (rows.NextRow() < stop)
      rows.Add();
    s = rows.Size();
    length = 0;
    if (SearchBufferWithin(rows.View(), s, length, pattern, options, 0, candidates - 1)) {
      ShowSearchHit(at, s, length);
      return true;
    }
  }
  return false;
}

bool TEditor::SelectionIsHit(std::string_view pattern, TSearchOptions options) const {
  if (!FSel.SelectedOrHit() || pattern.empty()) return false;
  // A hit is read as the selection it stands for.
  TEditorSelection sel = FSel;
  sel.State = TSelectState::Selected;
  const std::string text = SelectionText(sel, *FList, CellView());
  std::int64_t start = 0, length = 0;
  return SearchBuffer(text, start, length, pattern, options | TSearchOptions(soDown)) &&
         start == 0 && length == static_cast<std::int64_t>(text.size());
}

std::int64_t TEditor::ReplaceAll(std::string_view pattern, std::string_view replacement,
                                 TSearchOptions options) {
  const std::int64_t n = RowCount();
  if (n == 0 || pattern.empty() || FReadOnly) return 0;
  options |= TSearchOptions(soDown);
  std::vector<std::int64_t> row_starts;
  std::string text = JoinedText(*FList, 0, n, &row_starts);
  struct THit {
    std::int64_t Start, Length;
  };
  std::vector<THit> hits;
  const auto text_end = static_cast<std::int64_t>(text.size());
  for (std::int64_t start = 0, length = 0;
       SearchBufferInWindows(text, start, length, pattern, options, 0, text_end);
       start += length, length = 0)
    hits.push_back({start, length});
  if (hits.empty()) return 0;
  // The edit covers whole logical lines from the first hit's to the last hit's.
  auto row_of = [&](std::int64_t offset) {
    const auto it = std::upper_bound(row_starts.begin(), row_starts.end() - 1, offset);
    return static_cast<std::int64_t>(it - row_starts.begin()) - 1;
  };
  const std::int64_t first_row = FList->LineStartRow(row_of(hits.front().Start));
  std::int64_t last_row = row_of(hits.back().Start + hits.back().Length - 1);
  while (last_row + 1 < n && FList->GetRowAttribute(last_row) == raWrapped)
    ++last_row;
  const std::int64_t from = row_starts[static_cast<std::size_t>(first_row)];
  const std::int64_t to = row_starts[static_cast<std::size_t>(last_row + 1)];
  std::string out;
  out.reserve(static_cast<std::size_t>(to - from) +
              hits.size() *
                  (replacement.size() > pattern.size() ? replacement.size() - pattern.size() : 0));
  std::int64_t at = from;
  for (const THit& h : hits) {
    out.append(text, static_cast<std::size_t>(at), static_cast<std::size_t>(h.Start - at));
    out.append(replacement);
    at = h.Start + h.Length;
  }
  const std::int64_t caret = static_cast<std::int64_t>(out.size());
  out.append(text, static_cast<std::size_t>(at), static_cast<std::size_t>(to - at));
  std::string().swap(text);
  const auto count = static_cast<std::int64_t>(hits.size());
  std::vector<THit>().swap(hits);
  if (FSel.SelectedOrHit()) ClearSelection();
  ReplaceAndPlace(first_row, last_row - first_row + 1, out, first_row, caret);
  EmScrollCaret();
  return count;
}

}  // namespace poro
