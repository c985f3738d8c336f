// The main window's command table, its rules and its menu, context-menu and tool-bar layouts.
#include "workspace/commands.h"

namespace poro {
namespace {

using E = TEnableRule;
using C = TCheckRule;

// Images: the theme's name where a standard icon fits, else our own drawing.
const std::vector<TCommandInfo> kCommands = {
    {"al_New", "新規作成(&N)", "", "", "document-new", "new"},
    {"al_Open", "開く(&O)", "Ctrl+O", "", "document-open", "open"},
    {"al_SaveR", "上書き保存(&S)", "Ctrl+S", "", "document-save", "save"},
    {"al_SaveALL", "全て保存(&D)", "Ctrl+D", "ファイルを全て保存(&D)", "", "save_all"},
    {"al_SaveAs", "名前を付けて保存(&A)", "", "", "document-save-as", "save_as"},
    {"al_Print", "印刷(&P)", "", "", "document-print", "print"},
    {"al_TabClose", "アクティブページを閉じる", "Ctrl+Del", "", "", ""},
    {"al_TabAllClose", "全てのページを閉じる", "Shift+Alt+Backspace", "", "", "close_all"},
    {"al_Close", "終了(&X)", "", "", "application-exit", "exit"},
    {"al_Undo", "元に戻す(&Z)", "Ctrl+Z", "", "edit-undo", "undo", E::CanUndo},
    {"al_Redo", "やり直し(&R)", "Ctrl+Shift+Z", "やり直し(Shift+Ctrl+Z)", "edit-redo", "",
     E::CanRedo},
    {"al_Cut", "切り取り(&X)", "Ctrl+X", "", "edit-cut", "cut", E::Selection},
    {"al_Copy", "コピー(&C)", "Ctrl+C", "", "edit-copy", "copy", E::Selection},
    {"al_CopyEx", "引用符付きコピー(&I)", "Ctrl+I", "", "", "quote_copy", E::Selection},
    {"al_Paste", "貼り付け(&V)", "Ctrl+V", "", "edit-paste", "paste"},
    {"al_Kai", "選択範囲を指定文字数で改行を挿入(&K)", "Ctrl+K", "", "", "break", E::Selection},
    {"al_Upper", "選択範囲を大文字に変換(&U)", "Ctrl+U", "", "", "upper", E::Selection},
    {"al_Lower", "選択範囲を小文字に変換(&L)", "Ctrl+L", "", "", "lower", E::Selection},
    {"al_IndentPlus", "選択範囲をインデント（Tab）", "", "", "format-indent-more", "indent",
     E::Selection},
    {"al_IndentMinus", "選択範囲のインデントを戻す（Shift + Tab）", "", "", "format-indent-less",
     "unindent", E::Selection},
    {"al_lineOrikaeshi", "行の折返し(一時設定)", "", "", "", "wrap", E::NotGrep, C::WordWrap},
    {"al_BoxSelect", "矩形選択(&Q)", "Shift+F1", "", "", "box", E::Always, C::BoxSelect},
    {"al_SelectAll", "全て選択(&A)", "Ctrl+A", "", "edit-select-all", ""},
    {"al_Serch", "検索(&F)", "Ctrl+F", "", "edit-find", ""},
    {"al_F3", "前方検索(%F3)", "F3", "前方検索(F3)", "", ""},
    {"al_Replace", "置換(&R)", "Ctrl+R", "", "edit-find-replace", "", E::Always, C::None, true},
    {"al_Grep", "Grep", "Ctrl+G", "ぽろ★Grep", "", "grep"},
    {"al_GrepJump", "Grep", "F10", "該当ファイルにジャンプ", "", "grep_jump", E::GrepPage},
    {"al_CloseKensaku", "検索結果を閉じる", "", "", "", "", E::ResultsPane},
    {"al_WindowP", "ウィンドウを分割する", "F5", "", "", "split", E::Always, C::Split},
    // Ctrl+G belongs to grep alone: two actions on one key would both stay silent.
    {"al_AlphB", "透明化(&G)", "", "", "", "transparent", E::Transparency, C::Transparent},
    {"al_number", "行番号の表示(一時設定)(&N)", "Ctrl+N", "", "", "line_numbers", E::Always,
     C::LineNumbers},
    {"al_ULine", "アンダーラインの表示(一時設定)(&H)", "Ctrl+H", "", "format-text-underline",
     "underline", E::Always, C::Underline},
    {"al_Exploer", "ファイルリストの表示", "", "", "", "file_list", E::Always, C::FileList},
    {"al_Config", "設定(&T)", "", "", "preferences-system", "settings"},
    {"al_Macro_Rec", "KEYマクロの記録開始／終了(&Ctrl+M)", "Ctrl+M", "", "", "macro_rec", E::Always,
     C::Recording},
    {"al_Macro_Excec", "KEYマクロの実行(&Ctrl+P)", "Ctrl+P", "", "", "macro_run"},
    {"al_Macro_save", "KEYマクロの保存", "", "", "", "macro_save"},
    {"al_Macro_Load", "KEYマクロの読込み", "", "", "", "macro_load"},
    {"al_ZAD", "ZADエディタ（仮）の起動", "", "", "", "zad"},
    {"al_PoroHelp", "ぽろエディタのヘルプ(&H)", "", "", "help-contents", "help", E::Always, C::None,
     true},
    {"al_Version", "バージョン情報(&A)..", "", "", "help-about", "about"},
};

// The menu bar's menus, each with its items in order. "-" is kSeparator and a "#" item is filled
// by the window; every other item is an action name that FindCommand must find in kCommands.
// Renaming a row therefore means renaming it here and in the two lists below as well.
const std::vector<TMenuLayout> kMainMenu = {
    {"ファイル(&F)",
     {"al_New", "al_Open", "-", "al_SaveR", "al_SaveALL", "al_SaveAs", "-", "#RecentFiles",
      "#ClearRecent", "-", "al_Print", "-", "al_TabClose", "al_TabAllClose", "al_Close"}},
    {"編集(&E)",
     {"al_Undo", "al_Redo", "-", "al_Cut", "al_Copy", "al_CopyEx", "al_Paste", "-", "al_Kai",
      "al_Upper", "al_Lower", "al_IndentPlus", "al_IndentMinus", "-", "al_lineOrikaeshi", "-",
      "al_BoxSelect", "al_SelectAll"}},
    {"検索(&S)", {"al_Serch", "al_Replace", "al_Grep"}},
    {"ウィンドウ(&W)", {"al_WindowP"}},
    {"表示(&V)", {"al_AlphB", "al_number", "al_ULine", "-", "al_CloseKensaku"}},
    {"ツール(&T)",
     {"al_Config", "-", "al_Macro_Rec", "al_Macro_Excec", "al_Macro_save", "al_Macro_Load", "-",
      "al_ZAD"}},
    {"ヘルプ(&H)", {"al_PoroHelp", "#MacroHelp", "al_Version"}},
};

// The editor's context menu holds only action names and "-". It has no "#" entries and no caption,
// and its names are looked up through FindCommand like the main menu's.
const std::vector<std::string_view> kContextMenu = {"al_Undo",
                                                    "al_Redo",
                                                    "-",
                                                    "al_Cut",
                                                    "al_Copy",
                                                    "al_CopyEx",
                                                    "al_Paste",
                                                    "-",
                                                    "al_Kai",
                                                    "al_Upper",
                                                    "al_Lower",
                                                    "al_IndentPlus",
                                                    "al_IndentMinus",
                                                    "-",
                                                    "al_SelectAll",
                                                    "-",
                                                    "al_Serch",
                                                    "al_CloseKensaku",
                                                    "-",
                                                    "al_TabAllClose"};

// The tool bar's buttons, left to right. Every action named here has a non-empty OwnIcon in
// kCommands, so each button has its own image to fall back on when the theme has no ThemeIcon.
const std::vector<std::string_view> kToolBar = {"al_New",
                                                "al_Open",
                                                "al_SaveR",
                                                "al_SaveALL",
                                                "al_SaveAs",
                                                "al_TabAllClose",
                                                "al_Print",
                                                "-",
                                                "al_CopyEx",
                                                "al_Kai",
                                                "al_Upper",
                                                "al_Lower",
                                                "al_IndentPlus",
                                                "al_IndentMinus",
                                                "al_lineOrikaeshi",
                                                "al_BoxSelect",
                                                "-",
                                                "al_Grep",
                                                "al_GrepJump",
                                                "-",
                                                "al_WindowP",
                                                "-",
                                                "al_AlphB",
                                                "al_number",
                                                "al_ULine",
                                                "al_Exploer",
                                                "-",
                                                "al_Config",
                                                "-",
                                                "al_Macro_Rec",
                                                "al_Macro_Excec",
                                                "al_Macro_save",
                                                "al_Macro_Load",
                                                "-",
                                                "al_ZAD",
                                                "-",
                                                "al_Version"};

}  // namespace

// The vector lives for the whole run and is never changed, so this reference and the pointers
// FindCommand returns into it stay valid. Its order is the order the rows are written above.
const std::vector<TCommandInfo>& CommandTable() {
  return kCommands;
}

const TCommandInfo* FindCommand(std::string_view name) {
  // A linear scan with an exact, case-sensitive byte comparison: "al_Serch" is found, while
  // "al_serch" or "al_Search" gives null. No two rows share a name, so the match is unique.
  for (const TCommandInfo& c : kCommands)
    if (c.Name == name) return &c;
  return nullptr;
}

// Each rule reads only the flags it names, and every rule about the editor's contents also needs
// HasEditor. With HasEditor false and Selection true, al_Cut is still disabled.
bool CommandEnabled(const TCommandInfo& command, const TCommandState& s) {
  switch (command.Enable) {
    // Always ignores every flag, HasEditor included, so al_Paste and al_SelectAll stay enabled
    // with no editor.
    case E::Always:
      return true;
    case E::Selection:
      return s.HasEditor && s.Selection;
    case E::CanUndo:
      return s.HasEditor && s.CanUndo;
    case E::CanRedo:
      return s.HasEditor && s.CanRedo;
    // NotGrep and GrepPage are opposites only while an editor exists. With no editor both give
    // false, so al_lineOrikaeshi and al_GrepJump are then both disabled.
    case E::NotGrep:
      return s.HasEditor && !s.GrepActive;
    case E::GrepPage:
      return s.HasEditor && s.GrepActive;
    // The pane and transparency rules ignore HasEditor, so al_CloseKensaku and al_AlphB keep their
    // state when no page is open.
    case E::ResultsPane:
      return s.ResultsPane;
    case E::Transparency:
      return s.TransparencySupported;
  }
  // Reached only for a value outside the enumerators, and such a command counts as enabled.
  return true;
}

// Each rule maps to exactly one flag of the state. Rows with C::None, which are most of the table,
// are never checked, whatever the state holds.
bool CommandChecked(const TCommandInfo& command, const TCommandState& s) {
  switch (command.Check) {
    case C::None:
      return false;
    case C::WordWrap:
      return s.WordWrap;
    case C::BoxSelect:
      return s.BoxSelect;
    case C::Split:
      return s.Split;
    case C::Transparent:
      return s.Transparent;
    case C::LineNumbers:
      return s.LineNumbers;
    case C::Underline:
      return s.Underline;
    case C::FileList:
      return s.FileList;
    case C::Recording:
      return s.Recording;
  }
  // As in CommandEnabled, only an out-of-range value gets here, and it shows no check mark.
  return false;
}

// NoHint wins over everything, giving an empty tip for al_Replace and al_PoroHelp even though they
// have captions. Next, a non-empty Hint is used verbatim, so al_Redo shows "やり直し(Shift+Ctrl+Z)".
// Only after that is the caption cleaned.
std::string CommandHint(const TCommandInfo& command) {
  if (command.NoHint) return {};
  if (!command.Hint.empty()) return std::string(command.Hint);
  std::string text(command.Caption);
  // "(&X)", "(&Ctrl+M)": the accelerator in brackets goes whole.
  for (std::size_t open = text.find("(&"); open != std::string::npos; open = text.find("(&")) {
    // Each pass searches from the start again, because the bracket just erased is gone. "透明化(&G)"
    // becomes "透明化", and "KEYマクロの記録開始／終了(&Ctrl+M)" loses its whole bracket. Brackets without "&",
    // such as the full-width "（Tab）" of al_IndentPlus, stay.
    const std::size_t close = text.find(')', open);
    // An unclosed "(&" ends the bracket removal, but its "&" still goes in the loop below, so
    // "A(&B" becomes "A(B".
    if (close == std::string::npos) break;
    text.erase(open, close - open + 1);
  }
  // Drops every remaining "&" byte. In UTF-8 the byte '&' never occurs inside a multi-byte
  // character, so the Japanese text is never split.
  std::string out;
  for (char ch : text)
    if (ch != '&') out += ch;
  return out;
}

// Like the other layout getters, this hands out a reference to a namespace-scope table that
// nothing here changes.
const std::vector<TMenuLayout>& MainMenuLayout() {
  return kMainMenu;
}

const std::vector<std::string_view>& EditorContextMenuLayout() {
  return kContextMenu;
}

const std::vector<std::string_view>& ToolBarLayout() {
  return kToolBar;
}

}  // namespace poro
