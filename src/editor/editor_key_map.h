#pragma once
// The editor's own keys as data: which key-down or character, under which modifiers, runs
// which command. No other key does anything in the editor. Key macros replay these codes
// without a window through TEditor's key-code entry points.

#include <cstdint>
#include <span>

#include "platform/key_codes.h"

namespace poro {

// Key-down messages carry a virtual-key code; character messages carry a CP932 byte.
enum class TEditorKeyMessage : std::uint8_t { KeyDown, Char };

enum class TEditorCommand : std::uint8_t {
  ecNone,
  // Caret movement; Shift held extends the selection.
  ecLeft,
  ecRight,
  ecUp,
  ecDown,
  ecHome,
  ecEnd,
  ecPageUp,
  ecPageDown,
  ecWordLeft,
  ecWordRight,
  ecScrollUp,
  ecScrollDown,
  ecTextStart,
  ecTextEnd,
  // Editing.
  ecDelete,
  ecBackSpace,
  ecTab,
  ecNewLine,
  ecNewLineAbove,
  ecTypeChar,  // a single-byte character
  ecLeadByte,  // the first byte of a double-byte character: typed with the next character
  // Shortcuts of the built-in popup menu; they act while that menu is the editor's own.
  ecUndo,
  ecRedo,
  ecCut,
  ecCopy,
  ecPaste,
  ecBoxPaste,
  ecBoxMode,
  ecMarkSet,   // Shift+Ctrl+digit: toggles that row mark on the caret row
  ecMarkJump,  // Ctrl+digit: jumps to that row mark
};

struct TEditorKeyBinding {
  TEditorKeyMessage Message;
  TKeyCode First;  // codes First..Last
  TKeyCode Last;
  TShiftState Mask;   // the modifiers that are tested
  TShiftState State;  // their required state
  TEditorCommand Command;
};

// The whole key map, in lookup order.
std::span<const TEditorKeyBinding> EditorKeyMap();

// The command of a key-down or character, ecNone for every key the editor leaves alone.
TEditorCommand FindEditorCommand(TEditorKeyMessage message, TKeyCode code, TShiftState shift);

// Whether the command moves the caret (and so extends the selection with Shift held).
bool IsCaretMove(TEditorCommand command);
// Whether the command is a shortcut of the built-in popup menu.
bool IsMenuShortcut(TEditorCommand command);

}  // namespace poro
