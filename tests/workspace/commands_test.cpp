// The command table: names, shortcuts, hints, the enabling and checking rules and the layouts.
#include "workspace/commands.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace poro {
namespace {

// Names must all be distinct, and so must shortcuts, but only non-empty ones are counted, so any
// number of commands may have no key.
TEST(Commands, NamesAndShortcutsAreUnique) {
  std::set<std::string_view> names, keys;
  for (const TCommandInfo& c : CommandTable()) {
    EXPECT_TRUE(names.insert(c.Name).second) << c.Name;
    if (!c.Shortcut.empty()) {
      EXPECT_TRUE(keys.insert(c.Shortcut).second) << c.Shortcut;
    }
  }
  // Ctrl+G runs grep; transparency keeps its menu item without the key.
  EXPECT_EQ(FindCommand("al_Grep")->Shortcut, "Ctrl+G");
  EXPECT_TRUE(FindCommand("al_AlphB")->Shortcut.empty());
  // An unknown name gives nullptr, which the layout test relies on to spot names that are not in
  // the table.
  EXPECT_EQ(FindCommand("al_nothing"), nullptr);
}

// A layout item is accepted when it is the separator, starts with "#", or names a command of the
// table.
TEST(Commands, LayoutsNameOnlyActionsOfTheTable) {
  auto known = [](std::string_view item) {
    return item == kSeparator || item.starts_with("#") || FindCommand(item) != nullptr;
  };
  for (const TMenuLayout& menu : MainMenuLayout())
    for (std::string_view item : menu.Items)
      EXPECT_TRUE(known(item)) << item;
  for (std::string_view item : EditorContextMenuLayout())
    EXPECT_TRUE(known(item)) << item;
  for (std::string_view item : ToolBarLayout())
    EXPECT_TRUE(known(item)) << item;
  // Seven top-level menus; the one at index 2 lists search, replace and grep in that order.
  EXPECT_EQ(MainMenuLayout().size(), 7u);
  EXPECT_EQ(MainMenuLayout()[2].Items,
            (std::vector<std::string_view>{"al_Serch", "al_Replace", "al_Grep"}));
}

TEST(Commands, Hints) {
  struct Case {
    std::string_view name, hint;
  } cases[] = {
      {"al_New", "新規作成"},
      {"al_Macro_Rec", "KEYマクロの記録開始／終了"},
      {"al_Version", "バージョン情報.."},
      {"al_TabClose", "アクティブページを閉じる"},
      {"al_Redo", "やり直し(Shift+Ctrl+Z)"},
      {"al_SaveALL", "ファイルを全て保存(&D)"},
      {"al_F3", "前方検索(F3)"},
      {"al_Replace", ""},
      {"al_PoroHelp", ""},
  };
  // Some commands expect an empty hint, as al_Replace and al_PoroHelp show, so an empty result is
  // a valid answer here.
  for (const Case& c : cases)
    EXPECT_EQ(CommandHint(*FindCommand(c.name)), c.hint) << c.name;
}

TEST(Commands, EnabledAndCheckedForWindowStates) {
  // plain is a default-constructed state; each other state copies it and changes only the flags it
  // tests, e.g. noEditor is selected with HasEditor cleared.
  TCommandState plain;
  TCommandState selected = plain;
  selected.Selection = true;
  TCommandState grep = plain;
  grep.GrepActive = true;
  TCommandState busy = plain;
  // busy turns on every flag the checked commands read, but not a redo flag, so al_Redo stays
  // disabled even there.
  busy.CanUndo = busy.ResultsPane = busy.WordWrap = busy.BoxSelect = busy.Split = true;
  busy.Transparent = busy.LineNumbers = busy.Underline = busy.FileList = true;
  TCommandState noEditor = selected;
  noEditor.HasEditor = false;
  TCommandState opaqueOnly = plain;
  opaqueOnly.TransparencySupported = false;

  struct Case {
    std::string_view name;
    const TCommandState* state;
    bool enabled, checked;
  } cases[] = {
      {"al_Copy", &plain, false, false},       {"al_Copy", &selected, true, false},
      {"al_Kai", &selected, true, false},      {"al_Kai", &noEditor, false, false},
      {"al_Undo", &plain, false, false},       {"al_Undo", &busy, true, false},
      {"al_Redo", &busy, false, false},        {"al_lineOrikaeshi", &grep, false, false},
      {"al_lineOrikaeshi", &busy, true, true}, {"al_GrepJump", &plain, false, false},
      {"al_GrepJump", &grep, true, false},     {"al_CloseKensaku", &plain, false, false},
      {"al_CloseKensaku", &busy, true, false}, {"al_BoxSelect", &busy, true, true},
      {"al_WindowP", &busy, true, true},       {"al_WindowP", &plain, true, false},
      {"al_AlphB", &busy, true, true},         {"al_AlphB", &opaqueOnly, false, false},
      {"al_number", &busy, true, true},        {"al_ULine", &busy, true, true},
      {"al_Exploer", &busy, true, true},       {"al_New", &noEditor, true, false},
  };
  // ASSERT ends the loop on an unknown name, since the next steps would dereference nullptr.
  for (const Case& c : cases) {
    const TCommandInfo* info = FindCommand(c.name);
    ASSERT_NE(info, nullptr) << c.name;
    // Enabling and checking are separate: e.g. al_WindowP is enabled in both plain and busy but
    // checked only in busy.
    EXPECT_EQ(CommandEnabled(*info, *c.state), c.enabled) << c.name;
    EXPECT_EQ(CommandChecked(*info, *c.state), c.checked) << c.name;
  }
}

}  // namespace
}  // namespace poro
