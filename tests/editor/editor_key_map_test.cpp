// The editor's key map: the keys it handles, under which modifiers, and that no other key
// reaches a command.
#include "editor/editor_key_map.h"

#include <gtest/gtest.h>

namespace poro {
namespace {

using enum TEditorCommand;
// Short aliases that keep the table rows on one line.
constexpr auto kDown = TEditorKeyMessage::KeyDown;
constexpr auto kChar = TEditorKeyMessage::Char;

// One row: the message kind, the key or character code, the modifiers held, and the command the
// map must return.
struct KeyCase {
  TEditorKeyMessage message;
  TKeyCode code;
  TShiftState shift;
  TEditorCommand command;
};

// Shift never changes a movement command here, while Ctrl turns Left into WordLeft and Up into
// ScrollUp but leaves PageUp as it is. Character codes 0xA0 to 0xDF and 0xFD to 0xFF type
// directly, while 0x81 to 0x9F and 0xE0 to 0xFC start a double-byte pair.
TEST(EditorKeyMap, HandledKeys) {
  const KeyCase cases[] = {
      {kDown, VK_LEFT, 0, ecLeft},
      {kDown, VK_LEFT, ssShift, ecLeft},
      {kDown, VK_LEFT, ssCtrl, ecWordLeft},
      {kDown, VK_LEFT, ssCtrl | ssShift, ecWordLeft},
      {kDown, VK_RIGHT, 0, ecRight},
      {kDown, VK_RIGHT, ssCtrl, ecWordRight},
      {kDown, VK_UP, 0, ecUp},
      {kDown, VK_UP, ssCtrl, ecScrollUp},
      {kDown, VK_DOWN, ssShift, ecDown},
      {kDown, VK_DOWN, ssCtrl, ecScrollDown},
      {kDown, VK_HOME, 0, ecHome},
      {kDown, VK_HOME, ssCtrl | ssShift, ecTextStart},
      {kDown, VK_END, 0, ecEnd},
      {kDown, VK_END, ssCtrl, ecTextEnd},
      {kDown, VK_PRIOR, 0, ecPageUp},
      {kDown, VK_PRIOR, ssCtrl, ecPageUp},
      {kDown, VK_NEXT, ssShift, ecPageDown},
      {kDown, VK_DELETE, 0, ecDelete},
      {kChar, 8, 0, ecBackSpace},
      {kChar, 8, ssCtrl, ecBackSpace},  // Ctrl+H
      {kChar, 9, 0, ecTab},
      {kChar, 13, 0, ecNewLine},
      {kChar, 13, ssCtrl, ecNewLine},  // Ctrl+M
      {kChar, 13, ssShift, ecNewLineAbove},
      {kChar, ' ', 0, ecTypeChar},
      {kChar, '~', ssShift, ecTypeChar},
      {kChar, 0xA0, 0, ecTypeChar},
      {kChar, 0xB1, 0, ecTypeChar},  // half-width katakana
      {kChar, 0xDF, 0, ecTypeChar},
      {kChar, 0xFD, 0, ecTypeChar},
      {kChar, 0xFF, 0, ecTypeChar},
      {kChar, 0x81, 0, ecLeadByte},
      {kChar, 0x9F, 0, ecLeadByte},
      {kChar, 0xE0, 0, ecLeadByte},
      {kChar, 0xFC, 0, ecLeadByte},
      {kDown, 'Z', ssCtrl, ecUndo},
      {kDown, 'A', ssCtrl, ecRedo},
      {kDown, 'X', ssCtrl, ecCut},
      {kDown, 'C', ssCtrl, ecCopy},
      {kDown, 'V', ssCtrl, ecPaste},
      {kDown, 'B', ssCtrl, ecBoxPaste},
      {kDown, 'K', ssCtrl, ecBoxMode},
      {kDown, '0', ssCtrl, ecMarkJump},
      {kDown, '9', ssCtrl, ecMarkJump},
      {kDown, '0', ssCtrl | ssShift, ecMarkSet},
      {kDown, '9', ssCtrl | ssShift, ecMarkSet},
  };
  // A failing row is printed as the message number, code and modifiers, since the table has no
  // names.
  for (const KeyCase& c : cases) {
    EXPECT_EQ(FindEditorCommand(c.message, c.code, c.shift), c.command)
        << static_cast<int>(c.message) << " " << c.code << " " << int(c.shift);
  }
}

// Anything with Alt returns ecNone, and so does Ctrl+Shift+Z even though Ctrl+Z is undo.
TEST(EditorKeyMap, EveryOtherKeyDoesNothing) {
  const KeyCase cases[] = {
      {kDown, VK_INSERT, 0, ecNone},
      {kDown, VK_ESCAPE, 0, ecNone},
      {kDown, VK_F1, 0, ecNone},
      {kDown, VK_RETURN, 0, ecNone},  // Enter types through its character
      {kDown, VK_BACK, 0, ecNone},
      {kDown, 'A', 0, ecNone},
      {kDown, 'Z', ssCtrl | ssShift, ecNone},
      {kDown, 'Q', ssCtrl, ecNone},
      {kDown, '1', ssCtrl | ssAlt, ecNone},
      {kDown, VK_LEFT, ssAlt, ecNone},  // a system key
      {kDown, VK_DELETE, ssAlt, ecNone},
      {kChar, 9, ssShift, ecNone},  // Shift+Tab
      {kChar, 9, ssCtrl, ecNone},
      {kChar, 10, ssCtrl, ecNone},  // Ctrl+Enter
      {kChar, 27, 0, ecNone},       // Escape
      {kChar, 1, ssCtrl, ecNone},   // Ctrl+A
      {kChar, 26, ssCtrl, ecNone},  // Ctrl+Z
      {kChar, 0x7F, ssCtrl, ecNone},
      {kChar, 0x80, 0, ecNone},
      {kChar, 0x1F, 0, ecNone},
      {kChar, 0x8140, 0, ecNone},  // a double-byte code comes as two character messages
  };
  for (const KeyCase& c : cases) {
    EXPECT_EQ(FindEditorCommand(c.message, c.code, c.shift), c.command)
        << static_cast<int>(c.message) << " " << c.code << " " << int(c.shift);
  }
}

// A binding matches when it is a character binding, the code lies in its First to Last range, and
// the modifiers masked by Mask equal State. Only no modifier, Shift and Ctrl are tried.
TEST(EditorKeyMap, EveryCharacterCodeIsCoveredOnce) {
  // Each single-byte character code maps to at most one binding, whatever the modifiers.
  for (TShiftState shift : {TShiftState{0}, TShiftState{ssShift}, TShiftState{ssCtrl}}) {
    for (TKeyCode code = 0; code < 256; ++code) {
      int matches = 0;
      for (const TEditorKeyBinding& b : EditorKeyMap()) {
        if (b.Message == kChar && code >= b.First && code <= b.Last && (shift & b.Mask) == b.State)
          ++matches;
      }
      EXPECT_LE(matches, 1) << code;
    }
  }
  // Movement commands count as caret moves; editing commands and ecNone do not.
  EXPECT_TRUE(IsCaretMove(ecLeft));
  EXPECT_TRUE(IsCaretMove(ecTextEnd));
  EXPECT_FALSE(IsCaretMove(ecDelete));
  EXPECT_FALSE(IsCaretMove(ecNone));
  // Undo, box mode and mark jumps are menu shortcuts; typing a character is not.
  EXPECT_TRUE(IsMenuShortcut(ecUndo));
  EXPECT_TRUE(IsMenuShortcut(ecBoxMode));
  EXPECT_TRUE(IsMenuShortcut(ecMarkJump));
  EXPECT_FALSE(IsMenuShortcut(ecTypeChar));
}

}  // namespace
}  // namespace poro
