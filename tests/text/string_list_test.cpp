// Row lists: index errors, bit fields, side tables, events and capacity growth.
#include "text/string_list.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace poro {
namespace {

struct EventCounter {
  int changing = 0;
  int changed = 0;
  void Attach(TheStringList& list) {
    list.OnChanging = [this](TheStringList&) { ++changing; };
    list.OnChange = [this](TheStringList&) { ++changed; };
  }
};

TEST(StringList, IndexErrorsCarryTheIndexAndLeaveTheListAlone) {
  TEditorStringList list;
  list.Add("a");
  try {
    list.Get(5);
    FAIL();
  } catch (const EStringListError& e) {
    EXPECT_STREQ(e.what(), "リストのインデックスが範囲を超えています (5)");
    EXPECT_EQ(e.Index(), 5);
  }
  EXPECT_THROW(list.Put(1, "x"), EStringListError);
  EXPECT_THROW(list.Delete(-1), EStringListError);
  EXPECT_THROW(list.Insert(2, "x"), EStringListError);
  EXPECT_THROW(list.SetRowFlags(1, 0), EStringListError);
  EXPECT_THROW(list.Exchange(0, 1), EStringListError);
  EXPECT_NO_THROW(list.Insert(1, "b"));
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Get(0), "a");
}

TEST(StringList, BitFieldsKeepTheirNeighbours) {
  TEditorStringList list;
  list.Add("row");
  list.SetRowFlags(0, 0xFFFFFFFFu);
  list.SetRowAttribute(0, raEof);
  EXPECT_EQ(list.GetRowFlags(0), 0xFFFFFFFEu);
  list.SetBracketIndex(0, -1);
  EXPECT_EQ((list.GetRowFlags(0) >> 4) & 0xF, 1u);
  EXPECT_EQ(list.GetBracketIndex(0), -1);
  list.SetBracketIndex(0, -2);
  EXPECT_EQ((list.GetRowFlags(0) >> 4) & 0xF, 0u);
  list.SetBracketIndex(0, 13);
  EXPECT_EQ(list.GetBracketIndex(0), 13);
  list.SetCustomInt1(0, 0x1234);  // keeps the low 8 bits
  EXPECT_EQ(list.GetCustomInt1(0), 0x34);
  list.SetRowFlags2(0, 0x0000ABCDu);
  list.SetRowMarks(0, 0x8001);
  EXPECT_EQ(list.GetRowFlags2(0), 0x8001ABCDu);
  EXPECT_EQ(list.GetRowMarks(0), 0x8001);
  list.SetWrappedToken(0, 26);
  list.SetCustomByte(0, 7);
  EXPECT_EQ(list.GetRowFlags2(0), 0x8001071Au);
}

TEST(StringList, RowAttributeDataRoundTripsAndNeverWritesTheRowEnding) {
  TEditorStringList list;
  list.Add("x");
  list.SetRowAttribute(0, raWrapped);
  list.SetRowMarks(0, 0x0204);
  TRowAttributeData d;
  d.RowAttribute = raEof;
  d.PrevRowAttribute = raWrapped;
  d.BracketIndex = 5;
  d.CustomInt1 = 300;  // truncated to 44
  d.WrappedByte = 3;
  d.CustomInt2 = 9;
  d.WrappedToken = 21;
  d.CustomByte = 8;
  d.CustomStr = "state";
  list.PutRowAttributeData(0, d);
  TRowAttributeData back;
  list.GetRowAttributeData(0, back);
  EXPECT_EQ(back.RowAttribute, raWrapped);
  EXPECT_EQ(back.PrevRowAttribute, raWrapped);
  EXPECT_EQ(back.BracketIndex, 5);
  EXPECT_EQ(back.CustomInt1, 44);
  EXPECT_EQ(back.WrappedByte, 3);
  EXPECT_EQ(back.CustomInt2, 9);
  EXPECT_EQ(back.WrappedToken, 21);
  EXPECT_EQ(back.CustomByte, 8);
  EXPECT_EQ(back.CustomStr, "state");
  EXPECT_EQ(list.GetRowMarks(0), 0x0204);
}

TEST(StringList, PutKeepsEverythingButTheText) {
  TEditorStringList list;
  list.Add("old");
  list.SetRowFlags(0, 0x12345678);
  list.SetRowFlags2(0, 0x9ABCDEF0);
  list.SetRowData(0, 42);
  list.SetCustomStr(0, "cs");
  list.Put(0, "new text");
  EXPECT_EQ(list.Get(0), "new text");
  EXPECT_EQ(list.GetRowFlags(0), 0x12345678u);
  EXPECT_EQ(list.GetRowFlags2(0), 0x9ABCDEF0u);
  EXPECT_EQ(list.GetRowData(0), 42);
  EXPECT_EQ(list.GetCustomStr(0), "cs");
}

TEST(StringList, SideTablesFollowInsertDeleteAndExchange) {
  TEditorStringList list;
  for (const char* s : {"a", "b", "c", "d"})
    list.Add(s);
  list.SetCustomStr(2, "C");
  list.SetRowData(3, 4);
  list.Insert(1, "new");  // a b→ c moves to 3, d to 4
  EXPECT_EQ(list.GetCustomStr(3), "C");
  EXPECT_EQ(list.GetRowData(4), 4);
  EXPECT_EQ(list.GetCustomStr(1), "");
  list.Delete(3);  // c and its string go
  EXPECT_EQ(list.Get(3), "d");
  EXPECT_EQ(list.GetRowData(3), 4);
  EXPECT_EQ(list.GetCustomStr(3), "");
  list.Exchange(0, 3);
  EXPECT_EQ(list.Get(0), "d");
  EXPECT_EQ(list.GetRowData(0), 4);
  EXPECT_EQ(list.GetRowData(3), 0);
}

TEST(StringList, EventsAndUpdateBrackets) {
  TEditorStringList list;
  EventCounter ev;
  ev.Attach(list);
  list.Clear();  // empty: no events
  EXPECT_EQ(ev.changing + ev.changed, 0);
  list.BeginUpdate();
  for (int i = 0; i < 10; ++i)
    list.Add("x");
  list.Put(3, "y");
  list.Delete(0);
  list.EndUpdate();
  EXPECT_EQ(ev.changing, 1);
  EXPECT_EQ(ev.changed, 1);
  list.EndUpdate();  // stray: ignored, and notifications still work afterwards
  list.Add("z");
  EXPECT_EQ(ev.changing, 2);
  EXPECT_EQ(ev.changed, 2);
  list.SetRowFlags(0, 1);  // item accessors fire nothing
  EXPECT_EQ(ev.changed, 2);
}

TEST(StringList, CapacityGrowsByTheStatedSteps) {
  struct Case {
    std::int64_t from, to;
  };
  for (const Case c : {Case{0, 4}, Case{8, 12}, Case{9, 25}, Case{64, 80}, Case{100, 125}}) {
    TEditorStringList list;
    list.SetCapacity(c.from);
    for (std::int64_t i = 0; i < c.from; ++i)
      list.Add("r");
    EXPECT_EQ(list.GetCapacity(), c.from);
    list.Add("one more");
    EXPECT_EQ(list.GetCapacity(), c.to) << c.from;
  }
  TEditorStringList list;
  for (int i = 0; i < 100; ++i)
    list.Add("r");
  auto cap = list.GetCapacity();
  list.Delete(0);
  EXPECT_EQ(list.GetCapacity(), cap);  // deleting never shrinks
  list.Clear();
  EXPECT_EQ(list.GetCapacity(), 0);
}

// The list against a plain vector under random edits, including texts taken from the list
// itself and bulk operations.
TEST(StringList, RandomEditsMatchAPlainVector) {
  std::mt19937 rng(12345);
  TEditorStringList list;
  std::vector<std::string> model;
  std::vector<std::uint32_t> flags;
  auto rand_text = [&] {
    std::string s(rng() % 12, '\0');
    for (char& ch : s)
      ch = static_cast<char>(rng() % 256);
    if (rng() % 50 == 0) s.assign(300000, 'L');  // a row that gets a chunk of its own
    return s;
  };
  for (int step = 0; step < 4000; ++step) {
    const auto n = static_cast<std::int64_t>(model.size());
    switch (rng() % 8) {
      case 0:
      case 1: {
        std::int64_t at = n ? static_cast<std::int64_t>(rng() % (n + 1)) : 0;
        std::string s = rand_text();
        list.Insert(at, s);
        model.insert(model.begin() + at, s);
        flags.insert(flags.begin() + at, 0);
        break;
      }
      case 2:
        if (n) {
          std::int64_t at = static_cast<std::int64_t>(rng() % n);
          list.Delete(at);
          model.erase(model.begin() + at);
          flags.erase(flags.begin() + at);
        }
        break;
      case 3:
        if (n) {
          std::int64_t at = static_cast<std::int64_t>(rng() % n);
          std::int64_t from = static_cast<std::int64_t>(rng() % n);
          list.Put(at, list.GetView(from));  // the text may come from the list itself
          model[at] = model[from];
        }
        break;
      case 4: {
        std::int64_t at = n ? static_cast<std::int64_t>(rng() % (n + 1)) : 0;
        std::string block;
        std::vector<TRowSlice> rows;
        std::vector<std::string> texts;
        int k = static_cast<int>(rng() % 5);
        for (int i = 0; i < k; ++i) {
          std::string t = rand_text();
          rows.push_back({block.size(), t.size(), static_cast<std::uint8_t>(i % 2)});
          block += t + "\r\n";
          texts.push_back(t);
        }
        if (rng() % 2) block.resize(block.size() + 70000, 'p');  // large enough to be adopted
        list.InsertBlock(at, block, rows);
        for (int i = 0; i < k; ++i) {
          model.insert(model.begin() + at + i, texts[static_cast<size_t>(i)]);
          flags.insert(flags.begin() + at + i, static_cast<std::uint32_t>(i % 2));
        }
        break;
      }
      case 5:
        if (n) {
          std::int64_t at = static_cast<std::int64_t>(rng() % n);
          std::int64_t cnt =
              1 + static_cast<std::int64_t>(rng() % std::min<std::int64_t>(n - at, 4));
          list.DeleteRange(at, cnt);
          model.erase(model.begin() + at, model.begin() + at + cnt);
          flags.erase(flags.begin() + at, flags.begin() + at + cnt);
        }
        break;
      case 6:
        if (n) {
          std::int64_t at = static_cast<std::int64_t>(rng() % n);
          std::uint32_t f = static_cast<std::uint32_t>(rng());
          list.SetRowFlags(at, f);
          flags[static_cast<size_t>(at)] = f;
        }
        break;
      case 7: {
        // Rows of another list, some in a block it holds (taken over), some stored one by one.
        std::int64_t at = n ? static_cast<std::int64_t>(rng() % (n + 1)) : 0;
        std::int64_t cnt =
            at < n ? static_cast<std::int64_t>(rng() % std::min<std::int64_t>(n - at, 4)) : 0;
        TEditorStringList source;
        std::string block;
        std::vector<TRowSlice> rows;
        std::vector<std::string> texts;
        const int k = static_cast<int>(rng() % 4);
        for (int i = 0; i < k; ++i) {
          std::string t = rand_text();
          rows.push_back({block.size(), t.size(), raCrlf});
          block += t;
          texts.push_back(t);
        }
        if (rng() % 2) block.resize(block.size() + 70000, 'q');
        source.InsertBlock(0, block, rows);
        for (int i = 0; i < static_cast<int>(rng() % 3); ++i) {
          texts.push_back(rand_text());
          source.Add(texts.back());
        }
        std::vector<std::uint32_t> fresh_flags;
        for (std::int64_t i = 0; i < source.Count(); ++i) {
          fresh_flags.push_back(static_cast<std::uint32_t>(rng()));
          source.SetRowFlags(i, fresh_flags.back());
        }
        list.ReplaceRangeFrom(at, cnt, source);
        ASSERT_EQ(source.Count(), 0);
        model.erase(model.begin() + at, model.begin() + at + cnt);
        model.insert(model.begin() + at, texts.begin(), texts.end());
        flags.erase(flags.begin() + at, flags.begin() + at + cnt);
        flags.insert(flags.begin() + at, fresh_flags.begin(), fresh_flags.end());
        break;
      }
    }
    ASSERT_EQ(list.Count(), static_cast<std::int64_t>(model.size()));
    if (step % 97 == 0) {
      for (size_t i = 0; i < model.size(); ++i) {
        ASSERT_EQ(list.GetView(static_cast<std::int64_t>(i)), model[i]) << step;
        ASSERT_EQ(list.GetRowFlags(static_cast<std::int64_t>(i)), flags[i]) << step;
      }
    }
  }
}

// The text of rows [first, end) as a reader of the whole text sees it.
std::string JoinedRows(const TRowAttributeStringList& list, std::int64_t first, std::int64_t end) {
  std::string s;
  for (std::int64_t r = first; r < end; ++r) {
    s.append(list.GetView(r));
    if (list.GetRowAttribute(r) == raCrlf) s += "\r\n";
  }
  return s;
}

// Every run of rows in place the list reports, from any row or before it, is exactly the joined
// text of those rows, through loading, edits of every kind, row endings changed and refolding;
// and an unedited loaded text is one run.
TEST(StringList, RowsInPlaceAreTheirJoinedTextThroughEdits) {
  std::mt19937 rng(777);
  auto line = [&] {
    std::string s(rng() % 40, 'a');
    for (char& ch : s)
      ch = static_cast<char>("ab \x82\xA0\x83\x41\xB6\xDE"[rng() % 10]);
    return s;
  };
  for (const std::size_t lines : {50u, 6000u}) {
    TEditorStringList list;
    std::string text;
    for (std::size_t i = 0; i < lines; ++i)
      text += (i % 7 == 3 ? std::string() : line()) + "\r\n";
    text += "end";
    list.InsertLines(0, text);
    list.SetRowAttribute(list.Count() - 1, raEof);
    std::int64_t end = -1;
    ASSERT_EQ(list.InPlaceRowsFrom(0, end), text) << lines;
    ASSERT_EQ(end, list.Count());
    auto check = [&](int step) {
      const std::int64_t n = list.Count();
      std::vector<std::int64_t> probes = {0, n - 1};
      for (int i = 0; i < 12 && n > 0; ++i)
        probes.push_back(static_cast<std::int64_t>(rng() % static_cast<std::uint64_t>(n)));
      for (const std::int64_t r : probes) {
        if (r < 0 || r >= n) continue;
        std::int64_t e = -1, f = -1;
        const std::string_view from = list.InPlaceRowsFrom(r, e);
        ASSERT_GE(e, r);
        ASSERT_LE(e, n);
        ASSERT_EQ(from, JoinedRows(list, r, e)) << lines << " step " << step << " row " << r;
        if (!from.empty()) {
          // The row that holds a byte of the run, and the byte's offset in it.
          const auto off = static_cast<std::int64_t>(rng() % from.size());
          std::int64_t at = off;
          const std::int64_t row = list.InPlaceRowAt(r, at);
          ASSERT_GE(row, r);
          ASSERT_LT(row, e);
          ASSERT_EQ(static_cast<std::int64_t>(JoinedRows(list, r, row).size()) + at, off);
          ASSERT_LT(at, static_cast<std::int64_t>(JoinedRows(list, row, row + 1).size()));
        }
        const std::string_view before = list.InPlaceRowsBefore(r + 1, f);
        ASSERT_LE(f, r + 1);
        ASSERT_GE(f, 0);
        ASSERT_EQ(before, JoinedRows(list, f, r + 1)) << lines << " step " << step << " row " << r;
      }
    };
    for (int step = 0; step < 400; ++step) {
      const auto n = list.Count();
      const auto at = static_cast<std::int64_t>(rng() % static_cast<std::uint64_t>(n));
      switch (rng() % 10) {
        case 9: {
          // Rows of another list, a large block taken over or small texts copied.
          TEditorStringList source;
          std::string t = line() + "\r\n" + line();
          if (rng() % 2) t += std::string(70000, 'b');
          source.InsertBlock(0, t,
                             std::vector<TRowSlice>{{0, 2, raCrlf}, {2, t.size() - 2, raWrapped}});
          list.ReplaceRangeFrom(at, std::min<std::int64_t>(n - at, rng() % 3), source);
          break;
        }
        case 0:
          list.Put(at, line());
          break;
        case 1:
          list.Insert(at, line());
          break;
        case 2:
          if (n > 2) list.DeleteRange(at, std::min<std::int64_t>(n - at, 1 + rng() % 3));
          break;
        case 3:
          list.Exchange(at, static_cast<std::int64_t>(rng() % static_cast<std::uint64_t>(n)));
          break;
        case 4:
          list.SetRowAttribute(at, static_cast<int>(rng() % 3));
          break;
        case 5:
          list.InsertLines(at, line() + "\r\n" + line() + "\n" + line() + "\r\n\r\n");
          break;
        case 6:
          list.SetBracketIndex(at, 3);  // parser state: the text stays as it is
          break;
        case 7: {
          const std::string t = line() + line();
          list.InsertBlock(at, t, std::vector<TRowSlice>{{0, t.size(), raCrlf}});
          break;
        }
        case 8:
          if (step % 50 == 8) {
            list.RefoldLines(
                [](std::string_view l, std::vector<TRowSlice>& rows) {
                  for (std::size_t o = 0; o < l.size() || o == 0; o += 5) {
                    const std::size_t len = std::min<std::size_t>(5, l.size() - o);
                    rows.push_back({o, len, o + 5 < l.size() ? raWrapped : raCrlf});
                  }
                },
                0);
          }
          break;
      }
      check(step);
    }
  }
}

TEST(StringList, ReplaceRangeFromTakesLargeBlocksAndCopiesSmallTexts) {
  TEditorStringList list;
  for (const char* t : {"a", "b", "c", "d"})
    list.Add(t);
  list.SetRowData(1, 11);
  list.SetCustomStr(2, "old");
  list.SetRowData(3, 33);

  TEditorStringList source;
  const std::string block = std::string(100000, 'x') + "\r\n" + "tail";
  const TRowSlice rows[] = {{0, 100000, raCrlf}, {100002, 4, raEof}};
  source.InsertBlock(0, block, rows);
  source.Add("small");
  source.SetRowFlags(0, 0x12345678u);
  source.SetRowFlags2(2, 0x80010000u);
  source.SetRowData(1, 7);
  source.SetCustomStr(2, "state");
  const char* const big = source.GetView(0).data();
  const char* const small = source.GetView(2).data();

  EventCounter events;
  events.Attach(list);
  list.ReplaceRangeFrom(1, 2, source);  // "b" and "c" go
  EXPECT_EQ(events.changing, 1);
  EXPECT_EQ(events.changed, 1);
  EXPECT_EQ(source.Count(), 0);
  ASSERT_EQ(list.Count(), 5);
  const std::vector<std::string> want = {"a", std::string(100000, 'x'), "tail", "small", "d"};
  for (std::int64_t i = 0; i < 5; ++i)
    EXPECT_EQ(list.GetView(i), want[static_cast<std::size_t>(i)]) << i;
  EXPECT_EQ(list.GetView(1).data(), big);    // the block is taken as it is
  EXPECT_NE(list.GetView(3).data(), small);  // a small text is copied into the list's chunks
  EXPECT_EQ(list.GetRowFlags(1), 0x12345678u);
  EXPECT_EQ(list.GetRowAttribute(2), raEof);
  EXPECT_EQ(list.GetRowFlags2(3), 0x80010000u);
  // Side tables: the replaced rows' entries go, the new rows bring theirs, later rows move.
  EXPECT_EQ(list.GetRowData(1), 0);
  EXPECT_EQ(list.GetRowData(2), 7);
  EXPECT_EQ(list.GetCustomStr(3), "state");
  EXPECT_EQ(list.GetRowData(4), 33);
  EXPECT_EQ(list.GetCustomStr(2), "");

  // The taken block is the list's own: its rows can be edited and deleted like any other.
  list.Put(2, "TAIL");
  list.DeleteRange(1, 1);
  EXPECT_EQ(list.GetView(1), "TAIL");
  EXPECT_LT(list.MemoryUsage(), std::size_t{1} << 20);

  // Replacing rows by nothing deletes them; bad ranges and the list itself are refused.
  TEditorStringList empty;
  list.ReplaceRangeFrom(0, 2, empty);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.GetView(0), "small");
  EXPECT_THROW(list.ReplaceRangeFrom(1, 2, empty), EStringListError);
  EXPECT_THROW(list.ReplaceRangeFrom(3, 0, empty), EStringListError);
  EXPECT_THROW(list.ReplaceRangeFrom(0, 1, list), std::invalid_argument);
  EXPECT_EQ(list.Count(), 2);
}

TEST(StringList, CopyRowCopiesAllFields) {
  TEditorStringList a, b;
  a.Add("text");
  a.SetRowFlags(0, 7);
  a.SetRowFlags2(0, 9);
  a.SetRowData(0, -3);
  a.SetCustomStr(0, "s");
  b.Add("other");
  CopyRow(a, 0, b, 0);
  EXPECT_EQ(b.Get(0), "text");
  EXPECT_EQ(b.GetRowFlags(0), 7u);
  EXPECT_EQ(b.GetRowFlags2(0), 9u);
  EXPECT_EQ(b.GetRowData(0), -3);
  EXPECT_EQ(b.GetCustomStr(0), "s");
}

TEST(StringList, RefoldLinesKeepsEveryByteWhereverTheRowsLie) {
  // Lines whose rows lie in one piece (a loaded block) and lines whose rows were written one by
  // one: both are cut anew, carried bits go to the row of the same number or the line's last.
  TEditorStringList list;
  list.InsertLines(0, std::string(100000, 'a') + "\r\nbcdefgh\r\n\r\nxyz");
  ASSERT_EQ(list.Count(), 4);
  list.Insert(2, "efgh");
  list.Put(1, "bcd");                  // stored after "efgh": the line's rows are not in one piece
  list.SetRowAttribute(1, raWrapped);  // "bcd" "efgh" form one line
  list.SetRowFlags2(1, 0x00050000u | 0x7);
  list.SetRowFlags2(2, 0x00080000u);
  list.SetRowFlags2(0, 0x00010000u);
  list.SetCustomStr(0, "state");
  list.SetRowData(3, 9);
  auto cut3 = [](std::string_view line, std::vector<TRowSlice>& rows) {
    for (std::size_t at = 0; at < line.size(); at += 3) {
      const std::size_t len = std::min<std::size_t>(3, line.size() - at);
      rows.push_back({at, len, at + len < line.size() ? raWrapped : raCrlf});
    }
    if (line.empty()) rows.push_back({0, 0, raCrlf});
  };
  list.RefoldLines(cut3, 0xFFFF0000u);
  std::string text;
  std::vector<std::string> rows;
  for (std::int64_t i = 0; i < list.Count(); ++i) {
    rows.emplace_back(list.GetView(i));
    text += list.GetView(i);
    if (list.GetRowAttribute(i) != raWrapped) text += '|';
  }
  EXPECT_EQ(text, std::string(100000, 'a') + "|bcdefgh||xyz|");
  const std::int64_t b = 100000 / 3 + 1;  // the first row of "bcdefgh"
  ASSERT_EQ(list.Count(), b + 3 + 1 + 1);
  EXPECT_EQ(rows[static_cast<std::size_t>(b)], "bcd");
  EXPECT_EQ(rows[static_cast<std::size_t>(b + 2)], "h");
  EXPECT_EQ(list.GetRowFlags2(0), 0x00010000u);
  EXPECT_EQ(list.GetRowFlags2(b), 0x00050000u);  // the low bits are not carried
  EXPECT_EQ(list.GetRowFlags2(b + 1), 0x00080000u);
  EXPECT_EQ(list.GetCustomStr(0), "");
  EXPECT_EQ(list.GetRowData(b + 3), 0);

  // Joined back into one row a line: every line of three or fewer rows keeps its marks.
  list.RefoldLines(
      [](std::string_view line, std::vector<TRowSlice>& r) {
        r.push_back({0, line.size(), raCrlf});
      },
      0xFFFF0000u);
  ASSERT_EQ(list.Count(), 4);
  EXPECT_EQ(list.GetView(1), "bcdefgh");
  EXPECT_EQ(list.GetRowFlags2(1), 0x000D0000u);
  EXPECT_EQ(list.GetView(0), std::string(100000, 'a'));

  // A splitter that fails half way leaves the lines it reached cut and the others whole.
  int calls = 0;
  EXPECT_THROW(list.RefoldLines(
                   [&](std::string_view line, std::vector<TRowSlice>& r) {
                     if (++calls == 3) throw std::runtime_error("no");
                     cut3(line, r);
                   },
                   0),
               std::runtime_error);
  text.clear();
  for (std::int64_t i = 0; i < list.Count(); ++i) {
    text += list.GetView(i);
    if (list.GetRowAttribute(i) != raWrapped) text += '|';
  }
  EXPECT_EQ(text, std::string(100000, 'a') + "|bcdefgh||xyz|");
  EXPECT_EQ(list.GetView(0), "aaa");
  EXPECT_EQ(list.GetView(list.Count() - 1), "xyz");
}

TEST(StringList, RefoldLinesToMoreAndFewerRowsMatchesAFreshCut) {
  // Refolds at widths that multiply the rows (the slot array must grow while the old rows are
  // still unread) and that shrink them; each time the rows must be a fresh cut of the lines and
  // every old row's marks must reach the new row of the same number or the line's last.
  std::mt19937 rng(7);
  std::vector<std::string> lines;
  std::string text;
  for (int i = 0; i < 3000; ++i) {
    std::string line(rng() % 41, 'x');
    for (char& c : line)
      c = static_cast<char>('a' + rng() % 26);
    text += line + "\r\n";
    lines.push_back(std::move(line));
  }
  TEditorStringList list;
  list.InsertLines(0, text);
  auto cutter = [](std::size_t width) {
    return [width](std::string_view line, std::vector<TRowSlice>& rows) {
      for (std::size_t at = 0; at < line.size(); at += width) {
        const std::size_t len = std::min(width, line.size() - at);
        rows.push_back({at, len, at + len < line.size() ? raWrapped : raCrlf});
      }
    };
  };
  auto rows_of = [](std::size_t size, std::size_t width) {
    return size == 0 ? std::size_t{1} : (size + width - 1) / width;
  };
  std::size_t width = 1000;
  for (std::size_t next : {std::size_t{1}, std::size_t{7}, std::size_t{2}, std::size_t{50},
                           std::size_t{1}, std::size_t{3}}) {
    std::vector<std::uint32_t> expected_marks;
    std::int64_t row = 0;
    for (const std::string& line : lines) {
      const std::size_t had = rows_of(line.size(), width), gets = rows_of(line.size(), next);
      const std::size_t at = expected_marks.size();
      expected_marks.resize(at + gets, 0);
      for (std::size_t i = 0; i < had; ++i, ++row) {
        const std::uint32_t mark = 1u << (16 + (row % 16));
        list.SetRowFlags2(row, mark | 0x55);
        expected_marks[at + std::min(i, gets - 1)] |= mark;
      }
    }
    ASSERT_EQ(row, list.Count());
    list.RefoldLines(cutter(next), 0xFFFF0000u);
    width = next;
    ASSERT_EQ(static_cast<std::size_t>(list.Count()), expected_marks.size()) << "width " << width;
    row = 0;
    for (const std::string& line : lines) {
      for (std::size_t at = 0, j = 0; j < rows_of(line.size(), width); ++j, at += width, ++row) {
        const std::string_view want =
            std::string_view(line).substr(std::min(at, line.size()), width);
        ASSERT_EQ(list.GetView(row), want) << "width " << width << " row " << row;
        const bool more = at + width < line.size();
        ASSERT_EQ(list.GetRowAttribute(row), more ? raWrapped : raCrlf);
        ASSERT_EQ(list.GetRowFlags2(row), expected_marks[static_cast<std::size_t>(row)]);
      }
    }
  }

  // A failure while the array is being grown for the rows leaves every byte in its line.
  int calls = 0;
  EXPECT_THROW(list.RefoldLines(
                   [&](std::string_view line, std::vector<TRowSlice>& rows) {
                     if (++calls == 2000) throw std::runtime_error("no");
                     cutter(1)(line, rows);
                   },
                   0),
               std::runtime_error);
  std::string joined;
  for (std::int64_t i = 0; i < list.Count(); ++i) {
    joined += list.GetView(i);
    if (list.GetRowAttribute(i) != raWrapped) joined += "\r\n";
  }
  EXPECT_EQ(joined, text);
  EXPECT_EQ(list.GetView(0), lines[0].substr(0, 1));
}

}  // namespace
}  // namespace poro
