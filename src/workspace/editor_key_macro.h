#pragma once
// A key macro's control on an editor: recording through the editor's key events and replay
// through its key-code entry points, with no window involved.

#include "macro/key_macro.h"

namespace poro {

class TEditor;

class TEditorMacroControl : public TKeyMacroControl {
 public:
  explicit TEditorMacroControl(TEditor& editor) : editor_(editor) {}
  ~TEditorMacroControl() override;
  TEditor& Editor() const { return editor_; }

  void HookKeys(TKeyMacro& macro) override;
  void UnhookKeys() override;
  void SendKeyDown(TKeyCode key, TShiftState shift) override;
  void SendChar(std::uint8_t ch, TShiftState shift) override;
  void SendImeChar(std::uint16_t code, TShiftState shift) override;

 private:
  TEditor& editor_;
  bool hooked_ = false;
  bool skip_char_ = false;  // the character of a Ctrl+M or Ctrl+P keystroke is not recorded
};

}  // namespace poro
