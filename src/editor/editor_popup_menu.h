#pragma once
// The editor's built-in popup menu as data: its items with captions, shortcuts, enabled and
// ticked states taken from the editor, and the commands they run. A window shows it as a menu
// of its own; its shortcuts reach it as keys through the editor.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/key_codes.h"

namespace poro {

class TEditor;

enum class TPopupCommand : std::uint8_t {
  None,
  MarkSet,   // toggles mark Mark on the caret row
  MarkJump,  // goes to mark Mark
  Undo,
  Redo,
  Cut,
  Copy,
  Paste,
  BoxPaste,
  Delete,
  SelectAll,
  BoxMode,
};

struct TPopupMenuItem {
  std::string Caption;   // UTF-8; "-" is a separator
  std::string ShortCut;  // as shown: "Ctrl+Z", "Shift+Ctrl+3"; empty: none
  TKeyCode Key = 0;      // the shortcut's key and modifiers
  TShiftState Shift = 0;
  TPopupCommand Command = TPopupCommand::None;
  int Mark = -1;  // the mark of a mark item
  bool Enabled = true;
  bool Checked = false;
  std::vector<TPopupMenuItem> Items;  // a submenu's items

  bool IsSeparator() const { return Caption == "-"; }
};

class TEditorPopupMenu {
 public:
  explicit TEditorPopupMenu(TEditor& editor);
  virtual ~TEditorPopupMenu();
  TEditorPopupMenu(const TEditorPopupMenu&) = delete;
  TEditorPopupMenu& operator=(const TEditorPopupMenu&) = delete;

  TEditor& Editor() const { return editor_; }
  const std::vector<TPopupMenuItem>& Items() const { return items_; }
  // Sets every item's enabled and ticked state from the editor's state now (before the menu
  // shows).
  virtual void Update();
  // Whether a command may run now, and whether its item is ticked now.
  bool IsEnabled(TPopupCommand command, int mark = -1) const;
  bool IsChecked(TPopupCommand command, int mark = -1) const;
  // Runs a command when it is enabled now (a shortcut does not trust the states of the last
  // time the menu showed); returns whether it ran.
  virtual bool Execute(TPopupCommand command, int mark = -1);
  // The item a key runs, or null.
  const TPopupMenuItem* FindShortCut(TKeyCode key, TShiftState shift) const;

 protected:
  virtual void BuildItems();

 private:
  void UpdateItems(std::vector<TPopupMenuItem>& items);

  TEditor& editor_;
  std::vector<TPopupMenuItem> items_;
};

}  // namespace poro
