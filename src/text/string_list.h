#pragma once
// Row lists: an indexed list of row strings where every row also carries packed bit fields
// (row attribute, parser state, row marks), a free integer and a parser state string.
//
// Built for documents of millions of rows: row text lives in large shared chunks, a row is a
// 20-byte slot in one array with a gap at the last edit, and the rarely used parser string and
// free integer live in side tables.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/byte_block.h"
#include "text/strings.h"

namespace poro {

enum TRowAttribute : std::uint8_t { raCrlf = 0, raWrapped = 1, raEof = 2, raInvalid = 3 };

// One row's parser state, as moved between a row list and a parser.
struct TRowAttributeData {
  std::uint8_t RowAttribute = raCrlf;
  std::uint8_t PrevRowAttribute = raCrlf;
  std::int32_t BracketIndex = -2;  // -2 not parsed, -1 none, 0..13
  std::int32_t CustomInt1 = 0;
  std::int32_t WrappedByte = 0;
  std::int32_t CustomInt2 = 0;
  std::uint8_t WrappedToken = 0;
  std::uint8_t CustomByte = 0;
  std::string CustomStr;

  bool operator==(const TRowAttributeData&) const = default;
};

// A row of a bulk insertion: a slice of the block being inserted, and how the row ends.
struct TRowSlice {
  std::uint64_t Offset;
  std::uint64_t Length;
  std::uint8_t Attribute;
};

class TheStringList : public TStrings {
 public:
  TheStringList();
  ~TheStringList() override;
  TheStringList(const TheStringList&) = delete;
  TheStringList& operator=(const TheStringList&) = delete;

  std::function<void(TheStringList&)> OnChange;
  std::function<void(TheStringList&)> OnChanging;

  // TStrings
  std::string Get(std::int64_t index) const override;
  void Put(std::int64_t index, std::string_view s) override;
  std::int64_t GetCount() const override { return count_; }
  void Insert(std::int64_t index, std::string_view s) override;
  void Delete(std::int64_t index) override;
  void Clear() override;
  std::int64_t Add(std::string_view s) override;

  // The row text without a copy; valid until the row list changes.
  std::string_view GetView(std::int64_t index) const;
  // Up to `bytes` bytes of the storage just after the row's text (fewer where the storage ends,
  // none for a row without storage): lets a reader use rows that lie one after another in place.
  std::string_view StorageAfter(std::int64_t index, std::size_t bytes) const;
  // The text of the rows as a reader of the whole text sees it (each row followed by CR LF when
  // it ends its line, raCrlf, and by nothing otherwise), where it lies in one piece in the
  // storage, as a loaded file's rows do. InPlaceRowsFrom gives the longest such run of rows
  // from `first` and sets `end` past its last row; InPlaceRowsBefore the longest that ends with
  // row `end` - 1 and sets `first`. Both find it in one step, without visiting the rows; where
  // the list knows no run (edited rows, lines cut at a lone CR or LF) the run is empty
  // (`end` == `first`) and the reader takes the rows one by one. Valid until the list changes.
  std::string_view InPlaceRowsFrom(std::int64_t first, std::int64_t& end) const;
  std::string_view InPlaceRowsBefore(std::int64_t end, std::int64_t& first) const;
  // For `offset` bytes into the joined text from row `first` of a run: the row holding that
  // byte, found without walking the rows, with `offset` made relative to that row's start (a
  // byte just past a row and its line break belongs to the next row). Returns `first` and
  // leaves `offset` alone where `first` lies in no run.
  std::int64_t InPlaceRowAt(std::int64_t first, std::int64_t& offset) const;
  std::int64_t GetCapacity() const { return static_cast<std::int64_t>(capacity_); }
  void SetCapacity(std::int64_t capacity);
  void Exchange(std::int64_t index1, std::int64_t index2);

  // Bulk operations: one Changing/Changed pair each.
  // Inserts rows that are slices of `block` before `index`; a large block is copied once and
  // shared by the rows as their storage.
  void InsertBlock(std::int64_t index, std::string_view block, std::span<const TRowSlice> rows) {
    InsertBlock(index, block, nullptr, rows);
  }
  // The same with a block of the caller's: a large one becomes the rows' storage as it is.
  void InsertBlock(std::int64_t index, TByteBlock block, std::span<const TRowSlice> rows) {
    const std::string_view view = block.View();
    InsertBlock(index, view, &block, rows);
  }
  // Cuts `block` into lines at CR LF, lone CR and lone LF (a final break gives no empty last
  // line) and inserts them as raCrlf rows before `index`, with the block as their storage.
  // Returns the number of rows inserted.
  std::int64_t InsertLines(std::int64_t index, TByteBlock block);
  std::int64_t InsertLines(std::int64_t index, std::string_view text) {
    return InsertLines(index, TByteBlock::Copy(text));
  }
  // Inserts copies of `count` rows of `source` from `from` (text and all fields) before `index`.
  void InsertRowsFrom(std::int64_t index, const TheStringList& source, std::int64_t from,
                      std::int64_t count);
  // Replaces the `count` rows from `index` by every row of `source` (text and all fields) and
  // leaves `source` empty. The source's large text blocks are taken over rather than copied, so
  // putting a long line in costs no copy of it; small texts are copied into this list's chunks.
  // On a failure this list is as it was.
  void ReplaceRangeFrom(std::int64_t index, std::int64_t count, TheStringList& source);
  // Deletes `count` rows from `index`.
  void DeleteRange(std::int64_t index, std::int64_t count);

  // Cuts a logical line (its rows' texts joined) into rows: appends slices relative to the line.
  using TLineSplitter = std::function<void(std::string_view line, std::vector<TRowSlice>& rows)>;
  // Replaces every logical line (rows up to one that is not raWrapped) by the rows `split` makes
  // of it, in place: where the line's text lies in one piece in the storage, as a loaded or
  // folded line does, the new rows point into it and no byte is copied. A new row's flags are
  // its attribute; the bits `carry2` of an old row's flags2 go to the new row of the same
  // number in its line, or to the line's last new row. Free integers and parser strings go.
  void RefoldLines(const TLineSplitter& split, std::uint32_t carry2);

  // Item accessors; they check the index and fire no events.
  std::int32_t GetRowData(std::int64_t index) const;
  void SetRowData(std::int64_t index, std::int32_t value);
  std::string GetCustomStr(std::int64_t index) const;
  void SetCustomStr(std::int64_t index, std::string_view value);
  std::uint32_t GetRowFlags(std::int64_t index) const;
  void SetRowFlags(std::int64_t index, std::uint32_t value);
  std::uint32_t GetRowFlags2(std::int64_t index) const;
  void SetRowFlags2(std::int64_t index, std::uint32_t value);

  // Bytes held by the list: slots, text chunks and side tables.
  std::size_t MemoryUsage() const;

 protected:
  void SetUpdateState(bool updating) override;
  virtual void Changed();
  virtual void Changing();

  void CheckIndex(std::int64_t index) const;

 private:
#pragma pack(push, 4)
  struct Item {
    std::uint32_t chunk;  // kNoChunk for an empty row
    std::uint32_t offset;
    std::uint32_t length;
    std::uint32_t flags;
    std::uint32_t flags2;
  };
#pragma pack(pop)
  static_assert(sizeof(Item) == 20);

  struct Chunk {
    TByteBlock data;
    std::size_t used = 0;   // bytes handed out
    std::int64_t refs = 0;  // rows whose text lies here
  };

  static constexpr std::uint32_t kNoChunk = 0xFFFFFFFFu;

  // Rows [first, end) whose joined text (see InPlaceRowsFrom) lies in chunk `chunk` from byte
  // `anchor` to byte `stop`. Runs are sorted and never overlap. A chunk's bytes below `used`
  // never change while it lives, so a run stays true until its rows change or its chunk goes.
  struct Run {
    std::int64_t first;
    std::int64_t end;
    std::uint32_t chunk;
    std::uint32_t anchor;
    std::uint32_t stop;
  };

  std::size_t Phys(std::int64_t index) const {
    const auto i = static_cast<std::size_t>(index);
    return i < gap_start_ ? i : i + gap_len_;
  }
  Item& At(std::int64_t index) {
    return items_[Phys(index)];
  }
  const Item& At(std::int64_t index) const {
    return items_[Phys(index)];
  }

  // `owned`, when given, holds `block`'s bytes and may be taken instead of copying them.
  void InsertBlock(std::int64_t index, std::string_view block, TByteBlock* owned,
                   std::span<const TRowSlice> rows);
  void MoveGap(std::size_t to);
  void MakeRoom(std::size_t extra);  // grows so the gap holds `extra` slots
  Item StoreText(std::string_view s);
  void ReleaseText(Item& item);
  void AddRef(const Item& item);
  std::uint32_t NewChunk(std::size_t size);
  void MaybeCompact();
  void ShiftSideTables(std::int64_t from, std::int64_t delta);
  // Run bookkeeping, called while the rows concerned are still as they were: CutRuns takes rows
  // [from, to) out of every run (to == from splits a run there); ShiftRuns moves the runs from
  // row `from` on by `delta` rows; ScanRuns finds the runs among rows [from, to), which no run
  // holds yet; ExtendRun lets the run that ends at `row` take that row when it follows in place.
  void CutRuns(std::int64_t from, std::int64_t to);
  void ShiftRuns(std::int64_t from, std::int64_t delta);
  void ScanRuns(std::int64_t from, std::int64_t to);
  void ExtendRun(std::int64_t row);
  void ForgetRunsIn(std::uint32_t chunk);
  // The storage offset where row `row` (first <= row <= end) begins inside the run.
  std::size_t RunPos(const Run& run, std::int64_t row) const;
  bool WorthKeeping(const Run& run) const;
  // The run holding row `row`, or nullptr.
  const Run* RunAt(std::int64_t row) const;
  void EraseSideTables(std::int64_t from, std::int64_t count);

  std::unique_ptr<Item[], TFreeDeleter> items_;  // capacity_ slots, the gap included
  std::size_t capacity_ = 0;
  std::size_t gap_start_ = 0;
  std::size_t gap_len_ = 0;
  std::int64_t count_ = 0;
  int own_update_count_ = 0;

  std::vector<Chunk> chunks_;
  std::vector<std::uint32_t> free_chunks_;
  std::uint32_t append_chunk_ = kNoChunk;
  std::size_t live_bytes_ = 0;
  std::size_t dead_bytes_ = 0;
  std::vector<Run> runs_;

  std::map<std::int64_t, std::string> custom_str_;
  std::map<std::int64_t, std::int32_t> row_data_;
};

class TRowAttributeStringList : public TheStringList {
 public:
  int GetRowAttribute(std::int64_t index) const { return GetRowFlags(index) & 0x3; }
  void SetRowAttribute(std::int64_t index, int value) { SetBits(index, 0, 2, value); }
  int GetPrevRowAttribute(std::int64_t index) const { return (GetRowFlags(index) >> 2) & 0x3; }
  void SetPrevRowAttribute(std::int64_t index, int value) { SetBits(index, 2, 2, value); }
  int GetBracketIndex(std::int64_t index) const {
    return static_cast<int>((GetRowFlags(index) >> 4) & 0xF) - 2;
  }
  void SetBracketIndex(std::int64_t index, int value) { SetBits(index, 4, 4, value + 2); }
  int GetCustomInt1(std::int64_t index) const { return (GetRowFlags(index) >> 8) & 0xFF; }
  void SetCustomInt1(std::int64_t index, int value) { SetBits(index, 8, 8, value); }
  int GetWrappedByte(std::int64_t index) const { return (GetRowFlags(index) >> 16) & 0xFF; }
  void SetWrappedByte(std::int64_t index, int value) { SetBits(index, 16, 8, value); }
  int GetCustomInt2(std::int64_t index) const { return (GetRowFlags(index) >> 24) & 0xFF; }
  void SetCustomInt2(std::int64_t index, int value) { SetBits(index, 24, 8, value); }
  int GetWrappedToken(std::int64_t index) const { return GetRowFlags2(index) & 0xFF; }
  void SetWrappedToken(std::int64_t index, int value) { SetBits2(index, 0, 8, value); }
  int GetCustomByte(std::int64_t index) const { return (GetRowFlags2(index) >> 8) & 0xFF; }
  void SetCustomByte(std::int64_t index, int value) { SetBits2(index, 8, 8, value); }
  std::uint16_t GetRowMarks(std::int64_t index) const {
    return static_cast<std::uint16_t>(GetRowFlags2(index) >> 16);
  }
  void SetRowMarks(std::int64_t index, std::uint16_t value) { SetBits2(index, 16, 16, value); }

  void GetRowAttributeData(std::int64_t index, TRowAttributeData& data) const;
  // Writes everything but RowAttribute: a row's ending belongs to the text, not to the parser.
  void PutRowAttributeData(std::int64_t index, const TRowAttributeData& data);

 private:
  void SetBits(std::int64_t index, int shift, int width, int value) {
    const std::uint32_t mask = ((1u << width) - 1) << shift;
    SetRowFlags(index, (GetRowFlags(index) & ~mask) |
                           ((static_cast<std::uint32_t>(value) << shift) & mask));
  }
  void SetBits2(std::int64_t index, int shift, int width, std::uint32_t value) {
    const std::uint32_t mask = width == 32 ? ~0u : ((1u << width) - 1) << shift;
    SetRowFlags2(index, (GetRowFlags2(index) & ~mask) | ((value << shift) & mask));
  }
};

class TEditorStringList : public TRowAttributeStringList {};

// Copies a row's text, flags, free integer and parser string.
void CopyRow(const TheStringList& source, std::int64_t source_index, TheStringList& dest,
             std::int64_t dest_index);

}  // namespace poro
