// Dragging a stream selection to move or copy it, and text dropped on the editor: from its own
// drag, from other programs, on a read-only editor, and the drop caret that comes back.
#include <gtest/gtest.h>

#include <functional>

#include "editor_test_util.h"

namespace poro::testing {
namespace {

// The pixel inside cell (row, col) with the default geometry (text at 31, 2; cells 8 x 16).
int X(std::int64_t col) {
  return static_cast<int>(31 + col * 8 + 1);
}
int Y(std::int64_t row) {
  return static_cast<int>(2 + row * 16 + 1);
}
// A cell boundary (for drops, which take the nearest boundary).
int XB(std::int64_t col) {
  return static_cast<int>(31 + col * 8);
}

void Select(TEditor& e, std::int64_t r0, std::int64_t c0, std::int64_t r1, std::int64_t c1) {
  e.ClearSelection();
  e.SetRowCol(r0, c0);
  e.StartSelection();
  e.SetRowCol(r1, c1);
  e.ExtendSelection();
}

std::string Text(TEditor& e) {
  return e.Lines().GetTextStr();
}

TEST(EditorDrag, MoveSelectionToTargetsBeforeAfterAndPastTheRowEnd) {
  struct Case {
    const char* what;
    std::int64_t r0, c0, r1, c1;  // selection
    std::int64_t tr, tc;          // target
    std::string after;
    std::int64_t row, col;  // caret after the moved text
  };
  const Case cases[] = {
      {"after, same row", 0, 0, 0, 3, 0, 7, " defabc\r\nghi\r\n", 0, 7},
      {"before, same row", 0, 4, 0, 7, 0, 0, "defabc \r\nghi\r\n", 0, 3},
      {"to the next row", 0, 0, 0, 4, 1, 3, "def\r\nghiabc \r\n", 1, 7},
      {"up across rows", 1, 0, 1, 3, 0, 3, "abcghi def\r\n\r\n", 0, 6},
      {"past the row's end", 0, 0, 0, 3, 1, 6, " def\r\nghi   abc\r\n", 1, 9},
      {"a line end with it", 0, 4, 1, 0, 1, 3, "abc ghidef\r\n\r\n", 1, 0},
      {"onto the empty last row", 0, 0, 0, 3, 2, 0, " def\r\nghi\r\nabc", 2, 3},
  };
  for (const Case& c : cases) {
    EditorFixture f;
    f.SetText("abc def\r\nghi\r\n");
    Select(f.editor, c.r0, c.c0, c.r1, c.c1);
    f.editor.MoveSelectionTo(c.tr, c.tc);
    EXPECT_EQ(Text(f.editor), c.after) << c.what;
    EXPECT_EQ(f.editor.Row(), c.row) << c.what;
    EXPECT_EQ(f.editor.Col(), c.col) << c.what;
    EXPECT_FALSE(f.editor.Selected()) << c.what;
    // One undo step gives the text back.
    f.editor.Undo();
    EXPECT_EQ(Text(f.editor), "abc def\r\nghi\r\n") << c.what;
  }
}

TEST(EditorDrag, OntoItselfOrWithoutADraggableSelectionOnlyClears) {
  EditorFixture f;
  f.SetText("abc def\r\n");
  Select(f.editor, 0, 0, 0, 3);
  f.editor.MoveSelectionTo(0, 1);
  EXPECT_EQ(Text(f.editor), "abc def\r\n");
  EXPECT_FALSE(f.editor.Selected());
  // A box selection is not dragged; neither is a read-only editor's.
  f.editor.SetSelectionMode(smBox);
  Select(f.editor, 0, 0, 0, 3);
  f.editor.MoveSelectionTo(0, 6);
  EXPECT_EQ(Text(f.editor), "abc def\r\n");
  f.editor.SetSelectionMode(smStream);
  Select(f.editor, 0, 0, 0, 3);
  f.editor.SetReadOnly(true);
  f.editor.CopySelectionTo(0, 6);
  EXPECT_EQ(Text(f.editor), "abc def\r\n");
}

TEST(EditorDrag, TheEditorsOwnDragMovesCopiesAndCancels) {
  struct Case {
    const char* what;
    bool ctrl;    // held at the release
    bool escape;  // pressed while dragging
    std::string after;
    int cursor_while;  // the cursor kind while dragging
  };
  const Case cases[] = {
      {"move", false, false, " defabc\r\n", 4},
      {"copy with Ctrl", true, false, "abc defabc\r\n", 5},
      {"Escape cancels", false, true, "abc def\r\n", 4},
  };
  for (const Case& c : cases) {
    EditorFixture f;
    f.SetText("abc def\r\n");
    Select(f.editor, 0, 0, 0, 3);
    f.editor.MouseDown(TMouseButton::Left, false, false, X(1), Y(0));
    EXPECT_EQ(f.editor.DragState(), TEditor::TDragState::Armed) << c.what;
    // Less than half a character: still armed.
    f.editor.MouseMove(false, false, X(1) + 2, Y(0));
    EXPECT_EQ(f.editor.DragState(), TEditor::TDragState::Armed) << c.what;
    f.editor.MouseMove(false, false, X(7), Y(0));
    EXPECT_EQ(f.editor.DragState(), TEditor::TDragState::Dragging) << c.what;
    EXPECT_EQ(f.editor.CursorKind(), 4) << c.what;
    if (c.ctrl) f.editor.KeyDown(VK_CONTROL, ssCtrl);
    EXPECT_EQ(f.editor.CursorKind(), c.cursor_while) << c.what;
    // Typing does nothing meanwhile.
    f.editor.KeyPress('z');
    if (c.escape) f.editor.KeyDown(VK_ESCAPE, 0);
    f.editor.MouseUp(TMouseButton::Left, false, c.ctrl, X(7), Y(0));
    EXPECT_EQ(Text(f.editor), c.after) << c.what;
    EXPECT_EQ(f.editor.DragState(), TEditor::TDragState::None) << c.what;
    EXPECT_FALSE(f.editor.Selected()) << c.what;
  }
}

TEST(EditorDrag, AClickInsideTheSelectionWithoutMovingClearsIt) {
  EditorFixture f;
  f.SetText("abc def\r\n");
  Select(f.editor, 0, 0, 0, 5);
  f.editor.MouseDown(TMouseButton::Left, false, false, X(2), Y(0));
  f.editor.MouseUp(TMouseButton::Left, false, false, X(2), Y(0));
  EXPECT_FALSE(f.editor.Selected());
  EXPECT_EQ(f.editor.Col(), 2);
  EXPECT_EQ(Text(f.editor), "abc def\r\n");
}

// A window whose drag is scripted: `during` runs inside the drag, as drops do.
class DragHost : public FakeHost {
 public:
  std::function<void(const std::string&)> during;
  int drags = 0;
  bool StartDrag(const std::string& text) override {
    ++drags;
    if (during) during(text);
    return true;
  }
};

struct ManualFixture {
  TEditor editor;
  DragHost host;
  ManualFixture() {
    editor.Caret().SelDragMode = dmManual;
    editor.SetHost(&host);
  }
  ~ManualFixture() { editor.SetHost(nullptr); }
};

TEST(EditorDrag, TheWindowsDragDropsHereOrElsewhere) {
  // Dropped on itself further right: moved. Dropped in another program: nothing changes and
  // the caret goes back to where it was before the press.
  for (bool here : {true, false}) {
    ManualFixture f;
    f.editor.Lines().SetTextStr("abc def\r\n");
    Select(f.editor, 0, 0, 0, 3);
    f.editor.SetRowCol(0, 3);  // the caret at the selection's end, as the mouse left it
    std::string dragged;
    f.host.during = [&](const std::string& text) {
      dragged = text;
      if (here) {
        f.editor.DragEnter(true, XB(7), Y(0));
        f.editor.DropText(text, true, XB(7), Y(0), false);
      }
    };
    f.editor.MouseDown(TMouseButton::Left, false, false, X(1), Y(0));
    f.editor.MouseMove(false, false, X(5), Y(0));
    EXPECT_EQ(f.host.drags, 1);
    EXPECT_EQ(dragged, "abc");
    if (here) {
      EXPECT_EQ(Text(f.editor), " defabc\r\n");
    } else {
      EXPECT_EQ(Text(f.editor), "abc def\r\n");
      EXPECT_TRUE(f.editor.Selected());
      EXPECT_EQ(f.editor.Col(), 3);
    }
    f.editor.MouseUp(TMouseButton::Left, false, false, X(5), Y(0));
  }
}

TEST(EditorDrag, ForeignTextDropsAtThePointerAndNotOnAReadOnlyEditor) {
  EditorFixture f;
  f.SetText("abc def\r\n");
  f.editor.DropText("XY", false, XB(4), Y(0), false);
  EXPECT_EQ(Text(f.editor), "abc XYdef\r\n");
  EXPECT_EQ(f.editor.Col(), 6);
  // Inside a selection foreign text replaces nothing: it goes in at the pointer.
  Select(f.editor, 0, 0, 0, 3);
  f.editor.DropText("Q", false, XB(1), Y(0), false);
  EXPECT_EQ(Text(f.editor), "aQbc XYdef\r\n");
  f.editor.SetReadOnly(true);
  EXPECT_FALSE(f.editor.AcceptsDrop());
  f.editor.DropText("no", false, XB(0), Y(0), false);
  EXPECT_EQ(Text(f.editor), "aQbc XYdef\r\n");
}

TEST(EditorDrag, TheDropCaretFollowsWithoutTheFocusAndComesBackOnLeave) {
  EditorFixture f;
  f.SetText("abc def\r\nghi\r\n");
  f.editor.SetRowCol(1, 2);
  f.host.HasFocus = false;
  f.editor.FocusOut();
  f.editor.DragEnter(false, XB(5), Y(0));
  EXPECT_TRUE(f.editor.DropCaretActive());
  EXPECT_TRUE(f.host.CaretShown);
  EXPECT_EQ(f.host.CaretX, XB(5));
  EXPECT_FALSE(f.host.HasFocus);  // the focus stays where it was
  f.editor.DragOver(XB(2), Y(1));
  EXPECT_EQ(f.editor.Row(), 1);
  EXPECT_EQ(f.editor.Col(), 2);
  f.editor.DragOver(XB(6), Y(0));
  f.editor.DragLeave();
  EXPECT_FALSE(f.editor.DropCaretActive());
  EXPECT_FALSE(f.host.CaretShown);
  EXPECT_EQ(f.editor.Row(), 1);
  EXPECT_EQ(f.editor.Col(), 2);
}

}  // namespace
}  // namespace poro::testing
