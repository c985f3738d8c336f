// The item table of the main window's settings store.
#include "settings/main_reg_items.h"

#include <optional>
#include <string>

#include "platform/cp932_codec.h"
#include "settings/reg_manager.h"

namespace poro {
namespace {

struct ItemText {
  const char* name;
  const char* section;
  const char* ident;
  const char* default_value;
};

// Written in UTF-8 here and stored in Shift-JIS. The comment says how the program reads the
// item. The ident of "幅" really is "Wid" followed by the two full-width letters "ｔｈ".
constexpr ItemText kMainItems[] = {
    {"ツールバーの表示", "ツールバー", "ツールバー", "1"},                    // Boolean
    {"折返しの実行", "折返し行", "OnOFF", "1"},                               // Boolean
    {"エディタ", "折返し行", "桁数", "80"},                                   // integer
    {"エディタ２", "色設定", "白／黒", "0"},                                  // integer
    {"行番号の設定", "行番号", "OnOFF", "1"},                                 // Boolean
    {"Tabの設定", "Tabの桁数", "桁数", "2"},                                  // integer
    {"Tabの設定２", "Tabをスペースに設定", "OnOFF", "1"},                     // Boolean
    {"特殊文字の設定", "Tab全角スペースの表示", "OnOFF", "1"},                // Boolean
    {"アンダーラインの設定", "アンダーライン", "OnOFF", "1"},                 // Boolean
    {"ファイルリスト表示設定", "拡張子", "linesFile", ".txt"},                // list of strings
    {"拡張子の登録", "拡張子", "lines", ""},                                  // list of strings
    {"カーソル設定", "フリーカーソル", "OnOFF", "1"},                         // Boolean
    {"EOFマーク", "EOFマークの表示", "OnOFF", "1"},                           // Boolean
    {"IME", "IMEモード", "初期入力モード", "0"},                              // Boolean
    {"フォント１", "フォント設定１", "フォント名称", "ＭＳ ゴシック"},        // string
    {"フォント２", "フォント設定２", "フォントサイズ", "9"},                  // integer
    {"ＴＡＢインデント", "インデントの種類", "TAB", "1"},                     // Boolean
    {"行番号の設定２", "行番号の表示", "行頭０表示", "1"},                    // Boolean
    {"終了", "確認画面", "OnOff", "1"},                                       // Boolean
    {"コメントの設定", "コメント文字", "コメント", "//"},                     // string
    {"保存時の編集１", "全角スペース", "半角スペース", "0"},                  // Boolean
    {"保存時の編集２", "TAB", "半角スペース", "0"},                           // Boolean
    {"引用符の設定", "引用符", "引用符文字", ">"},                            // string
    {"行末の編集", "行末編集", "スペース削除", "1"},                          // Boolean
    {"改行の挿入位置", "改行の挿入", "指定文字数", "76"},                     // integer
    {"幅", "ウィンドウサイズ", "Widｔｈ", "700"},                             // integer
    {"高さ", "ウィンドウサイズ", "Height", "523"},                            // integer
    {"横位置", "ウィンドウ位置", "Left", "200"},                              // integer
    {"縦位置", "ウィンドウ位置", "Top", "100"},                               // integer
    {"句読点", "行の折返し", "句読点文字列", "、。，．,.｡､"},                 // string
    {"句読点でぶらさげON/OFF", "行の折返し", "句読点でぶらさげON/OFF", "1"},  // Boolean
    {"追い出しON/OFF", "行の折返し", "追い出しON/OFF", "1"},                  // Boolean
    {"行頭禁則文字列", "行の折返し", "行頭禁則文字列",
     "、。，．？！゛゜ヽヾゝゞ々ー）］｝」』!),.:;?]}｡｣､ｰﾞﾟ"},                // string
    {"行末禁則文字列", "行の折返し", "行末禁則文字列", "（［｛「『([{｢"},     // string
    {"英文ワードラップON/OFF", "行の折返し", "英文ワードラップON/OFF", "1"},  // Boolean
};

std::string ToShiftJis(const char* utf8) {
  // Every text of the table has a Shift-JIS form.
  std::optional<std::string> s = Cp932::EncodeUtf8(utf8);
  return s ? *s : std::string();
}

}  // namespace

void AddMainRegItems(TRegItems& items) {
  for (const ItemText& t : kMainItems)
    items.Add(t.name, ToShiftJis(t.section), ToShiftJis(t.ident), ToShiftJis(t.default_value));
}

}  // namespace poro
