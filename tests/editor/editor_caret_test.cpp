// Caret rules and movement keys of TEditor over Shift-JIS text, tabs, wrapping and long rows.
#include <gtest/gtest.h>

#include "editor_test_util.h"

namespace poro::testing {
namespace {

// "あ" in CP932.
const std::string kA = "\x82\xA0";

// The caret options one case starts from; Apply copies them onto the editor. Designated
// initializers let a case change only the option it tests and keep the rest: free caret on, tab
// width 8, no wrap.
struct Settings {
  bool free_caret = true;
  bool in_tab = false;
  bool keep_caret = false;
  bool free_row = false;
  bool next_line = false;
  int tab = 8;
  int wrap = 0;  // fold width, 0: no word wrap
};

// A case starts the caret at row/col, presses every key in order with the same ctrl flag, and
// expects the caret at end_row/end_col.
struct MoveCase {
  const char* name;
  std::string text;
  Settings settings;
  std::int64_t row, col;  // start
  std::vector<TCaretKey> keys;
  bool ctrl;
  std::int64_t end_row, end_col;
};

// The test loop calls this before SetText, so the text is laid out under these settings. Word wrap
// is switched on only for a positive width; a zero width leaves the editor's wrap setting
// untouched.
void Apply(TEditor& e, const Settings& s) {
  e.Caret().FreeCaret = s.free_caret;
  e.Caret().InTab = s.in_tab;
  e.Caret().KeepCaret = s.keep_caret;
  e.Caret().FreeRow = s.free_row;
  e.Caret().NextLine = s.next_line;
  e.Caret().SetTabSpaceCount(s.tab);
  if (s.wrap > 0) {
    e.WrapOption().SetWrapByte(s.wrap);
    e.SetWordWrap(true);
  }
}

// kLong is 30 cells, wider than the "abc" row beside it, so a vertical move from column 20 shows
// whether the column is clamped, kept or restored. kWide is 1500 bytes, past the 1000-cell stop of
// the free caret.
const std::string kLong(30, 'x');
const std::string kWide = std::string(1500, 'w');

TEST(EditorCaret, MovesFromStartStateByKeys) {
  using K = TCaretKey;
  // Only the free caret is off, so the caret cannot stand past a row's text.
  const Settings fixed{.free_caret = false};
  // Worked examples: "あ" takes bytes 4 and 5 of "abcd" + kA + "ef", so Right from 4 lands on 6. In
  // "a\tb" the tab fills cells 1 to 7, so Right from 1 lands on 8, or on 4 with tab width 4. A row
  // folded at 20 keeps the caret at 19 at most.
  const MoveCase cases[] = {
      {"dbcs right skips trail", "abcd" + kA + "ef", {}, 0, 4, {K::Right}, false, 0, 6},
      {"dbcs left skips trail", "abcd" + kA + "ef", {}, 0, 6, {K::Left}, false, 0, 4},
      {"tab right jumps fill", "a\tb", {}, 0, 1, {K::Right}, false, 0, 8},
      {"tab left jumps fill", "a\tb", {}, 0, 8, {K::Left}, false, 0, 1},
      {"tab inside with InTab", "a\tb", {.in_tab = true}, 0, 1, {K::Right}, false, 0, 2},
      {"tab width 4", "a\tb", {.tab = 4}, 0, 1, {K::Right}, false, 0, 4},
      {"fixed caret clamps down",
       kLong + "\r\nabc\r\n" + kLong,
       fixed,
       0,
       20,
       {K::Down},
       false,
       1,
       3},
      {"keep caret returns",
       kLong + "\r\nabc\r\n" + kLong,
       {.free_caret = false, .keep_caret = true},
       0,
       20,
       {K::Down, K::Down},
       false,
       2,
       20},
      {"no keep caret stays",
       kLong + "\r\nabc\r\n" + kLong,
       fixed,
       0,
       20,
       {K::Down, K::Down},
       false,
       2,
       3},
      {"free row keeps column",
       kLong + "\r\nabc\r\n" + kLong,
       {.free_caret = false, .free_row = true},
       0,
       20,
       {K::Down},
       false,
       1,
       20},
      {"free row then left clamps",
       kLong + "\r\nabc\r\n" + kLong,
       {.free_caret = false, .free_row = true},
       0,
       20,
       {K::Down, K::Left},
       false,
       1,
       3},
      {"free caret beyond end",
       "abc\r\ndef",
       {},
       0,
       2,
       {K::Right, K::Right, K::Right},
       false,
       0,
       5},
      {"fixed caret at end stays", "abc\r\ndef", fixed, 0, 3, {K::Right}, false, 0, 3},
      {"next line crosses",
       "abc\r\ndef",
       {.free_caret = false, .next_line = true},
       0,
       3,
       {K::Right},
       false,
       1,
       0},
      {"left at col 0 stays", "abc\r\ndef", {}, 1, 0, {K::Left}, false, 1, 0},
      {"left at col 0 next line", "abc\r\ndef", {.next_line = true}, 1, 0, {K::Left}, false, 0, 3},
      {"down stops at eof row", "abc\r\ndef", {}, 1, 0, {K::Down}, false, 1, 0},
      {"down reaches row after break", "abc\r\n", {}, 0, 0, {K::Down}, false, 1, 0},
      {"ctrl end after final break", "abc\r\ndef\r\n", {}, 0, 0, {K::End}, true, 2, 0},
      {"ctrl end without final break", "abc\r\ndef", {}, 0, 0, {K::End}, true, 1, 3},
      {"ctrl home", "abc\r\ndef", {}, 1, 2, {K::Home}, true, 0, 0},
      {"end of dbcs row", kA + kA, {}, 0, 0, {K::End}, false, 0, 4},
      // Wrapping at 20 cells: the caret never stands after the last character of a folded row.
      {"wrap end goes before last",
       std::string(30, 'a'),
       {.wrap = 20},
       0,
       0,
       {K::End},
       false,
       0,
       19},
      {"wrap right at end crosses",
       std::string(30, 'a'),
       {.wrap = 20},
       0,
       19,
       {K::Right},
       false,
       1,
       0},
      {"wrap left at start crosses",
       std::string(30, 'a'),
       {.wrap = 20},
       1,
       0,
       {K::Left},
       false,
       0,
       19},
      // The free caret stops at cell 1000; a long row's own text is reachable to its end.
      {"free caret stops at 1000",
       "abc",
       {},
       0,
       999,
       {K::Right, K::Right, K::Right},
       false,
       0,
       1000},
      {"long row end", kWide, {}, 0, 0, {K::End}, false, 0, 1500},
      {"long row right past 1000", kWide, {}, 0, 1000, {K::Right, K::Right}, false, 0, 1002},
      {"long row right at end", kWide, {}, 0, 1500, {K::Right}, false, 0, 1500},
      {"dbcs at 999 lets caret to 1001",
       std::string(999, 'a') + kA,
       {},
       0,
       1001,
       {K::Right},
       false,
       0,
       1001},
      // Word movement by the parser's tokens.
      {"ctrl right next word", "foo bar baz", {}, 0, 0, {K::Right}, true, 0, 4},
      {"ctrl right over dbcs", "foo " + kA + "x", {}, 0, 0, {K::Right, K::Right}, true, 0, 6},
      {"ctrl right at end to next row", "foo\r\nbar", {}, 0, 3, {K::Right}, true, 1, 0},
      {"ctrl left previous word", "foo bar baz", {}, 0, 9, {K::Left}, true, 0, 8},
      {"ctrl left from word start", "foo bar baz", {}, 0, 8, {K::Left}, true, 0, 4},
      {"ctrl left at col 0 to line end", "foo\r\nbar", {}, 1, 0, {K::Left}, true, 0, 3},
  };
  // Each case gets a fresh fixture, so settings and text never carry over, and SCOPED_TRACE names
  // the case in any failure.
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.name);
    EditorFixture f;
    Apply(f.editor, c.settings);
    f.SetText(c.text);
    f.editor.SetRowCol(c.row, c.col);
    // Checks that SetRowCol accepted the start as given; otherwise the case would measure from a
    // clamped caret. Starts such as 999 on "abc" hold only because the free caret is on.
    ASSERT_EQ(f.editor.Row(), c.row);
    ASSERT_EQ(f.editor.Col(), c.col);
    for (TCaretKey k : c.keys)
      f.editor.MoveCaret(k, c.ctrl);
    EXPECT_EQ(f.editor.Row(), c.end_row);
    EXPECT_EQ(f.editor.Col(), c.end_col);
  }
}

// Byte 5 is the second byte of "あ". From 4 the caret goes on to 6; from 6 it goes back to 4. With
// the free caret off, 10 clamps to 8, the end of the 8-byte row.
TEST(EditorCaret, SetColOnSecondCellMovesByDirection) {
  EditorFixture f;
  f.SetText("abcd" + kA + "ef");
  f.editor.SetCol(4);
  f.editor.SetCol(5);
  EXPECT_EQ(f.editor.Col(), 6);
  f.editor.SetCol(5);
  EXPECT_EQ(f.editor.Col(), 4);
  f.editor.Caret().FreeCaret = false;
  f.editor.SetCol(10);
  EXPECT_EQ(f.editor.Col(), 8);
}

// "a\tb" spans cells 0 to 9. Without InTab the tab's fill cells are skipped (0, 1, 8, 9); with it
// every cell is a stop. Twelve presses pass the end, and only changes of column are recorded, so
// the stop at 9 is counted once.
TEST(EditorCaret, TabStopsWithAndWithoutInTab) {
  for (bool in_tab : {false, true}) {
    EditorFixture f;
    f.editor.Caret().InTab = in_tab;
    f.editor.Caret().FreeCaret = false;
    f.SetText("a\tb");
    std::vector<std::int64_t> seen{f.editor.Col()};
    for (int i = 0; i < 12; ++i) {
      f.editor.MoveCaret(TCaretKey::Right, false);
      if (f.editor.Col() != seen.back()) seen.push_back(f.editor.Col());
    }
    const std::vector<std::int64_t> expected =
        in_tab ? std::vector<std::int64_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}
               : std::vector<std::int64_t>{0, 1, 8, 9};
    EXPECT_EQ(seen, expected) << "InTab " << in_tab;
  }
}

// The host height gives exactly c.rows visible rows: 2 pixels above the text, 16 per row, and 5
// spare pixels, fewer than a row. Row and TopRow must move together, and PageUp must bring both
// back to 0. A one- or two-row window still pages by one row.
TEST(EditorCaret, PageKeysMoveByHalfWindowsAndAtLeastOneRow) {
  std::string text;
  for (int i = 0; i < 300; ++i)
    text += "row\r\n";
  struct Case {
    int rows;
    bool repeat;
    int range_ac;
    std::int64_t expect;
  } cases[] = {{31, false, 2, 30}, {31, true, 4, 60}, {1, false, 2, 1}, {2, false, 2, 1}};
  for (const Case& c : cases) {
    EditorFixture f;
    // 2 + 5 + 31 * 16 = 503 pixels gives 31 rows.
    f.host.Height = 2 + 5 + c.rows * 16;
    f.editor.Speed().SetPageVerticalRangeAc(c.range_ac);
    f.SetText(text);
    f.editor.Resized();
    ASSERT_EQ(f.editor.VisibleRows(), c.rows);
    f.editor.MoveCaret(TCaretKey::PageDown, false, c.repeat);
    EXPECT_EQ(f.editor.Row(), c.expect) << c.rows << " rows";
    EXPECT_EQ(f.editor.TopRow(), c.expect);
    f.editor.MoveCaret(TCaretKey::PageUp, false, c.repeat);
    EXPECT_EQ(f.editor.Row(), 0);
  }
}

// The fixture shows 10 rows, so row 9 is the bottom edge. An auto-repeated Down there moves two
// rows (9 to 11); a single press moves one (11 to 12).
TEST(EditorCaret, VerticalAutoRepeatAtWindowEdgeMovesBySpeed) {
  std::string text;
  for (int i = 0; i < 100; ++i)
    text += "row\r\n";
  EditorFixture f;
  f.SetText(text);
  f.editor.SetRow(9);  // last visible row of 10
  f.editor.MoveCaret(TCaretKey::Down, false, true);
  EXPECT_EQ(f.editor.Row(), 11);
  f.editor.MoveCaret(TCaretKey::Down, false, false);
  EXPECT_EQ(f.editor.Row(), 12);
}

// With no host the caret still moves by the text. Ctrl+End reaches row 2, the empty row after the
// final line end, and TopRow stays 0.
TEST(EditorCaret, CaretMovesWithoutAWindow) {
  TEditor e;
  e.Lines().SetTextStr("abc\r\n" + kA + "x\r\n");
  e.MoveCaret(TCaretKey::Down, false);
  e.MoveCaret(TCaretKey::Right, false);
  EXPECT_EQ(e.Row(), 1);
  EXPECT_EQ(e.Col(), 2);
  e.MoveCaret(TCaretKey::End, true);
  EXPECT_EQ(e.Row(), 2);
  EXPECT_EQ(e.TopRow(), 0);
}

// 25 bytes folded at 20 give row 0 (20 bytes) and row 1 (5 bytes plus the 2-byte line end), so row
// 2 starts at byte 27. Offset 29 is row 2, col 2. An offset past the text, 1000, clamps to the
// row's end, col 4.
TEST(EditorCaret, OffsetsRoundTripOverWrappedRows) {
  EditorFixture f;
  f.editor.WrapOption().SetWrapByte(20);
  f.editor.SetWordWrap(true);
  f.SetText(std::string(25, 'a') + "\r\n" + kA + "bc");
  ASSERT_EQ(f.editor.RowCount(), 3);
  // Row 1 is the fold of line 0: 5 bytes; row 2 starts 27 bytes on.
  EXPECT_EQ(f.editor.OffsetOf(0, 1, 3), 23);
  EXPECT_EQ(f.editor.OffsetOf(0, 2, 2), 20 + 5 + 2 + 2);
  f.editor.SetCaretByOffset(0, 29);
  EXPECT_EQ(f.editor.Row(), 2);
  EXPECT_EQ(f.editor.Col(), 2);
  f.editor.SetCaretByOffset(0, 1000);
  EXPECT_EQ(f.editor.Row(), 2);
  EXPECT_EQ(f.editor.Col(), 4);
  EXPECT_EQ(f.editor.LogicalLineOf(2), 1);
  EXPECT_EQ(f.editor.LogicalColumn(1, 3), 23);
}

// Cells are 8 pixels wide, with the text at x 31 and y 2.
TEST(EditorCaret, PixelCellByteConversions) {
  EditorFixture f;
  f.SetText("a\t" + kA + "z");  // cells: a 0, tab 1..7, あ 8..9, z 10
  const int left = f.editor.TextLeft(), top = f.editor.TextTop();
  ASSERT_EQ(left, 31);
  ASSERT_EQ(top, 2);
  std::int64_t row, col;
  // x at 8 * 9 + 1 lies in cell 9. Without rounding that cell is taken; with rounding, 5 pixels in
  // is past the cell's middle, so the boundary 10 is nearer.
  f.editor.RowColFromPixel(left + 8 * 9 + 1, top + 3, false, row, col);
  EXPECT_EQ(row, 0);
  EXPECT_EQ(col, 9);
  f.editor.RowColFromPixel(left + 8 * 9 + 5, top, true, row, col);
  EXPECT_EQ(col, 10);  // nearer the boundary after the cell
  // A point 20 pixels above the text gives row -2 (1.25 rows, rounded down), and one left of it
  // gives col 0.
  f.editor.RowColFromPixel(left - 20, top - 20, false, row, col);
  EXPECT_EQ(col, 0);
  EXPECT_EQ(row, -2);

  // Every cell of the tab maps to its byte 1, both cells of "あ" map to byte 2, and "z" in cell 10
  // is byte 4.
  struct Case {
    int cell;
    std::int64_t byte;
  } cases[] = {{0, 0}, {1, 1}, {4, 1}, {7, 1}, {8, 2}, {9, 2}, {10, 4}};
  for (const Case& c : cases) {
    std::int64_t r, index;
    ASSERT_TRUE(f.editor.PosFromPoint(left + c.cell * 8 + 2, top + 1, r, index)) << c.cell;
    EXPECT_EQ(index, c.byte) << "cell " << c.cell;
  }
  std::int64_t r, index;
  // PosFromPoint fails past the row's last cell and left of the text area, so callers must check
  // its result.
  EXPECT_FALSE(f.editor.PosFromPoint(left + 11 * 8 + 2, top + 1, r, index));  // past the text
  EXPECT_FALSE(f.editor.PosFromPoint(left - 1, top + 1, r, index));
  // A click on the second cell of a double-byte character puts the caret before it.
  f.editor.MouseDown(TMouseButton::Left, false, false, left + 9 * 8 + 2, top + 1);
  f.editor.MouseUp(TMouseButton::Left, false, false, 0, 0);
  EXPECT_EQ(f.editor.Col(), 8);
  // Inside the tab: back to the tab.
  f.editor.MouseDown(TMouseButton::Left, false, false, left + 5 * 8, top + 1);
  EXPECT_EQ(f.editor.Col(), 1);
}

// With 40 visible columns, MaxTopCol is 1500 - 40. A click 50 cells into the view at TopCol 1300
// lands on column 1350, inside the long row's own text.
TEST(EditorCaret, ClickAfterScrollingReachesLongRowText) {
  EditorFixture f;
  f.SetText(kWide + "\r\nshort");
  f.editor.SetTopCol(1300);
  EXPECT_EQ(f.editor.TopCol(), 1300);
  EXPECT_EQ(f.editor.MaxTopCol(), 1500 - 40);
  f.editor.MouseDown(TMouseButton::Left, false, false, f.editor.TextLeft() + 50 * 8, 3);
  EXPECT_EQ(f.editor.Col(), 1350);
  // HMax stays -1 until scroll bars are asked for; then it is 1460, the largest TopCol.
  EXPECT_EQ(f.host.HMax, -1);  // no horizontal bar asked for
  f.editor.SetScrollBars(ssBoth);
  EXPECT_EQ(f.host.HMax, 1460);
}

// On a 3-byte text, TopCol stops at 960, which is the 1000-cell free-caret stop less the 40
// visible columns.
TEST(EditorCaret, TopColIsLimitedByTheWidestRow) {
  EditorFixture f;
  f.SetText("abc");
  f.editor.SetTopCol(2000);
  EXPECT_EQ(f.editor.TopCol(), 960);
}

// A 10 by 5 pixel host holds no full cell, yet both counts stay at 1.
TEST(EditorCaret, VisibleColumnsAndRowsAreAtLeastOne) {
  EditorFixture f;
  f.host.Width = 10;
  f.host.Height = 5;
  f.editor.Resized();
  EXPECT_EQ(f.editor.VisibleCols(), 1);
  EXPECT_EQ(f.editor.VisibleRows(), 1);
}

// With 10 visible rows, SetRow(25) scrolls just far enough to put row 25 on the bottom row: TopRow
// 16 = 25 - 9, so the caret is drawn at y 2 + 9 * 16.
TEST(EditorCaret, ScrollingFollowsTheCaretAndReportsMoves) {
  std::string text;
  for (int i = 0; i < 50; ++i)
    text += "row\r\n";
  EditorFixture f;
  int moved = 0, top_changes = 0;
  f.editor.OnCaretMoved = [&](TEditor&) { ++moved; };
  f.editor.OnTopRowChange = [&](TEditor&) { ++top_changes; };
  f.SetText(text);
  f.editor.SetRow(25);
  EXPECT_EQ(f.editor.TopRow(), 16);
  EXPECT_EQ(top_changes, 1);
  EXPECT_GT(moved, 0);
  EXPECT_EQ(f.host.CaretY, 2 + 9 * 16);
  EXPECT_EQ(f.host.CaretX, 31);
  EXPECT_TRUE(f.host.CaretShown);
  // Caret shapes: a bar, a block in overwrite mode (two cells wide on a double-byte one).
  EXPECT_EQ(f.host.CaretW, 2);
  EXPECT_EQ(f.host.CaretH, 16);
  // In overwrite mode the caret is a block one cell wide (8) over the single-byte "r".
  f.editor.SetOverWrite(true);
  EXPECT_EQ(f.host.CaretW, 8);
  // The input method's window follows the caret cell.
  EXPECT_EQ(f.host.ImeX, 31);
  EXPECT_EQ(f.host.ImeY, 2 + 9 * 16);
  // Without focus the caret is not shown.
  f.editor.FocusOut();
  f.host.HasFocus = false;
  EXPECT_FALSE(f.host.CaretShown);
}

// ScrollView moves the view by rows and leaves Row at 0. Once row 0 leaves the window the caret is
// hidden, and it shows again when the view returns. Large amounts clamp to TopRow 49 and to 0.
TEST(EditorCaret, WheelScrollMovesTheViewNotTheCaret) {
  std::string text;
  for (int i = 0; i < 50; ++i)
    text += "row\r\n";
  EditorFixture f;
  f.SetText(text);
  f.editor.ScrollView(3, 0);
  EXPECT_EQ(f.editor.TopRow(), 3);
  EXPECT_EQ(f.editor.Row(), 0);
  EXPECT_FALSE(f.host.CaretShown);  // the caret row left the window
  f.editor.ScrollView(1000, 0);
  EXPECT_EQ(f.editor.TopRow(), 49);  // the last row comes to the top, no further
  f.editor.ScrollView(-1000, 0);
  EXPECT_EQ(f.editor.TopRow(), 0);
  EXPECT_TRUE(f.host.CaretShown);
}

// TopRow is 81 (90 - 9) before the deletion. Once 90 rows go, the view must come back without the
// focus, and it ends at TopRow 1.
TEST(EditorCaret, LargeDeletionBringsTheEndIntoAViewWithoutFocus) {
  std::string text;
  for (int i = 0; i < 100; ++i)
    text += "row\r\n";
  EditorFixture f;
  f.SetText(text);
  f.editor.SetRow(90);
  f.host.HasFocus = false;
  f.editor.FocusOut();
  ASSERT_EQ(f.editor.TopRow(), 81);
  f.editor.List().ReplaceRows(5, 90, "");
  EXPECT_EQ(f.editor.RowCount(), 10);
  EXPECT_LE(f.editor.TopRow(), 9);
  EXPECT_EQ(f.editor.TopRow(), 1);  // rows 1..10 fill the window; 10 is the empty last row
}

// Cursor is preset to 99 so a move that sets nothing is seen. x 5 lies left of the text (right
// arrow), y 1 above it (default), and (100, 10) in it (I-beam). With AutoCursor off the cursor
// stays 99.
TEST(EditorCaret, MouseCursorByArea) {
  EditorFixture f;
  f.SetText("abc");
  struct Case {
    int x, y;
    TCursor cursor;
  } cases[] = {{5, 10, crRightArrow}, {100, 1, crDefault}, {100, 10, crIBeam}};
  for (const Case& c : cases) {
    f.host.Cursor = 99;
    f.editor.MouseMove(false, false, c.x, c.y);
    EXPECT_EQ(f.host.Cursor, c.cursor) << c.x << "," << c.y;
  }
  f.editor.Caret().AutoCursor = false;
  f.host.Cursor = 99;
  f.editor.MouseMove(false, false, 5, 10);
  EXPECT_EQ(f.host.Cursor, 99);
}

// After sharing, b shows a's rows and its own "other" is gone, yet each view keeps its own caret.
// Destroying b leaves a's text in place.
TEST(EditorCaret, ShareRowListShowsOneText) {
  EditorFixture a;
  a.SetText("one\r\ntwo");
  auto b = std::make_unique<TEditor>();
  b->Lines().SetTextStr("other");
  b->ShareRowList(&a.editor);
  EXPECT_EQ(&b->List(), &a.editor.List());
  EXPECT_EQ(b->GetRowText(1), "two");
  b->MoveCaret(TCaretKey::Down, false);
  EXPECT_EQ(b->Row(), 1);
  EXPECT_EQ(a.editor.Row(), 0);
  b.reset();
  EXPECT_EQ(a.editor.GetRowText(0), "one");
}

}  // namespace
}  // namespace poro::testing
