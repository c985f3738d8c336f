// Key macros on an editor without a window: typing, Shift+arrows and input-method characters
// recorded through the editor's key events and replayed through its key entry points.
#include "workspace/editor_key_macro.h"

#include <gtest/gtest.h>

#include "editor/editor.h"

namespace poro {
namespace {

// An editor without a window.
struct EditorFixture {
  TEditor editor;
  void SetText(std::string_view text) { editor.Lines().SetTextStr(text); }
};


TEST(EditorKeyMacro, RecordedTypingReplaysIntoTheFocusedEditor) {
  EditorFixture one, two;
  one.SetText("");
  two.SetText("xyz");
  TEditorMacroControl c1(one.editor), c2(two.editor);
  TKeyMacro macro;
  macro.SetControl(&c1);
  macro.StartRecording();
  one.editor.KeyDown('A', 0);
  one.editor.KeyPress('a', 0);
  one.editor.KeyDown('M', ssCtrl);  // the macro's own key is never recorded
  one.editor.CommitText(U"日");     // the host records commits itself
  macro.RecordImeChar(0x93FA, 0);
  one.editor.KeyDown(VK_HOME, 0);
  one.editor.KeyDown(VK_RIGHT, ssShift);
  macro.StopRecording();
  EXPECT_EQ(one.editor.Lines().GetTextStr(), "a\x93\xfa");
  ASSERT_EQ(macro.Records().size(), 5u);
  EXPECT_EQ(macro.Records()[0].Message, kCnKeyDown);
  EXPECT_EQ(macro.Records()[1].Message, kCnChar);
  EXPECT_EQ(macro.Records()[2].Message, kWmImeChar);

  // Replay into the other editor at its end: Shift+Right extends a selection there as well.
  two.editor.SetCol(3);
  macro.SetControl(&c2);
  macro.Play();
  EXPECT_EQ(two.editor.Lines().GetTextStr(), "xyza\x93\xfa");
  EXPECT_EQ(two.editor.SelText(), "x");
  // The editors' key events are free again after the recording.
  EXPECT_FALSE(one.editor.OnKeyDown);
  EXPECT_FALSE(one.editor.OnKeyPress);
}

}  // namespace
}  // namespace poro
