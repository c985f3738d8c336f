// The editor's settings objects: clamps, notifications, what a change recomputes, and the
// all-or-nothing copies of TEditorProp.
#include <gtest/gtest.h>

#include <stdexcept>

#include "editor/editor_prop.h"
#include "editor_test_util.h"

namespace poro::testing {
namespace {

// Each case writes one value through a setter and reads it back, so the stored numbers show the
// limits each setter keeps. Odd tab widths drop by one (5 gives 4, 7 gives 6), and the width stays
// between 2 and 8 (0 and 1 give 2, 100 gives 8). The gauge range tops out at 10, with 9 stored as
// 8. The left bar column lies between 1 and 8, and margins lie between 0 and 100.
TEST(EditorSettings, WritesAreClamped) {
  struct Case {
    const char* name;
    // Writes and then reads. The lambdas capture the shared settings objects by reference, so
    // cases on the same object follow one another, and each case writes before it reads.
    std::function<int(int)> write_read;
    int value, stored;
  };
  TEditorCaret caret;
  TEditorRuler ruler;
  TEditorLeftbar leftbar;
  TEditorMargin margin;
  TEditorImagebar imagebar;
  TEditorSpeed speed;
  const Case cases[] = {
      {"tab 5",
       [&](int v) {
         caret.SetTabSpaceCount(v);
         return caret.TabSpaceCount();
       },
       5, 4},
      {"tab 0",
       [&](int v) {
         caret.SetTabSpaceCount(v);
         return caret.TabSpaceCount();
       },
       0, 2},
      {"tab 1",
       [&](int v) {
         caret.SetTabSpaceCount(v);
         return caret.TabSpaceCount();
       },
       1, 2},
      {"tab 7",
       [&](int v) {
         caret.SetTabSpaceCount(v);
         return caret.TabSpaceCount();
       },
       7, 6},
      {"tab 100",
       [&](int v) {
         caret.SetTabSpaceCount(v);
         return caret.TabSpaceCount();
       },
       100, 8},
      {"gauge 9",
       [&](int v) {
         ruler.SetGaugeRange(v);
         return ruler.GaugeRange();
       },
       9, 8},
      {"gauge 12",
       [&](int v) {
         ruler.SetGaugeRange(v);
         return ruler.GaugeRange();
       },
       12, 10},
      {"column 0",
       [&](int v) {
         leftbar.SetColumn(v);
         return leftbar.Column();
       },
       0, 1},
      {"column 20",
       [&](int v) {
         leftbar.SetColumn(v);
         return leftbar.Column();
       },
       20, 8},
      {"bar margin 101",
       [&](int v) {
         leftbar.SetRightMargin(v);
         return leftbar.RightMargin();
       },
       101, 100},
      {"margin -5",
       [&](int v) {
         margin.SetLeft(v);
         return margin.Left();
       },
       -5, 0},
      {"margin 500",
       [&](int v) {
         margin.SetLeft(v);
         return margin.Left();
       },
       500, 100},
      {"image -1",
       [&](int v) {
         imagebar.SetDigitWidth(v);
         return imagebar.DigitWidth();
       },
       -1, 0},
      {"speed 9",
       [&](int v) {
         speed.SetCaretVerticalAc(v);
         return speed.CaretVerticalAc();
       },
       9, 4},
      {"speed 0",
       [&](int v) {
         speed.SetPageVerticalRange(v);
         return speed.PageVerticalRange();
       },
       0, 1},
  };
  // The case name goes into the failure message, so a wrong stored value names its case.
  for (const Case& c : cases)
    EXPECT_EQ(c.write_read(c.value), c.stored) << c.name;
}

TEST(EditorSettings, NotifyOnlyOnChangeAndOnceForAssign) {
  int changes = 0;
  TEditorMarks marks;
  marks.OnChange = [&](TPersistent*) { ++changes; };
  marks.RetMark().SetVisible(true);
  // Writing the value already held is not a change, so the count stays at one.
  marks.RetMark().SetVisible(true);
  EXPECT_EQ(changes, 1);
  TEditorMarks other;
  other.EofMark().SetVisible(true);
  other.Underline().SetColor(clRed);
  changes = 0;
  // Assign copies every mark from other, RetMark's false included, yet fires OnChange only once
  // for all of them.
  marks.Assign(other);
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(marks.EofMark().Visible());
  EXPECT_FALSE(marks.RetMark().Visible());
  EXPECT_EQ(marks.Underline().Color(), clRed);

  // The listener is set and the count reset after Construct, so only the two changes below are
  // counted.
  TEditorViewInfo view;
  view.Construct();
  changes = 0;
  view.OnChange = [&](TPersistent*) { ++changes; };
  // Only the first character of the string is kept as the quotation.
  view.SetQuotation("'ab");
  EXPECT_EQ(view.Quotation(), "'");
  view.Colors().Str().SetColor(clRed);  // a change of the fountain reaches the view
  EXPECT_EQ(changes, 2);
}

TEST(EditorSettings, ViewChangedRecomputesWhatChanged) {
  EditorFixture f;
  f.SetText("abc\r\ndef");
  // 16 is the fake host's font height. A visible underline adds one pixel of underline space to
  // every row, giving 17.
  EXPECT_EQ(f.editor.RowHeight(), 16);
  f.editor.Marks().Underline().SetVisible(true);
  EXPECT_EQ(f.editor.RowHeight(), 17);
  EXPECT_EQ(f.editor.Margin().UnderlineSpace, 1);
  // A silent setting: no repaint.
  f.host.Log.clear();
  // AutoIndent is a plain field, so writing it triggers no notification and the host log stays
  // empty.
  f.editor.Caret().AutoIndent = false;
  EXPECT_TRUE(f.host.Log.empty());
  // The caret style recreates the caret: a flat bar under the cell.
  f.editor.Caret().SetStyle(csBrief);
  // The brief caret is 2 pixels high and one 8-pixel cell wide. Its top is the text top (2) plus
  // the 16-pixel cell, less its own height. Creating it repaints the whole window first.
  EXPECT_EQ(f.host.CaretH, 2);
  EXPECT_EQ(f.host.CaretW, 8);
  EXPECT_EQ(f.host.CaretY, 2 + 16 - 2);
  EXPECT_EQ(f.host.Log.front(), "all");
  // Margins move the text.
  f.editor.Margin().SetLeft(40);
  // 52 is the new left margin of 40 plus the 12-pixel image bar. Hiding the bar leaves only the
  // margin.
  EXPECT_EQ(f.editor.TextLeft(), 52);
  f.editor.Imagebar().SetVisible(false);
  EXPECT_EQ(f.editor.TextLeft(), 40);
  // A font change takes the host's metrics again.
  f.host.Metrics.AveCharWidth = 10;
  // A font size change makes the editor ask the host for metrics again, so the new average width
  // of 10 becomes the cell width. A character margin of 2 then widens it to 12.
  f.editor.Font().SetSize(20);
  EXPECT_EQ(f.editor.CharWidth(), 10);
  f.editor.Margin().SetCharacter(2);
  EXPECT_EQ(f.editor.CharWidth(), 12);
  EXPECT_EQ(f.editor.UndoListMax(), 64);
  // A write of 10 leaves the limit at 64.
  f.editor.SetUndoListMax(10);
  EXPECT_EQ(f.editor.UndoListMax(), 64);
}

TEST(EditorProp, CopiesIntoAnEditorAndBack) {
  auto prop = MakeComponent<TEditorProp>();
  EXPECT_EQ(prop->Color, clWindow);
  EXPECT_EQ(prop->Font().Color(), clWindowText);
  EXPECT_EQ(prop->Font().Name(), "FixedSys");
  prop->Color = clYellow;
  prop->Caret().SetTabSpaceCount(4);
  prop->Marks().EofMark().SetVisible(true);
  // The word is added in lower case and found below as BEGIN, because the word list matches
  // without regard to case.
  prop->ReserveWordList().Add("begin");
  prop->View().SetCommenter(";");
  prop->ScrollBars = ssVertical;
  prop->WordWrap = true;
  prop->WrapOption().SetWrapByte(30);

  EditorFixture f;
  f.SetText(std::string(100, 'a'));
  int folds = 0;
  f.editor.OnChange = [&](TEditor&) {};
  f.host.Log.clear();
  const std::int64_t parsed_before = f.editor.List().ParsedRowsTotal();
  (void)parsed_before;
  // With wrapping at 30, the 100-character row folds into rows of 30, 30, 30 and 10, which makes
  // four rows.
  prop->AssignTo(f.editor);
  (void)folds;
  EXPECT_EQ(f.editor.Color(), clYellow);
  EXPECT_EQ(f.editor.Caret().TabSpaceCount(), 4);
  EXPECT_TRUE(f.editor.Marks().EofMark().Visible());
  EXPECT_TRUE(f.editor.ReserveWordList().Contains("BEGIN"));
  EXPECT_EQ(f.editor.View().Commenter(), ";");
  EXPECT_EQ(f.editor.ScrollBars(), ssVertical);
  EXPECT_TRUE(f.editor.WordWrap());
  EXPECT_EQ(f.editor.RowCount(), 4);  // 100 cells folded at 30

  auto back = MakeComponent<TEditorProp>();
  // Assign reads the editor's settings back into a fresh prop.
  back->Assign(f.editor);
  EXPECT_EQ(back->Color, clYellow);
  EXPECT_EQ(back->Caret().TabSpaceCount(), 4);
  EXPECT_TRUE(back->WordWrap);
  EXPECT_EQ(back->WrapOption().WrapByte(), 30);
  EXPECT_EQ(back->View().Commenter(), ";");

  auto copy = MakeComponent<TEditorProp>();
  copy->FileExtList().Add(".txt");
  // AssignTo between props replaces the target's file extension list, so copy no longer has .txt.
  back->AssignTo(*copy);
  EXPECT_EQ(copy->Color, clYellow);
  EXPECT_FALSE(copy->HasFileExt(".txt"));
}

TEST(EditorProp, AFailedCopyLeavesTheEditorAsItWasAndReportsTheError) {
  auto prop = MakeComponent<TEditorProp>();
  prop->Color = clYellow;
  prop->Caret().SetTabSpaceCount(2);
  prop->View().SetCommenter("#");
  prop->WordWrap = true;

  EditorFixture f;
  f.SetText("abc");
  f.editor.Caret().SetTabSpaceCount(6);
  // The editor's fountain refuses the first change it hears of: the copy of View fails after
  // Color and Caret were copied.
  bool fail = true;
  // The listener throws only on its first call and then clears the flag, so it refuses just that
  // one change.
  f.editor.View().Fountain().NotifyEventList().Add([&](TPersistent*) {
    if (fail) {
      fail = false;
      throw std::runtime_error("refused");
    }
  });
  EXPECT_THROW(prop->AssignTo(f.editor), std::runtime_error);
  // Color and the tab width were copied before the failure, yet both hold the editor's own values
  // again. The copy is undone as a whole, and the exception still reaches the caller.
  EXPECT_EQ(f.editor.Color(), clWhite);
  EXPECT_EQ(f.editor.Caret().TabSpaceCount(), 6);
  EXPECT_EQ(f.editor.View().Commenter(), "");
  EXPECT_FALSE(f.editor.WordWrap());
}

}  // namespace
}  // namespace poro::testing
