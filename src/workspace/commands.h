#pragma once
// The main window's command table without a window: every action's name, caption, shortcut,
// hint, images and its enabling and checking rule, and the layouts of the main menu, the
// editor's context menu and the tool bar. The window makes one action per row and binds a
// handler to it by name; a later subsystem adds its command by adding a row here and binding
// its handler, nothing else.

#include <string>
#include <string_view>
#include <vector>

namespace poro {

// When an action is enabled.
enum class TEnableRule {
  Always,
  Selection,     // the active editor has a selection
  CanUndo,       // the active editor can undo
  CanRedo,       // the active editor can redo
  NotGrep,       // the grep results are not the active document
  GrepPage,      // the grep results are the active document
  ResultsPane,   // the search results pane is shown
  Transparency,  // the window system can show a translucent window
};

// What makes an action's check mark.
enum class TCheckRule {
  None,
  WordWrap,     // the active editor folds its rows
  BoxSelect,    // the active editor selects boxes
  Split,        // the active page is split
  Transparent,  // the window is translucent
  LineNumbers,  // the line-number bar is visible
  Underline,    // the caret-row underline is visible
  FileList,     // the file-list pane is visible
  Recording,    // a key macro is being recorded
};

struct TCommandInfo {
  std::string_view Name;       // "al_SaveR"
  std::string_view Caption;    // the menu text, "&" before the accelerator
  std::string_view Shortcut;   // in the portable form "Ctrl+Shift+Z"; empty: none
  std::string_view Hint;       // the tool tip; empty: the caption without its accelerator
  std::string_view ThemeIcon;  // the desktop icon theme's name for the image; empty: none fits
  std::string_view OwnIcon;    // our own image's name (the theme's fallback); empty: no image
  TEnableRule Enable = TEnableRule::Always;
  TCheckRule Check = TCheckRule::None;
  bool NoHint = false;  // the action has no tool tip at all
};

// The window's state the rules read.
struct TCommandState {
  bool HasEditor = true;
  bool Selection = false;
  bool CanUndo = false;
  bool CanRedo = false;
  bool GrepActive = false;
  bool ResultsPane = false;
  bool TransparencySupported = true;
  bool WordWrap = false;
  bool BoxSelect = false;
  bool Split = false;
  bool Transparent = false;
  bool LineNumbers = false;
  bool Underline = false;
  bool FileList = false;
  bool Recording = false;
};

// Every action, in the order of the action list.
const std::vector<TCommandInfo>& CommandTable();
// The row of an action; null when there is none of that name.
const TCommandInfo* FindCommand(std::string_view name);

bool CommandEnabled(const TCommandInfo& command, const TCommandState& state);
bool CommandChecked(const TCommandInfo& command, const TCommandState& state);
// The tool tip: the hint, or the caption without "(&X)" and without any other "&".
std::string CommandHint(const TCommandInfo& command);

// A menu: its caption and items. An item is an action name, "-" for a separator, or a name
// starting with "#" for an entry the window fills itself ("#RecentFiles", "#ClearRecent",
// "#MacroHelp").
struct TMenuLayout {
  std::string_view Caption;
  std::vector<std::string_view> Items;
};

inline constexpr std::string_view kSeparator = "-";

const std::vector<TMenuLayout>& MainMenuLayout();
// The editor's context menu ("-" separators).
const std::vector<std::string_view>& EditorContextMenuLayout();
// The tool bar ("-" separators).
const std::vector<std::string_view>& ToolBarLayout();

}  // namespace poro
