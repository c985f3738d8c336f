// The editor's key map: movement and Delete on key-down, typing keys on character messages.
#include "editor/editor_key_map.h"

namespace poro {
namespace {

using enum TEditorCommand;
constexpr TEditorKeyMessage kDown = TEditorKeyMessage::KeyDown;
constexpr TEditorKeyMessage kChar = TEditorKeyMessage::Char;

// A key-down with Alt held is a system key, which the editor leaves to the window; so every
// key-down row tests Alt. Shift is not tested on movement: it extends the selection.
constexpr TEditorKeyBinding kKeyMap[] = {
    {kDown, VK_LEFT, VK_LEFT, ssCtrl | ssAlt, 0, ecLeft},
    {kDown, VK_LEFT, VK_LEFT, ssCtrl | ssAlt, ssCtrl, ecWordLeft},
    {kDown, VK_RIGHT, VK_RIGHT, ssCtrl | ssAlt, 0, ecRight},
    {kDown, VK_RIGHT, VK_RIGHT, ssCtrl | ssAlt, ssCtrl, ecWordRight},
    {kDown, VK_UP, VK_UP, ssCtrl | ssAlt, 0, ecUp},
    {kDown, VK_UP, VK_UP, ssCtrl | ssAlt, ssCtrl, ecScrollUp},
    {kDown, VK_DOWN, VK_DOWN, ssCtrl | ssAlt, 0, ecDown},
    {kDown, VK_DOWN, VK_DOWN, ssCtrl | ssAlt, ssCtrl, ecScrollDown},
    {kDown, VK_HOME, VK_HOME, ssCtrl | ssAlt, 0, ecHome},
    {kDown, VK_HOME, VK_HOME, ssCtrl | ssAlt, ssCtrl, ecTextStart},
    {kDown, VK_END, VK_END, ssCtrl | ssAlt, 0, ecEnd},
    {kDown, VK_END, VK_END, ssCtrl | ssAlt, ssCtrl, ecTextEnd},
    // PageUp and PageDown move the same with or without Ctrl.
    {kDown, VK_PRIOR, VK_PRIOR, ssAlt, 0, ecPageUp},
    {kDown, VK_NEXT, VK_NEXT, ssAlt, 0, ecPageDown},
    {kDown, VK_DELETE, VK_DELETE, ssAlt, 0, ecDelete},
    // The popup menu's shortcuts, the row marks' digits among them.
    {kDown, 'Z', 'Z', ssCtrl | ssAlt | ssShift, ssCtrl, ecUndo},
    {kDown, 'A', 'A', ssCtrl | ssAlt | ssShift, ssCtrl, ecRedo},
    {kDown, 'X', 'X', ssCtrl | ssAlt | ssShift, ssCtrl, ecCut},
    {kDown, 'C', 'C', ssCtrl | ssAlt | ssShift, ssCtrl, ecCopy},
    {kDown, 'V', 'V', ssCtrl | ssAlt | ssShift, ssCtrl, ecPaste},
    {kDown, 'B', 'B', ssCtrl | ssAlt | ssShift, ssCtrl, ecBoxPaste},
    {kDown, 'K', 'K', ssCtrl | ssAlt | ssShift, ssCtrl, ecBoxMode},
    {kDown, '0', '9', ssCtrl | ssAlt | ssShift, ssCtrl | ssShift, ecMarkSet},
    {kDown, '0', '9', ssCtrl | ssAlt | ssShift, ssCtrl, ecMarkJump},
    // Character 8 also comes from Ctrl+H, 13 from Ctrl+M, as on the system's keyboards.
    {kChar, 8, 8, 0, 0, ecBackSpace},
    {kChar, 9, 9, ssShift | ssCtrl, 0, ecTab},
    {kChar, 13, 13, ssShift, 0, ecNewLine},
    {kChar, 13, 13, ssShift, ssShift, ecNewLineAbove},
    {kChar, 0x20, 0x7E, 0, 0, ecTypeChar},
    {kChar, 0x81, 0x9F, 0, 0, ecLeadByte},
    {kChar, 0xA0, 0xDF, 0, 0, ecTypeChar},
    {kChar, 0xE0, 0xFC, 0, 0, ecLeadByte},
    {kChar, 0xFD, 0xFF, 0, 0, ecTypeChar},
};

}  // namespace

std::span<const TEditorKeyBinding> EditorKeyMap() {
  return kKeyMap;
}

TEditorCommand FindEditorCommand(TEditorKeyMessage message, TKeyCode code, TShiftState shift) {
  for (const TEditorKeyBinding& b : kKeyMap) {
    if (b.Message == message && code >= b.First && code <= b.Last && (shift & b.Mask) == b.State) {
      return b.Command;
    }
  }
  return ecNone;
}

bool IsCaretMove(TEditorCommand command) {
  return command >= ecLeft && command <= ecTextEnd;
}

bool IsMenuShortcut(TEditorCommand command) {
  return command >= ecUndo && command <= ecMarkJump;
}

}  // namespace poro
