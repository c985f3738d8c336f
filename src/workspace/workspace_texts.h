#pragma once
// The texts the main window shows: title, status panels, questions and refusals.

#include <string_view>

namespace poro::texts {

inline constexpr std::string_view kTitle = "ぽろエディタ - ";
inline constexpr std::string_view kTitleReadOnly = "ぽろエディタ【読み取り専用】 - ";
inline constexpr std::string_view kUntitledPrefix = "無題(";
inline constexpr std::string_view kGrepDocumentName = "ぽろ★Grep";
inline constexpr std::string_view kModified = "変更あり";
inline constexpr std::string_view kFileCount = "ファイル数:";
inline constexpr std::string_view kInsert = "挿入";
inline constexpr std::string_view kOverwrite = "上書";

// Questions and refusals; each follows the file name it is about.
inline constexpr std::string_view kAskSave = " を保存しますか？";
inline constexpr std::string_view kRefuseSaveAsDuplicate =
    " は既に存在します 異なる名前で保存するか、このページを閉じて下さい";
inline constexpr std::string_view kRefuseSaveDuplicate = " を閉じてから保存をしてください";
inline constexpr std::string_view kReadOnly = "このファイルは読み取り専用のため保存できません";
inline constexpr std::string_view kChangedReload =
    "は別のアプリケーションによって更新されました　読み込み直しますか？";
// Asked before a save overwrites a file another program changed since it was loaded or saved.
inline constexpr std::string_view kChangedOverwrite =
    " は読み込みまたは保存の後に別のアプリケーションによって更新されています　上書きしますか？";
// Told on opening, and asked before saving over, a file that had bytes after its end mark.
inline constexpr std::string_view kEofOnOpenA = " には終端文字(0x1A)の後に ";
inline constexpr std::string_view kEofOnOpenB = " バイトあります　その部分は読み込まれていません";
inline constexpr std::string_view kEofOnSaveB =
    " バイトあります　上書きするとその部分は失われます　保存しますか？";
inline constexpr std::string_view kSaveAllFailed = "次のファイルを保存できませんでした";
inline constexpr std::string_view kConfirmExit = "ぽろエディタを閉じてもよろしいですか？";

inline constexpr std::string_view kOpenFilter =
    "テキストファイル (*.txt)|*.txt|Delphi ユニットファイル(*.pas)|*.pas|Javaファイル "
    "（*.java）|*.java|すぺてのファイル (*.*)|*.*|Rubyファイル（*.rb）|*.rb";
inline constexpr std::string_view kSaveFilter =
    "テキストファイル (*.txt)|*.txt|Delphi ユニットファイル(*.pas)|*.pas|Javaファイル "
    "（*.java）|*.java|すぺてのファイル (*.*)|*.*|ぽろエディタファイル(*.poro)|*.poro|Rubyファイル"
    "（*.rb）|*.rb";

}  // namespace poro::texts
