// Undo and redo: list limits, restored text and caret, marks and failed changes.
#include "text/editor_undo_obj.h"

#include <gtest/gtest.h>

#include "doc_fixture.h"

namespace poro {
namespace {

using testing::DocFixture;

TEST(Undo, ListMaxHasAFloorAndDropsTheOldest) {
  DocFixture f;
  // Asking for a limit of 10 still leaves 64, so 64 is the floor.
  f.doc.UndoObj().SetUndoListMax(10);
  EXPECT_EQ(f.doc.UndoObj().UndoListMax(), 64);
  // This insertion plus the 64 replacements make 65 steps, one more than the list holds.
  f.doc.ReplaceRows(0, 0, "x");
  for (int i = 0; i < 64; ++i)
    f.doc.ReplaceRows(0, 1, std::string(static_cast<size_t>(i + 2), 'x'));
  EXPECT_EQ(f.doc.UndoObj().UndoList().size(), 64u);
  while (f.doc.UndoObj().CanUndo())
    f.doc.Undo();
  EXPECT_EQ(f.Text(), "x");  // the very first step was dropped
}

TEST(Undo, StepsRestoreTextAndCaret) {
  DocFixture f;
  f.doc.ReplaceRows(0, 0, "line\r\n");
  for (int i = 0; i < 3; ++i) {
    // The caret is moved before each edit, so each step records a different column: 4, 5, 6.
    f.view.col = 4 + i;
    std::string row(f.doc.GetView(0));
    row += static_cast<char>('a' + i);
    f.doc.ReplaceRows(0, 1, row + "\r\n");
  }
  EXPECT_EQ(f.Text(), "lineabc\r\n");
  f.view.col = 7;
  f.doc.Undo();
  EXPECT_EQ(f.Text(), "lineab\r\n");
  // The caret returns to the column it had when the undone edit was made, 4 + 2 for the third
  // append.
  EXPECT_EQ(f.view.col, 6);
  f.doc.Undo();
  EXPECT_EQ(f.view.col, 5);
  // Redo reapplies only the last undone step, the second append.
  f.doc.Redo();
  EXPECT_EQ(f.Text(), "lineab\r\n");
  EXPECT_TRUE(f.doc.UndoObj().CanRedo());
  f.doc.ReplaceRows(0, 1, "new\r\n");  // a new edit ends the redo chain
  EXPECT_FALSE(f.doc.UndoObj().CanRedo());
}

TEST(Undo, UndoOfAnInsertionDeletesExactlyItsRowsAndKeepsMarks) {
  DocFixture f;
  f.doc.ReplaceRows(0, 0, "a\r\nb\r\n");
  f.doc.ReplaceRows(1, 0, "x\r\ny\r\n");
  // Row 2 is "y", one of the inserted rows; after the undo the mark shows on row 1.
  f.doc.SetRowMarks(2, 1);
  f.doc.IncludeMarks(1);
  f.doc.Undo();
  EXPECT_EQ(f.Text(), "a\r\nb\r\n");
  EXPECT_EQ(f.doc.GetRowMarks(1), 1);
}

TEST(Undo, DeletingTheLastLineWithoutBreakComesBackAsEof) {
  DocFixture f;
  f.doc.ReplaceRows(0, 0, "a\r\nb");
  // "b" has no line break, so deleting it leaves only "a" with its break.
  f.doc.ReplaceRows(1, 1, "");
  EXPECT_EQ(f.Attrs(), "C");
  f.doc.Undo();
  EXPECT_EQ(f.Attrs(), "CE");
  EXPECT_EQ(f.Text(), "a\r\nb");
}

TEST(Undo, RecordsKeepOnlyTheChangedMiddle) {
  DocFixture f;
  const std::string big(1 << 20, 'q');
  f.doc.ReplaceRows(0, 0, big);
  // Clearing drops the 1 MiB insertion so that only the 20 small edits count in TextBytes.
  f.doc.UndoObj().Clear();
  for (int i = 0; i < 20; ++i) {
    std::string row(f.doc.GetView(0));
    row.insert(row.size() / 2, "Z");
    f.doc.ReplaceRows(0, 1, row);
  }
  EXPECT_LT(f.doc.UndoObj().TextBytes(), 4096u);
  while (f.doc.UndoObj().CanUndo())
    f.doc.Undo();
  EXPECT_EQ(f.Text(), big);
  while (f.doc.UndoObj().CanRedo())
    f.doc.Redo();
  EXPECT_EQ(f.Text().size(), big.size() + 20);
}

// A view that throws while being notified stands for any change that fails half-way.
TEST(Undo, AFailedChangeLeavesBothListsAlone) {
  struct ThrowingView : testing::FakeView {
    bool arm = false;
    void InvalidateRow(std::int64_t) override {
      if (arm) throw std::runtime_error("boom");
    }
  };
  TEditorScreenStrings doc;
  ThrowingView v;
  v.doc = &doc;
  doc.AddEditor(&v);
  doc.ReplaceRows(0, 0, "a\r\nb\r\n");
  doc.ReplaceRows(0, 1, "A\r\n");
  // After this undo the redo list is not empty, so a failed change must leave both lists
  // unchanged.
  doc.Undo();
  const auto undo = doc.UndoObj().UndoList().size();
  const auto redo = doc.UndoObj().RedoList().size();
  // From here the view throws while the next change notifies it.
  v.arm = true;
  EXPECT_THROW(doc.ReplaceRows(1, 1, "B\r\n"), std::runtime_error);
  EXPECT_EQ(doc.UndoObj().UndoList().size(), undo);
  EXPECT_EQ(doc.UndoObj().RedoList().size(), redo);
  EXPECT_EQ(doc.UpdateCount(), 0);  // the bracket closed
  doc.RemoveEditor(&v);
}

}  // namespace
}  // namespace poro
