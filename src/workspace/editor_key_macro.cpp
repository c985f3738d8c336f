// A key macro's control on an editor: its key events recorded, its key entry points replayed.
#include "workspace/editor_key_macro.h"

#include "editor/editor.h"

namespace poro {

TEditorMacroControl::~TEditorMacroControl() {
  UnhookKeys();
}

void TEditorMacroControl::HookKeys(TKeyMacro& macro) {
  editor_.OnKeyDown = [this, &macro](TEditor&, TKeyCode& key, TShiftState shift) {
    // The macro's own keys start and stop it; they are never part of it, nor is the control
    // character the same keystroke types (Ctrl+P reaches the editor while its command is
    // disabled, during a recording).
    skip_char_ = (shift & (ssCtrl | ssAlt | ssShift)) == ssCtrl && (key == 'M' || key == 'P');
    if (skip_char_) return;
    macro.RecordKeyDown(key, shift);
  };
  editor_.OnKeyPress = [this, &macro](TEditor&, char& ch) {
    if (skip_char_ && (ch == '\r' || ch == '\x10')) {
      skip_char_ = false;
      return;
    }
    skip_char_ = false;
    macro.RecordChar(static_cast<std::uint8_t>(ch), 0);
  };
  hooked_ = true;
}

void TEditorMacroControl::UnhookKeys() {
  if (!hooked_) return;
  editor_.OnKeyDown = nullptr;
  editor_.OnKeyPress = nullptr;
  hooked_ = false;
  skip_char_ = false;
}

void TEditorMacroControl::SendKeyDown(TKeyCode key, TShiftState shift) {
  editor_.KeyDown(key, shift);
}

void TEditorMacroControl::SendChar(std::uint8_t ch, TShiftState shift) {
  editor_.KeyPress(ch, shift);
}

void TEditorMacroControl::SendImeChar(std::uint16_t code, TShiftState shift) {
  editor_.ImeChar(code, shift);
}

}  // namespace poro
