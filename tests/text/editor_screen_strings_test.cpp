// The document: region replacement, marks, re-colouring and random edits with undo and redo.
#include "text/editor_screen_strings.h"

#include <gtest/gtest.h>

#include <random>

#include "doc_fixture.h"

namespace poro {
namespace {

using testing::DocFixture;

// One ReplaceRows call, checked against the rows that follow it and their attribute letters from
// DocFixture::Attrs.
struct ReplaceCase {
  const char* name;
  std::string before;  // set with one insertion into an empty document
  std::int64_t row, rows;
  std::string text;
  std::vector<std::string> rows_after;
  std::string attrs_after;  // C raCrlf, E raEof
};

// rows is how many rows from row are replaced; text that ends without a break joins the row that
// follows it, and a final CR, LF or CR LF makes the last new row end with a break.
TEST(Document, ReplaceRowsRegionRules) {
  const std::vector<ReplaceCase> cases = {
      {"insert into empty", "", 0, 0, "abc", {"abc"}, "E"},
      {"insert line at end after CRLF row", "a\r\n", 1, 0, "x", {"a", "x"}, "CE"},
      {"insert line with break at end", "a\r\n", 1, 0, "x\r\n", {"a", "x"}, "CC"},
      {"lone CR at the end is a line break", "a\r\n", 1, 0, "x\r", {"a", "x"}, "CC"},
      {"lone LF at the end is a line break", "", 0, 0, "x\ny\n", {"x", "y"}, "CC"},
      {"append after a last row without break joins it", "a\r\nb", 2, 0, "x", {"a", "bx"}, "CE"},
      {"append lines after a last row without break",
       "a\r\nb",
       2,
       0,
       "x\r\ny",
       {"a", "bx", "y"},
       "CCE"},
      {"replace middle row", "a\r\nb\r\nc", 1, 1, "B\r\n", {"a", "B", "c"}, "CCE"},
      {"text without break joins the next line", "a\r\nb\r\nc", 1, 1, "B", {"a", "Bc"}, "CE"},
      {"pure deletion of a middle line", "a\r\nb\r\nc", 1, 1, "", {"a", "c"}, "CE"},
      {"pure deletion of the last line", "a\r\nb", 1, 1, "", {"a"}, "C"},
      {"deleting the only row empties the document", "a", 0, 1, "", {}, ""},
      {"insert before first row", "a\r\nb", 0, 0, "z\r\n", {"z", "a", "b"}, "CCE"},
      {"multi-line paste with mixed breaks",
       "a\r\nb",
       1,
       0,
       "1\r2\n3\r\n",
       {"a", "1", "2", "3", "b"},
       "CCCCE"},
  };
  for (const auto& c : cases) {
    DocFixture f;
    // An empty before is skipped because an empty insertion is ignored, so the document simply
    // stays empty.
    if (!c.before.empty()) f.doc.ReplaceRows(0, 0, c.before);
    f.doc.ReplaceRows(c.row, c.rows, c.text);
    EXPECT_EQ(f.Rows(), c.rows_after) << c.name;
    EXPECT_EQ(f.Attrs(), c.attrs_after) << c.name;
  }
}

TEST(Document, ReplaceRowsIgnoresBadRanges) {
  DocFixture f;
  f.doc.ReplaceRows(0, 0, "a\r\nb");
  // Ignored calls must leave the undo list alone as well as the text, so its size is compared too.
  const std::size_t undo = f.doc.UndoObj().UndoList().size();
  f.doc.ReplaceRows(-1, 0, "x");
  f.doc.ReplaceRows(1, 2, "x");  // passes the last row
  f.doc.ReplaceRows(1, 0, "");   // empty insertion
  EXPECT_EQ(f.Text(), "a\r\nb");
  EXPECT_EQ(f.doc.UndoObj().UndoList().size(), undo);
}

TEST(Document, RangeTextAndDeleteRowsClampAtTheEnd) {
  DocFixture f;
  f.doc.ReplaceRows(0, 0, "a\r\nb\r\nc");
  EXPECT_EQ(f.doc.RangeText(1, 10).Text, "b\r\nc");
  EXPECT_EQ(f.doc.RangeText(1, 10).RowCount, 2);
  // Row 3 is past the end of a three-row document, so the range is empty and reports raInvalid as
  // its last attribute.
  EXPECT_EQ(f.doc.RangeText(3, 1).LastAttribute, raInvalid);
  f.doc.SetRowMarks(2, 1 << 3);
  // The count is clamped to the two rows that remain, and the result is the mark bit carried by
  // the deleted row 2; nothing is left at row 1 afterwards, so the second call returns 0.
  EXPECT_EQ(f.doc.DeleteRows(1, 100), 1 << 3);
  EXPECT_EQ(f.Rows(), std::vector<std::string>{"a"});
  EXPECT_EQ(f.doc.DeleteRows(1, 1), 0);
}

TEST(Document, RowsTextReadsRowsInPlaceAsRangeTextJoinsThem) {
  // Two texts over rows cut at different places: the common ends and the pieces read in place
  // must be those of the joined strings, wherever the row and line-break boundaries fall.
  std::mt19937 rng(2024);
  // Cuts a text into rows of random length the way word wrap folds it; for example "ab\r\nc" can
  // become "a" wrapped, "b" CR LF and "c" end of file.
  auto make = [&](const std::string& text, TEditorStringList& list) {
    // Rows of 0..5 bytes; a row ends with CR LF when the text has one there, else folds.
    std::size_t at = 0;
    while (at < text.size()) {
      if (text.compare(at, 2, "\r\n") == 0) {
        // A CR LF ends the last row if it is still a wrapped piece; at the start or right after
        // another break an empty row is added to carry it.
        if (list.Count() == 0 || list.GetRowAttribute(list.Count() - 1) != raWrapped) list.Add("");
        list.SetRowAttribute(list.Count() - 1, raCrlf);
        at += 2;
        continue;
      }
      std::size_t len = std::min<std::size_t>(rng() % 6, text.size() - at);
      const std::size_t cr = text.find("\r\n", at);
      // Each piece stops before the next CR LF so a break is never split across rows.
      if (cr != std::string::npos) len = std::min(len, cr - at);
      list.Add(text.substr(at, len));
      list.SetRowAttribute(list.Count() - 1, raWrapped);
      at += len;
    }
    // A text that ends without a break has its last wrapped piece marked raEof.
    if (list.Count() > 0 && list.GetRowAttribute(list.Count() - 1) == raWrapped)
      list.SetRowAttribute(list.Count() - 1, raEof);
  };
  auto random_text = [&] {
    std::string t;
    const std::size_t n = rng() % 14;
    for (std::size_t i = 0; i < n; ++i)
      t += rng() % 5 == 0 ? std::string("\r\n") : std::string(1, "abc"[rng() % 3]);
    return t;
  };
  for (int round = 0; round < 3000; ++round) {
    const std::string a = random_text();
    // A third of rounds compare a text with itself, where the prefix covers it all and the suffix
    // is 0.
    const std::string b = rng() % 3 == 0 ? a : random_text();
    TEditorStringList la, lb;
    make(a, la);
    make(b, lb);
    const TRowsText ta(la, 0, la.Count()), tb(lb, 0, lb.Count());
    ASSERT_EQ(ta.Size(), a.size()) << a;
    const std::size_t n = std::min(a.size(), b.size());
    std::size_t p = 0, q = 0;
    while (p < n && a[p] == b[p])
      ++p;
    // The suffix is bounded by n - p so prefix and suffix never overlap; "aba" against "aa" gives
    // p = 1, then one more matching "a" at the end gives q = 1.
    while (q < n - p && a[a.size() - 1 - q] == b[b.size() - 1 - q])
      ++q;
    EXPECT_EQ(TRowsText::CommonEnds(ta, tb), std::make_pair(p, q)) << a << " | " << b;
    // from and to cover every range with 0 <= from <= to <= size, empty ones included; AppendTo
    // must add after the "x" already in piece, not overwrite it.
    const std::size_t from = rng() % (a.size() + 1);
    const std::size_t to = from + rng() % (a.size() - from + 1);
    std::string piece = "x";
    ta.AppendTo(piece, from, to);
    EXPECT_EQ(piece, "x" + a.substr(from, to - from));
  }
}

TEST(Document, MarksFollowEdits) {
  struct Case {
    const char* name;
    std::int64_t caret_col;
    std::int64_t row, rows;
    std::string text;
    // Mark values are bit masks: "mark 1" is the value 2, that is 1 << 1.
    std::vector<std::uint16_t> marks_after;
    std::uint16_t marked_set_after;
  };
  // Document "a", "b", "c" with mark 1 on row 1.
  const std::vector<Case> cases = {
      {"deleted row's mark moves to the row that takes its place", 0, 1, 1, "", {0, 2}, 2},
      {"Enter at column 0 moves the mark down with the line",
       0,
       1,
       1,
       "\r\nb\r\n",
       {0, 0, 2, 0},
       2},
      {"Enter elsewhere keeps the mark on the upper part", 1, 1, 1, "b\r\n\r\n", {0, 2, 0, 0}, 2},
      {"insertion before a marked row moves no mark", 0, 1, 0, "new\r\n", {0, 0, 2, 0}, 2},
      {"typing in the row keeps its mark", 1, 1, 1, "bx\r\n", {0, 2, 0}, 2},
      {"joining with the next line keeps the mark", 1, 1, 1, "b", {0, 2}, 2},
  };
  for (const auto& c : cases) {
    DocFixture f;
    f.doc.ReplaceRows(0, 0, "a\r\nb\r\nc");
    f.doc.SetRowMarks(1, 2);
    // IncludeMarks adds the bit to the document's marked set, which is checked apart from the
    // per-row marks.
    f.doc.IncludeMarks(2);
    // When a break splits a marked row, the caret column decides where the mark goes: at column 0
    // it moves down with the line, elsewhere it stays on the upper part.
    f.view.col = c.caret_col;
    f.doc.ReplaceRows(c.row, c.rows, c.text);
    std::vector<std::uint16_t> marks;
    for (std::int64_t i = 0; i < f.doc.Count(); ++i)
      marks.push_back(f.doc.GetRowMarks(i));
    EXPECT_EQ(marks, c.marks_after) << c.name;
    EXPECT_EQ(f.doc.GetMarkedSet(), c.marked_set_after) << c.name;
  }
  DocFixture f;
  f.doc.ReplaceRows(0, 0, "only");
  f.doc.SetRowMarks(0, 4);
  f.doc.IncludeMarks(4);
  // Deleting the only row leaves no row to take the mark.
  f.doc.ReplaceRows(0, 1, "");
  EXPECT_EQ(f.doc.GetMarkedSet(), 0);  // the last row went: the mark leaves the set
}

TEST(Document, SeveralChangesInOneBracketGiveAFullRefresh) {
  DocFixture f;
  f.doc.ReplaceRows(0, 0, "a\r\nb\r\nc\r\nd");
  f.view.changes.clear();
  f.doc.BeginUpdate();
  // Rows a, b, c, d become a, x, y, c, D: the joined record runs from row 1, the first row
  // touched, to the end, so 3 old rows become 4.
  f.doc.ReplaceRows(3, 1, "D");
  f.doc.ReplaceRows(1, 1, "x\r\ny\r\n");
  f.doc.EndUpdate();
  ASSERT_EQ(f.view.changes.size(), 1u);
  const TChangeRecord& r = f.view.changes[0];
  EXPECT_TRUE(r.FullRefresh);
  EXPECT_TRUE(r.Changed);
  EXPECT_EQ(r.StartRow, 1);
  EXPECT_EQ(r.OldRowCount, 3);
  EXPECT_EQ(r.NewRowCount, 4);
  EXPECT_EQ(f.doc.ChangeRecord, TChangeRecord{});  // cleared after the notification
  f.view.changes.clear();
  // A single change outside a bracket is reported on its own, not as a full refresh.
  f.doc.ReplaceRows(0, 1, "A\r\n");
  ASSERT_EQ(f.view.changes.size(), 1u);
  EXPECT_FALSE(f.view.changes[0].FullRefresh);
  EXPECT_EQ(f.view.changes[0].StartRow, 0);
}

TEST(Document, ReparseStopsWhereTheStateAgreesAndKeepsAParsedPrefix) {
  DocFixture f;
  f.view.screen_rows = 5;  // window of 10 rows
  std::string text;
  for (int i = 0; i < 100; ++i)
    text += "row\r\n";
  f.doc.ReplaceRows(0, 0, text);
  f.doc.ReparseAll();
  // With 5 screen rows the first parse keeps a prefix of 11 rows.
  EXPECT_EQ(f.doc.ParsedRows(), 11);
  // An edit that leaves the following state alone re-parses only the edited region (the row
  // and the line after it, which a text without a final break would join).
  f.view.invalidated.clear();
  f.doc.ReplaceRows(3, 1, "ROW\r\n");
  EXPECT_EQ(f.view.invalidated, (std::vector<std::int64_t>{3, 4}));
  // A comment opener changes every following row: work stops at the window.
  const auto before = f.doc.ParsedRowsTotal();
  f.doc.ReplaceRows(3, 1, "/*\r\n");
  // The 11 rows counted are rows 3 to 13, which is why the prefix now ends at 14.
  EXPECT_EQ(f.doc.ParsedRowsTotal() - before, 11);
  EXPECT_EQ(f.doc.ParsedRows(), 14);
  EXPECT_EQ(f.doc.GetBracketIndex(13), 0);
  // Painting a far row parses from the end of the prefix.
  f.doc.ReparseFrom(60, false);
  // Starting at row 60 extends the prefix by the same 11 rows, to 71.
  EXPECT_EQ(f.doc.ParsedRows(), 71);
  EXPECT_EQ(f.doc.GetBracketIndex(70), 0);
  f.doc.ReplaceRows(3, 1, "*/\r\n");
  EXPECT_EQ(f.doc.GetBracketIndex(13), -1);
  EXPECT_LE(f.doc.ParsedRows(), 14);  // rows after the window are no longer trusted
}

// ---- model-based randomized test ----

std::string Normalize(std::string_view t) {
  // Writes each CR LF, lone CR and lone LF as CR LF, the form the document stores; "a\r\r\nb"
  // becomes "a\r\n\r\nb".
  std::string out;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i] == '\r') {
      out += "\r\n";
      if (i + 1 < t.size() && t[i + 1] == '\n') ++i;
    } else if (t[i] == '\n') {
      out += "\r\n";
    } else {
      out += t[i];
    }
  }
  return out;
}

// Every row ends with CR LF except that the last may be raEof, each mark bit sits on at most one
// row and lies in the marked set, and the parsed prefix matches a parse from scratch.
void CheckInvariants(DocFixture& f, const char* where) {
  const std::int64_t n = f.doc.Count();
  std::uint16_t seen = 0;
  for (std::int64_t i = 0; i < n; ++i) {
    const int a = f.doc.GetRowAttribute(i);
    ASSERT_TRUE(a == raCrlf || (a == raEof && i == n - 1)) << where << " row " << i;
    const std::uint16_t m = f.doc.GetRowMarks(i);
    ASSERT_EQ(seen & m, 0) << where << ": a mark on two rows";
    seen |= m;
  }
  // Row marks must be a subset of the marked set; the set may hold extra bits.
  ASSERT_EQ(seen & ~f.doc.GetMarkedSet(), 0) << where;
  ASSERT_LE(f.doc.ParsedRows(), n);
  // The parsed prefix agrees with a parse from scratch.
  testing::CommentParser p;
  TRowAttributeData d;
  d.BracketIndex = -1;
  // Replays the parser over the prefix with the data it would carry, checking the stored
  // BracketIndex and PrevRowAttribute of each row before that row updates d.
  for (std::int64_t i = 0; i < f.doc.ParsedRows(); ++i) {
    ASSERT_EQ(f.doc.GetBracketIndex(i), d.BracketIndex) << where << " row " << i;
    ASSERT_EQ(f.doc.GetPrevRowAttribute(i), d.PrevRowAttribute) << where << " row " << i;
    d.RowAttribute = static_cast<std::uint8_t>(f.doc.GetRowAttribute(i));
    p.UpdateRowAttributeData(i, f.doc, d);
    d.PrevRowAttribute = static_cast<std::uint8_t>(f.doc.GetRowAttribute(i));
  }
}

TEST(Document, RandomEditsKeepInvariantsAndUndoRedoRestoreExactBytes) {
  std::mt19937 rng(2024);
  // The pieces mix lone CR and LF, comment markers, a Shift-JIS pair and an empty string, so texts
  // of many shapes appear.
  static const char* kPieces[] = {"a", "bc", "/*", "*/", "\r\n", "\r", "\n", "\x82\xA0", "x y", ""};
  for (int round = 0; round < 60; ++round) {
    DocFixture f;
    f.view.screen_rows = 1 + static_cast<std::int64_t>(rng() % 4);
    std::string initial;
    for (int k = rng() % 12; k > 0; --k)
      initial += kPieces[rng() % 10];
    f.doc.ReplaceRows(0, 0, initial);
    // Clearing undo after the initial load makes original the state that undoing every later step
    // must return to.
    f.doc.UndoObj().Clear();
    f.doc.ReparseAll();
    const std::string original = f.Text();
    for (int step = 0; step < 30; ++step) {
      const std::int64_t n = f.doc.Count();
      std::int64_t row = static_cast<std::int64_t>(rng() % (n + 1));
      // row may equal n, where only an insertion at the end is possible; otherwise rows runs from
      // 0 to the number of rows left.
      std::int64_t rows = row < n ? static_cast<std::int64_t>(rng() % (n - row + 1)) : 0;
      std::string text;
      for (int k = rng() % 5; k > 0; --k)
        text += kPieces[rng() % 10];
      // The bit is cleared from every row before it is placed, so each bit stays on one row as
      // CheckInvariants requires.
      if (n > 0 && rng() % 4 == 0) {  // place a mark the way the mark commands do
        const std::uint16_t bit = static_cast<std::uint16_t>(1u << (rng() % 10));
        for (std::int64_t i = 0; i < n; ++i)
          f.doc.SetRowMarks(i, f.doc.GetRowMarks(i) & ~bit);
        const std::int64_t at = static_cast<std::int64_t>(rng() % n);
        f.doc.SetRowMarks(at, f.doc.GetRowMarks(at) | bit);
        f.doc.IncludeMarks(bit);
      }
      f.view.col = rng() % 2;
      // The expected text: everything before the rows, the normalised text, everything after.
      std::string expected;
      const std::string whole = f.Text();
      // A call with no rows and no text changes nothing, so the text must stay as it was.
      if (!(rows == 0 && text.empty())) {
        std::string before = row == 0 ? "" : f.doc.RangeText(0, row).Text;
        std::string after = row + rows < n ? f.doc.RangeText(row + rows, n).Text : "";
        expected = before + Normalize(text) + after;
        if (!text.empty() && (text.back() == '\r' || text.back() == '\n') && after.empty() &&
            Normalize(text).size() >= 2 && expected.size() >= 2 &&
            expected.compare(expected.size() - 2, 2, "\r\n") != 0) {
          expected += "\r\n";
        }
      } else {
        expected = whole;
      }
      f.doc.ReplaceRows(row, rows, text);
      ASSERT_EQ(f.Text(), expected) << "round " << round << " step " << step;
      CheckInvariants(f, "after edit");
    }
    const std::string final_text = f.Text();
    // Undoing everything, with invariants checked after each step, must give back the original
    // bytes, and redoing everything the final ones.
    while (f.doc.UndoObj().CanUndo()) {
      f.doc.Undo();
      CheckInvariants(f, "after undo");
    }
    ASSERT_EQ(f.Text(), original) << "round " << round;
    while (f.doc.UndoObj().CanRedo()) {
      f.doc.Redo();
      CheckInvariants(f, "after redo");
    }
    ASSERT_EQ(f.Text(), final_text) << "round " << round;
  }
}

}  // namespace
}  // namespace poro
