// Selection rules without a window: bounds from anchor and caret, box geometry over tabs and
// double-byte characters, SelText, SelLength and the rows left after deleting a selection.
#include "editor/editor_selection.h"

#include <gtest/gtest.h>

#include "text/editor_screen_strings.h"
#include "text/editor_strings.h"

namespace poro {
namespace {

struct Doc {
  explicit Doc(std::string_view text) {
    TEditorStrings lines(doc);
    lines.SetTextStr(text);
  }
  TEditorScreenStrings doc;
  TCellView view{4, 80, false, nullptr};

  TEditorSelection Select(TSelectionMode mode, std::int64_t ar, std::int64_t ac, std::int64_t cr,
                          std::int64_t cc) {
    TEditorSelection sel;
    sel.Mode = mode;
    AnchorSelection(sel, doc, view, ar, ac);
    sel.State = TSelectState::Selected;
    UpdateSelectionBounds(sel, doc, view, cr, cc);
    return sel;
  }
};

TEST(EditorSelection, StreamOnOneRow) {
  Doc d("abc\r\ndef");
  TEditorSelection sel = d.Select(smStream, 0, 0, 0, 2);
  EXPECT_EQ(sel.Text, (TSelectionTextBounds{0, 0, 0, 1}));
  EXPECT_EQ(SelectionText(sel, d.doc, d.view), "ab");
  EXPECT_EQ(SelectionLength(sel, d.doc, d.view), 2);
  // Backwards gives the same bounds.
  sel = d.Select(smStream, 0, 2, 0, 0);
  EXPECT_EQ(sel.Text, (TSelectionTextBounds{0, 0, 0, 1}));
  EXPECT_EQ(sel.Display, (TSelectionBounds{0, 0, 0, 2}));
}

TEST(EditorSelection, StreamAcrossRowsCountsLineEnds) {
  Doc d("abc\r\ndef\r\nghi");
  TEditorSelection sel = d.Select(smStream, 0, 1, 2, 1);
  EXPECT_EQ(SelectionText(sel, d.doc, d.view), "bc\r\ndef\r\ng");
  EXPECT_EQ(SelectionLength(sel, d.doc, d.view), 10);
  auto rows = RowsWithoutSelection(sel, d.doc, d.view);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].Text, "ahi");
  EXPECT_EQ(rows[0].Attribute, raEof);
  EXPECT_EQ(rows[0].InsertByte, 1);
  // Display columns are limited to each row's own width.
  sel = d.Select(smStream, 0, 1, 1, 2);
  EXPECT_EQ(sel.Display, (TSelectionBounds{0, 1, 1, 2}));
}

TEST(EditorSelection, StreamThroughAFoldedRowJoinsWithoutBreak) {
  Doc d("");
  d.doc.Clear();
  d.doc.Add("abcd");
  d.doc.Add("efgh");
  d.doc.SetRowAttribute(0, raWrapped);
  d.doc.SetRowAttribute(1, raEof);
  TEditorSelection sel = d.Select(smStream, 0, 2, 1, 2);
  EXPECT_EQ(SelectionText(sel, d.doc, d.view), "cdef");
  EXPECT_EQ(SelectionLength(sel, d.doc, d.view), 4);
}

TEST(EditorSelection, SelectionToTheRowAfterTheFinalLineEnd) {
  Doc d("ab\r\ncd\r\n");
  ASSERT_EQ(d.doc.Count(), 2);
  TEditorSelection sel = d.Select(smStream, 1, 0, 2, 0);
  EXPECT_EQ(SelectionText(sel, d.doc, d.view), "cd\r\n");
  EXPECT_EQ(SelectionLength(sel, d.doc, d.view), 4);
  auto rows = RowsWithoutSelection(sel, d.doc, d.view);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].Text, "");
  EXPECT_EQ(JoinRows(rows), "");
}

TEST(EditorSelection, BoxByteRangeOverTabsAndDoubleByteCharacters) {
  const TCellView v{4, 80, false, nullptr};
  struct Case {
    std::string text;
    std::int64_t s, e;
    std::int64_t first, last;
  };
  const Case cases[] = {
      {"abcdef", 1, 3, 1, 3},
      {"ab", 3, 5, 2, 2},  // the row is shorter than the box
      {"a\x82\xA0"
       "b",
       2, 4, 3, 4},  // あ at cells 1-2 starts left: not taken
      {"a\x82\xA0"
       "b",
       0, 2, 0, 3},           // あ's first cell is the last cell: taken whole
      {"a\tbc", 2, 5, 2, 3},  // the tab (cells 1-3) starts left: not taken
      {"a\tbc", 0, 2, 0, 2},  // the tab reaches past the right edge: taken
      {"\tx", 0, 1, 0, 1},
      {"x\x82", 0, 5, 0, 2},  // a lone lead byte at the end is one cell
  };
  for (const Case& c : cases) {
    TByteRange r = BoxByteRange(v, c.text, c.s, c.e);
    EXPECT_EQ(r.First, c.first) << c.text << " " << c.s << "-" << c.e;
    EXPECT_EQ(r.Last, c.last) << c.text << " " << c.s << "-" << c.e;
  }
}

TEST(EditorSelection, BoxCopiesOneLinePerRow) {
  Doc d("abcdef\r\nx\r\n\tyz\r\n\x82\xA0\x82\xA2q");
  TEditorSelection sel = d.Select(smBox, 0, 1, 3, 4);
  EXPECT_EQ(sel.Display, (TSelectionBounds{0, 3, 1, 4}));
  EXPECT_EQ(SelectionText(sel, d.doc, d.view), "bcd\r\n\r\n\r\n\x82\xA2\r\n");
  EXPECT_EQ(SelectionLength(sel, d.doc, d.view), 3 + 0 + 0 + 2 + 8);
  auto rows = RowsWithoutSelection(sel, d.doc, d.view);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].Text, "aef");
  EXPECT_EQ(rows[1].Text, "x");
  EXPECT_EQ(rows[2].Text, "\tyz");
  EXPECT_EQ(rows[3].Text, "\x82\xA0q");
  EXPECT_EQ(rows[3].InsertByte, 2);
  EXPECT_EQ(JoinRows(rows), "aef\r\nx\r\n\tyz\r\n\x82\xA0q");
}

TEST(EditorSelection, BoxKeepsTheCaretColumnBeyondTheText) {
  Doc d("ab\r\nabcdefgh");
  TEditorSelection sel = d.Select(smBox, 0, 6, 1, 3);
  EXPECT_EQ(sel.AnchorCol, 6);
  EXPECT_EQ(sel.Display, (TSelectionBounds{0, 1, 3, 6}));
  EXPECT_EQ(SelectionText(sel, d.doc, d.view), "\r\ndef\r\n");
}

TEST(EditorSelection, OffsetsCountLineEnds) {
  Doc d("ab\r\ncde\r\nf");
  EXPECT_EQ(OffsetFromRow(d.doc, 0, 0, 1), 1);
  EXPECT_EQ(OffsetFromRow(d.doc, 0, 1, 0), 4);
  EXPECT_EQ(OffsetFromRow(d.doc, 0, 2, 1), 10);
  EXPECT_EQ(OffsetFromRow(d.doc, 1, 2, 0), 5);
  EXPECT_EQ(CaretByte(d.view, "a\tb", 2), 1);  // inside the tab's fill: before the tab
  EXPECT_EQ(CaretByte(d.view, "a\tb", 4), 2);
  EXPECT_EQ(CaretByte(d.view, "a\tb", 9), 3);
}

}  // namespace
}  // namespace poro
