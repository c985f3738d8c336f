// The areas beside the text (line numbers, ruler, corner, image bar) as painted on a recording
// canvas, and the row marks: set, moved by edits, jumped to.
#include <gtest/gtest.h>

#include <algorithm>

#include "editor/editor_popup_menu.h"
#include "editor_test_util.h"

namespace poro::testing {
namespace {

bool Has(const std::vector<std::string>& v, const std::string& s) {
  return std::find(v.begin(), v.end(), s) != v.end();
}

std::string Rows(int n) {
  std::string text;
  for (int i = 0; i < n; ++i)
    text += "row" + std::to_string(i) + "\r\n";
  return text;
}

// The texts the canvas wrote, in order ("text X,Y TEXT").
std::vector<std::string> Texts(const RecordingCanvas& canvas) {
  std::vector<std::string> out;
  for (const std::string& c : canvas.Calls) {
    if (c.rfind("text ", 0) == 0) out.push_back(c);
  }
  return out;
}

struct LeftbarFixture : EditorFixture {
  LeftbarFixture() {
    editor.Leftbar().SetVisible(true);
    editor.Leftbar().SetColumn(4);
  }
  // Text left: margin 19 + image bar 12 + bar (8 + digits * 8 + 4 + 2).
  int BarLeft() const { return 12; }
  std::vector<std::string> PaintBar() {
    RecordingCanvas canvas;
    const int right = editor.ImagebarWidth() + editor.LeftbarWidth();
    editor.Paint(canvas, {BarLeft(), 0, right, host.Height});
    return Texts(canvas);
  }
};

TEST(EditorLeftbar, NumbersPerRowWithZeroBaseAndZeroLead) {
  struct Case {
    bool zero_base, zero_lead;
    int column;
    std::int64_t row;
    std::string shown;
  };
  const Case cases[] = {
      {false, true, 5, 12, "00013"},
      {true, true, 5, 12, "00012"},
      {false, false, 5, 12, "   13"},
      // The field grows to the digits of the largest number (31 here).
      {false, false, 1, 0, " 1"},
      // The row after a final line end is numbered; the one after it is not.
      {false, false, 4, 30, "  31"},
      {false, false, 4, 31, ""},
  };
  for (const Case& c : cases) {
    LeftbarFixture f;
    f.editor.Leftbar().SetZeroBase(c.zero_base);
    f.editor.Leftbar().SetZeroLead(c.zero_lead);
    f.editor.Leftbar().SetColumn(c.column);
    f.SetText(Rows(30));
    EXPECT_EQ(f.editor.LeftbarText(c.row), c.shown) << c.row << " " << c.column;
  }
}

TEST(EditorLeftbar, PaintsNumbersRightAlignedBesideTheEdge) {
  LeftbarFixture f;
  f.SetText("a\r\nb\r\nc");
  const int bar = f.editor.LeftbarWidth();
  EXPECT_EQ(bar, 8 + 4 * 8 + 4 + 2);
  RecordingCanvas canvas;
  f.editor.Paint(canvas, {0, 0, f.editor.TextLeft(), f.host.Height});
  // Numbers at the bar's left margin; "c" has no line end, so row 3 stays blank.
  const std::vector<std::string> texts = Texts(canvas);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0], "text 20,2    1");
  EXPECT_EQ(texts[2], "text 20,34    3");
  // The raised edge: a light and a shadow column at the bar's right end.
  const int edge = 12 + bar - 2;
  EXPECT_TRUE(Has(canvas.Calls, "fill " + std::to_string(edge) + ",2," + std::to_string(edge + 1) +
                                    "," + std::to_string(f.host.Height) + " FFFFFF"));
  EXPECT_TRUE(Has(canvas.Calls, "fill " + std::to_string(edge + 1) + ",2," +
                                    std::to_string(edge + 2) + "," + std::to_string(f.host.Height) +
                                    " 808080"));
  // An empty text numbers its only row.
  f.SetText("");
  EXPECT_EQ(f.editor.LeftbarText(0), "   1");
}

TEST(EditorLeftbar, PerLogicalLineOnlyTheFirstRowOfALineIsNumbered) {
  LeftbarFixture f;
  f.editor.Leftbar().SetShowNumberMode(nmLine);
  f.editor.WrapOption().SetWrapByte(20);
  f.editor.SetWordWrap(true);
  // Line 1 takes three rows (50 bytes at 20 per row), line 2 one row.
  f.SetText(std::string(50, 'x') + "\r\nshort\r\n");
  ASSERT_EQ(f.editor.RowCount(), 4);
  EXPECT_EQ(f.editor.LeftbarText(0), "   1");
  EXPECT_EQ(f.editor.LeftbarText(1), "");
  EXPECT_EQ(f.editor.LeftbarText(2), "");
  EXPECT_EQ(f.editor.LeftbarText(3), "   2");
  EXPECT_EQ(f.editor.LeftbarText(4), "   3");  // after the final line end
  const std::vector<std::string> texts = f.PaintBar();
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[1], "text 20,50    2");
}

TEST(EditorLeftbar, LineNumbersFarDownFollowEditsAbove) {
  // The logical line of a row comes from counts kept across edits; a change above a row moves
  // its number, and a change below it does not.
  LeftbarFixture f;
  f.editor.Leftbar().SetShowNumberMode(nmLine);
  f.editor.WrapOption().SetWrapByte(20);
  f.editor.SetWordWrap(true);
  std::string text;
  for (int i = 0; i < 10000; ++i)
    text += (i % 3 == 0 ? std::string(30, 'w') : std::string("s")) + "\r\n";
  f.SetText(text);
  // Each group of three lines takes four rows.
  auto line_of = [&](std::int64_t row) { return f.editor.LogicalLineOf(row); };
  EXPECT_EQ(line_of(9000 * 4 / 3), 9000);
  f.editor.List().ReplaceRows(0, 0, std::string(30, 'v') + "\r\n");  // two rows, one line
  EXPECT_EQ(line_of(9000 * 4 / 3 + 2), 9001);
  f.editor.List().ReplaceRows(13000, 1, "");  // a one-row line below is removed
  EXPECT_EQ(line_of(9000 * 4 / 3 + 2), 9001);
  f.editor.List().ReplaceRows(5, 2,
                              "");  // rows 5 and 6: the second row of a folded line and a line
  std::int64_t count = 0;
  for (std::int64_t r = 0; r < 9000 * 4 / 3; ++r)
    count += f.editor.GetRowAttribute(r) != raWrapped;
  EXPECT_EQ(line_of(9000 * 4 / 3), count);
}

TEST(EditorLeftbar, AChangeRepaintsTheNumbersBelowIt) {
  LeftbarFixture f;
  f.SetText(Rows(30));
  f.editor.SetRowCol(3, 0);
  f.host.Log.clear();
  // A new row under row 3 moves every number below it.
  f.editor.List().ReplaceRows(3, 0, "new\r\n");
  const int left = 12, right = 12 + f.editor.LeftbarWidth();
  const std::string bar = "inv " + std::to_string(left) + "," + std::to_string(2 + 3 * 16) + "," +
                          std::to_string(right) + "," + std::to_string(2 + 11 * 16);
  EXPECT_TRUE(Has(f.host.Log, bar)) << ::testing::PrintToString(f.host.Log);
}

TEST(EditorLeftbar, PerLogicalLineTheOtherViewRepaintsWhenLinesAboveItChange) {
  LeftbarFixture f;
  f.editor.Leftbar().SetShowNumberMode(nmLine);
  f.editor.WrapOption().SetWrapByte(20);
  f.editor.SetWordWrap(true);
  f.SetText(Rows(100));
  TEditor second;
  FakeHost host2;
  second.Leftbar().SetVisible(true);
  second.Leftbar().SetShowNumberMode(nmLine);
  second.SetHost(&host2);
  second.ShareRowList(&f.editor);
  second.SetTopRow(50);
  EXPECT_EQ(second.LeftbarText(50), "  51");
  host2.Log.clear();
  f.host.Log.clear();
  // Two lines become one line of two rows in the first view: the rows stay, and every number
  // of the second view moves.
  f.editor.List().ReplaceRows(0, 2, std::string(30, 'j') + "\r\n");
  ASSERT_EQ(f.editor.RowCount(), 100);
  EXPECT_EQ(second.LeftbarText(50), "  50");
  EXPECT_FALSE(host2.Log.empty());
  EXPECT_TRUE(Has(host2.Log,
                  "inv 0,2," + std::to_string(host2.Width) + "," + std::to_string(host2.Height)) ||
              Has(host2.Log, "all"))
      << ::testing::PrintToString(host2.Log);
  second.SetHost(nullptr);
}

// ---- ruler ----

struct RulerFixture : EditorFixture {
  RulerFixture() { editor.Ruler().SetVisible(true); }
};

// Number boxes the ruler wrote: "x:width" of every fill from y 0 to 9 in the ruler colour.
std::vector<std::string> NumberBoxes(const RecordingCanvas& canvas, const std::string& back) {
  std::vector<std::string> out;
  for (const std::string& c : canvas.Calls) {
    int l, t, r, b;
    char colour[16];
    if (std::sscanf(c.c_str(), "fill %d,%d,%d,%d %15s", &l, &t, &r, &b, colour) == 5 && t == 0 &&
        b == 9 && back == colour)
      out.push_back(std::to_string(l) + ":" + std::to_string(r - l));
  }
  return out;
}

TEST(EditorRuler, TicksAndUnitNumbers) {
  RulerFixture f;
  f.SetText("abc");
  EXPECT_EQ(f.editor.RulerHeight(), 11);
  EXPECT_EQ(f.editor.TextTop(), 13);
  RecordingCanvas canvas;
  f.editor.Paint(canvas, {0, 0, f.host.Width, f.editor.RulerHeight()});
  const int x0 = 31;
  // Column 0: a long tick; column 5: a half tick from 3; others from 6, down to above the edge.
  EXPECT_TRUE(Has(canvas.Calls, "line 31,0,31,8 000000"));
  EXPECT_TRUE(Has(canvas.Calls, "line 71,3,71,8 000000"));
  EXPECT_TRUE(Has(canvas.Calls, "line 39,6,39,8 000000"));
  // Numbers at every unit of 10 columns, one pixel right of the tick; the 1 is 3 pixels wide.
  const std::vector<std::string> boxes = NumberBoxes(canvas, "C0C0C0");
  ASSERT_GE(boxes.size(), 3u);
  EXPECT_EQ(boxes[0], std::to_string(x0 + 1) + ":5");    // 0
  EXPECT_EQ(boxes[1], std::to_string(x0 + 81) + ":8");   // 10
  EXPECT_EQ(boxes[2], std::to_string(x0 + 161) + ":10");  // 20
  // The edge along the bottom.
  EXPECT_TRUE(Has(canvas.Calls, "fill 31,9," + std::to_string(f.host.Width) + ",10 FFFFFF"));
}

TEST(EditorRuler, NothingFollowsTheUnitNumberedThousand) {
  RulerFixture f;
  f.SetText(std::string(2000, 'x'));
  f.editor.SetTopCol(985);
  ASSERT_EQ(f.editor.TopCol(), 985);
  RecordingCanvas canvas;
  f.editor.Paint(canvas, {0, 0, f.host.Width, f.editor.RulerHeight()});
  const int x_990 = 31 + 5 * 8, x_1000 = 31 + 15 * 8;
  const std::vector<std::string> boxes = NumberBoxes(canvas, "C0C0C0");
  ASSERT_EQ(boxes.size(), 2u) << ::testing::PrintToString(boxes);
  EXPECT_EQ(boxes[0], std::to_string(x_990 + 1) + ":15");   // 990
  EXPECT_EQ(boxes[1], std::to_string(x_1000 + 1) + ":18");  // 1000
  for (const std::string& c : canvas.Calls) {
    int xa, ya, xb, yb;
    if (std::sscanf(c.c_str(), "line %d,%d,%d,%d", &xa, &ya, &xb, &yb) == 4) {
      EXPECT_LE(xa, x_1000) << c;
    }
  }
}

TEST(EditorRuler, TheCaretColumnsMarkFollowsTheCaret) {
  RulerFixture f;
  f.SetText("abcdefgh");
  f.editor.SetRowCol(0, 2);
  f.host.Log.clear();
  f.editor.SetRowCol(0, 5);
  // The old and the new column's cells, one pixel right of the cell's left edge.
  EXPECT_TRUE(Has(f.host.Log, "inv 48,0,56,9")) << ::testing::PrintToString(f.host.Log);
  EXPECT_TRUE(Has(f.host.Log, "inv 72,0,80,9"));
  RecordingCanvas canvas;
  f.editor.Paint(canvas, {0, 0, f.host.Width, f.editor.RulerHeight()});
  // The mark cell is filled in the mark colour.
  EXPECT_TRUE(Has(canvas.Calls, "fill 72,0,80,9 000000"));
}

TEST(EditorCorner, BarsAndRulerMeetInTheCorner) {
  EditorFixture f;
  f.editor.Leftbar().SetVisible(true);
  f.editor.Ruler().SetVisible(true);
  f.SetText("a");
  RecordingCanvas canvas;
  f.editor.DrawCorner(canvas, {0, 0, f.editor.TextLeft(), f.editor.TextTop()});
  const int bars = f.editor.ImagebarWidth() + f.editor.LeftbarWidth();
  // The line-number bar's part in its colour with its edge; beside it the ruler's band.
  EXPECT_TRUE(Has(canvas.Calls, "fill 12,0," + std::to_string(bars - 2) + ",13 C0C0C0"));
  EXPECT_TRUE(Has(canvas.Calls, "fill " + std::to_string(bars - 2) + ",0," +
                                    std::to_string(bars - 1) + ",13 FFFFFF"));
  EXPECT_TRUE(Has(canvas.Calls, "fill " + std::to_string(bars) + ",9," +
                                    std::to_string(f.editor.TextLeft()) + ",10 FFFFFF"));
}

// ---- image bar and row marks ----

TEST(EditorImagebar, LowestDigitAndLowestGeneralMarkShow) {
  EditorFixture f;
  f.SetText(Rows(20));
  f.editor.SetRowMarks(1, (1 << 2) | (1 << 5));
  f.editor.SetRowMarks(3, (1 << 12) | (1 << 14) | (1 << 7));
  RecordingCanvas canvas;
  f.editor.Paint(canvas, {0, 0, f.editor.ImagebarWidth(), f.host.Height});
  std::vector<std::string> images;
  for (const std::string& c : canvas.Calls) {
    if (c.rfind("image", 0) == 0) images.push_back(c);
  }
  // At the bar's left margin (2) and after the digit width (8), 2 pixels below the row top.
  const std::vector<std::string> expected = {"image 2,20 0:2", "image 2,52 0:7", "image 10,52 1:2"};
  EXPECT_EQ(images, expected);
  // Scrolled: the rows move up.
  f.editor.SetTopRow(2);
  RecordingCanvas scrolled;
  f.editor.Paint(scrolled, {0, 0, f.editor.ImagebarWidth(), f.host.Height});
  EXPECT_TRUE(Has(scrolled.Calls, "image 2,20 0:7"));
  EXPECT_FALSE(Has(scrolled.Calls, "image 2,20 0:2"));
}

TEST(EditorRowMarks, ANumberedMarkIsOnOneRowAndItsOldCellIsRepainted) {
  EditorFixture f;
  f.SetText(Rows(30));
  f.editor.PutRowMark(2, 3);
  f.host.Log.clear();
  f.editor.PutRowMark(5, 3);
  EXPECT_EQ(f.editor.GetRowMarks(2), 0);
  EXPECT_EQ(f.editor.GetRowMarks(5), 1 << 3);
  EXPECT_TRUE(Has(f.host.Log, "inv 0,34,12,50")) << ::testing::PrintToString(f.host.Log);
  EXPECT_TRUE(Has(f.host.Log, "inv 0,82,12,98"));
  EXPECT_EQ(f.editor.List().GetMarkedSet(), 1 << 3);
  // Outside the list nothing changes.
  f.editor.PutRowMark(99, 4);
  EXPECT_EQ(f.editor.List().GetMarkedSet(), 1 << 3);
  EXPECT_EQ(f.editor.GetRowMarks(99), 0);
}

TEST(EditorRowMarks, AGeneralMarkStaysInUseWhileAnotherRowCarriesIt) {
  EditorFixture f;
  f.SetText(Rows(10));
  f.editor.PutRowMark(1, 10);
  f.editor.PutRowMark(4, 10);
  EXPECT_EQ(f.editor.GetRowMarks(1), 1 << 10);  // general marks may be on many rows
  f.editor.DeleteRowMark(1, 10);
  EXPECT_EQ(f.editor.List().GetMarkedSet(), 1 << 10);
  EXPECT_EQ(f.editor.FindRowMark(10), 4);
  f.editor.DeleteRowMark(4, 10);
  EXPECT_EQ(f.editor.List().GetMarkedSet(), 0);
  EXPECT_EQ(f.editor.FindRowMark(10), -1);
}

TEST(EditorRowMarks, MarksMoveWithTheirRowsThroughEditsUndoAndRedo) {
  struct Case {
    const char* what;
    std::int64_t row, rows;
    std::string text;
    std::int64_t marked;  // the row that carries the mark afterwards
  };
  // The mark is on row 5 ("row5").
  const Case cases[] = {
      {"insert above", 2, 0, "a\r\nb\r\n", 7},
      {"delete above", 1, 2, "", 3},
      {"insert below", 8, 0, "a\r\n", 5},
      {"delete below", 7, 2, "", 5},
      {"edit the row", 5, 1, "row5 changed\r\n", 5},
      {"insert on the row's start", 5, 0, "new\r\n", 6},
  };
  for (const Case& c : cases) {
    EditorFixture f;
    f.SetText(Rows(10));
    f.editor.PutRowMark(5, 1);
    f.editor.List().ReplaceRows(c.row, c.rows, c.text);
    EXPECT_EQ(f.editor.FindRowMark(1), c.marked) << c.what;
    EXPECT_EQ(f.editor.GetRowView(c.marked).substr(0, 4), "row5") << c.what;
    f.editor.Undo();
    EXPECT_EQ(f.editor.FindRowMark(1), 5) << c.what;
    f.editor.Redo();
    EXPECT_EQ(f.editor.FindRowMark(1), c.marked) << c.what;
  }
}

TEST(EditorRowMarks, AJumpCentresAFarRowAndKeepsAVisibleOne) {
  EditorFixture f;
  f.SetText(Rows(300));
  f.editor.PutRowMark(150, 7);
  f.editor.PutRowMark(4, 8);
  f.editor.GotoRowMark(7);
  EXPECT_EQ(f.editor.Row(), 150);
  EXPECT_EQ(f.editor.TopRow(), 150 - f.editor.VisibleRows() / 2);
  const std::int64_t top = f.editor.TopRow();
  f.editor.PutRowMark(152, 9);
  f.editor.GotoRowMark(9);
  EXPECT_EQ(f.editor.Row(), 152);
  EXPECT_EQ(f.editor.TopRow(), top);
  // A mark not set: nothing moves.
  f.editor.GotoRowMark(2);
  EXPECT_EQ(f.editor.Row(), 152);
}

TEST(EditorRowMarks, KeysSetToggleAndJump) {
  EditorFixture f;
  f.SetText(Rows(100));
  f.editor.SetRowCol(60, 0);
  EXPECT_TRUE(f.editor.KeyDown('4', ssCtrl | ssShift));
  EXPECT_EQ(f.editor.GetRowMarks(60), 1 << 4);
  f.editor.SetRowCol(0, 0);
  EXPECT_TRUE(f.editor.KeyDown('4', ssCtrl));
  EXPECT_EQ(f.editor.Row(), 60);
  // The set key again takes the mark off.
  EXPECT_TRUE(f.editor.KeyDown('4', ssCtrl | ssShift));
  EXPECT_EQ(f.editor.GetRowMarks(60), 0);
  EXPECT_EQ(f.editor.List().GetMarkedSet(), 0);
  // Without the built-in menu's shortcuts the keys are the application's.
  f.editor.PopupMenuShortcuts = false;
  EXPECT_FALSE(f.editor.KeyDown('4', ssCtrl | ssShift));
  EXPECT_EQ(f.editor.GetRowMarks(60), 0);
}

// ---- the popup menu's model ----

TEST(EditorPopupMenu, EnabledAndTickedStatesFollowTheEditor) {
  struct Case {
    const char* what;
    bool read_only, select, box, clipboard, mark3, undo;
    // undo redo cut copy paste boxpaste delete selectall
    std::string enabled;
    bool box_ticked, mark3_ticked;
  };
  const Case cases[] = {
      {"plain", false, false, false, false, false, false, "00000001", false, false},
      {"selection", false, true, false, false, false, false, "00110011", false, false},
      {"clipboard", false, false, false, true, false, false, "00001101", false, false},
      {"undo", false, false, false, false, false, true, "10000001", false, false},
      {"read-only", true, true, false, true, false, true, "00010001", false, false},
      {"box mode", false, true, true, false, false, false, "00110011", true, false},
      {"mark", false, false, false, false, true, false, "00000001", false, true},
  };
  using enum TPopupCommand;
  const TPopupCommand order[] = {Undo, Redo, Cut, Copy, Paste, BoxPaste, Delete, SelectAll};
  for (const Case& c : cases) {
    EditorFixture f;
    TMemoryClipboard clipboard;
    f.editor.SetClipboard(&clipboard);
    f.SetText("abc\r\ndef\r\n");
    if (c.undo) f.editor.List().ReplaceRows(0, 1, "xyz\r\n");
    if (c.clipboard) clipboard.SetForeignText("pasted");
    if (c.mark3) f.editor.PutRowMark(1, 3);
    if (c.box) f.editor.SetSelectionMode(smBox);
    if (c.select) {
      f.editor.SetRowCol(0, 0);
      f.editor.StartSelection();
      f.editor.SetRowCol(1, 2);
      f.editor.ExtendSelection();
    }
    f.editor.SetReadOnly(c.read_only);
    TEditorPopupMenu& menu = f.editor.PopupMenu();
    menu.Update();
    std::string enabled;
    for (TPopupCommand cmd : order) {
      for (const TPopupMenuItem& item : menu.Items()) {
        if (item.Command == cmd) enabled += item.Enabled ? '1' : '0';
      }
    }
    EXPECT_EQ(enabled, c.enabled) << c.what;
    EXPECT_EQ(menu.Items().back().Checked, c.box_ticked) << c.what;
    // Both mark submenus tick mark 3 when it is in use; mark items are always enabled.
    EXPECT_EQ(menu.Items()[0].Items[3].Checked, c.mark3_ticked) << c.what;
    EXPECT_EQ(menu.Items()[1].Items[3].Checked, c.mark3_ticked) << c.what;
    EXPECT_TRUE(menu.Items()[0].Items[3].Enabled) << c.what;
    f.editor.SetClipboard(nullptr);
  }
}

TEST(EditorPopupMenu, ItemsCaptionsAndShortcuts) {
  EditorFixture f;
  const TEditorPopupMenu& menu = f.editor.PopupMenu();
  std::vector<std::string> captions;
  for (const TPopupMenuItem& item : menu.Items())
    captions.push_back(item.Caption + (item.ShortCut.empty() ? "" : "\t" + item.ShortCut));
  const std::vector<std::string> expected = {"マーク設定",
                                             "マークジャンプ",
                                             "-",
                                             "元に戻す(&U)\tCtrl+Z",
                                             "やり直し(&R)\tCtrl+A",
                                             "-",
                                             "切り取り(&T)\tCtrl+X",
                                             "コピー(&C)\tCtrl+C",
                                             "貼り付け(&P)\tCtrl+V",
                                             "Box貼り付け(&B)\tCtrl+B",
                                             "削除(&D)",
                                             "-",
                                             "すべて選択(&A)",
                                             "-",
                                             "Box選択モード(&K)\tCtrl+K"};
  EXPECT_EQ(captions, expected);
  ASSERT_EQ(menu.Items()[0].Items.size(), 10u);
  EXPECT_EQ(menu.Items()[0].Items[7].ShortCut, "Shift+Ctrl+7");
  EXPECT_EQ(menu.Items()[1].Items[7].ShortCut, "Ctrl+7");
  const TPopupMenuItem* found = menu.FindShortCut('7', ssCtrl);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->Command, TPopupCommand::MarkJump);
  EXPECT_EQ(found->Mark, 7);
}

TEST(EditorPopupMenu, AShortcutAsksWhetherItIsEnabledWhenItFires) {
  EditorFixture f;
  TMemoryClipboard clipboard;
  f.editor.SetClipboard(&clipboard);
  f.SetText("abc\r\n");
  f.editor.SetRowCol(0, 0);
  f.editor.StartSelection();
  f.editor.SetRowCol(0, 2);
  f.editor.ExtendSelection();
  // The menu was last shown with cut enabled; then the editor became read-only.
  TEditorPopupMenu& menu = f.editor.PopupMenu();
  menu.Update();
  ASSERT_TRUE(menu.Items()[6].Enabled);
  f.editor.SetReadOnly(true);
  EXPECT_TRUE(f.editor.KeyDown('X', ssCtrl));
  EXPECT_EQ(f.editor.GetRowView(0), "abc");
  EXPECT_FALSE(menu.Execute(TPopupCommand::Cut));
  // And the other way: shown with nothing selected, then a selection is made.
  f.editor.SetReadOnly(false);
  f.editor.ClearSelection();
  menu.Update();
  ASSERT_FALSE(menu.Items()[6].Enabled);
  f.editor.StartSelection();
  f.editor.SetRowCol(0, 1);
  f.editor.ExtendSelection();
  EXPECT_TRUE(f.editor.KeyDown('X', ssCtrl));
  EXPECT_EQ(f.editor.GetRowView(0), "ac");
  f.editor.SetClipboard(nullptr);
}

}  // namespace
}  // namespace poro::testing
