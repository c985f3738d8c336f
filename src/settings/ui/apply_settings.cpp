// Putting the stored settings into effect on editors.
#include "settings/ui/apply_settings.h"

#include "editor/editor.h"
#include "platform/cp932_codec.h"
#include "settings/reg_manager.h"
#include "settings/ui/color_schemes.h"

namespace poro {
namespace {

// The three values are set on a separate object and copied into the target with one Assign.
void SetColor(TFountainColor& target, const TSchemeColor& c) {
  TFountainColor value;
  value.SetBkColor(c.BkColor);
  value.SetColor(c.Color);
  value.SetStyle(c.Style);
  target.Assign(value);
}

void SetMark(TEditorMark& mark, TColor color, bool visible) {
  mark.SetColor(color);
  mark.SetVisible(visible);
}

}  // namespace

// Each line moves the shared filer to one item and reads it at once. An unknown name shows the
// error box and gives false, 0 or an empty value for that field.
TSettingsInEffect ReadSettingsInEffect(TRegManager& s) {
  TSettingsInEffect r;
  r.Scheme = s.Item("エディタ２").ReadInteger();
  r.DefaultImeMode = s.Item("IME").ReadBool() ? imOpen : imClose;
  r.WordWrap = s.Item("折返しの実行").ReadBool();
  r.PunctuationStr = s.Item("句読点").ReadString();
  r.FollowPunctuation = s.Item("句読点でぶらさげON/OFF").ReadBool();
  r.Leading = s.Item("追い出しON/OFF").ReadBool();
  r.FollowStr = s.Item("行頭禁則文字列").ReadString();
  r.LeadStr = s.Item("行末禁則文字列").ReadString();
  r.WordBreak = s.Item("英文ワードラップON/OFF").ReadBool();
  r.WrapByte = s.Item("エディタ").ReadInteger();
  r.TabSpaceCount = s.Item("Tabの設定").ReadInteger();
  r.LineNumbers = s.Item("行番号の設定").ReadBool();
  r.Underline = s.Item("アンダーラインの設定").ReadBool();
  r.FreeCaret = s.Item("カーソル設定").ReadBool();
  r.SoftTab = s.Item("Tabの設定２").ReadBool();
  r.EofMark = s.Item("EOFマーク").ReadBool();
  r.Commenter = s.Item("コメントの設定").ReadString();
  r.FontName = s.Item("フォント１").ReadString();
  r.FontSize = s.Item("フォント２").ReadInteger();
  r.TabIndent = s.Item("ＴＡＢインデント").ReadBool();
  r.ZeroLead = s.Item("行番号の設定２").ReadBool();
  r.ConfirmExit = s.Item("終了").ReadBool();
  r.SaveZenkakuSpace = s.Item("保存時の編集１").ReadBool();
  r.SaveExpandTab = s.Item("保存時の編集２").ReadBool();
  r.SaveTrimLineEnd = s.Item("行末の編集").ReadBool();
  r.ShowSpecialChars = s.Item("特殊文字の設定").ReadBool();
  r.ToolBarVisible = s.Item("ツールバーの表示").ReadBool();
  r.QuoteString = s.Item("引用符の設定").ReadString();
  r.BreakCount = s.Item("改行の挿入位置").ReadInteger();
  // ReadStrings clears the list first, so an unreadable file leaves no extensions.
  s.Item("ファイルリスト表示設定").ReadStrings(r.FileListExtensions);
  r.Width = s.Item("幅").ReadInteger();
  r.Height = s.Item("高さ").ReadInteger();
  r.Left = s.Item("横位置").ReadInteger();
  r.Top = s.Item("縦位置").ReadInteger();
  return r;
}

// Sets a fixed appearance and behaviour, then the scheme's colours and reserve words. The font set
// here is overwritten by ApplySettingsToEditor's own font settings, which follow it.
void ApplyScheme(TEditor& e, const TColorScheme& scheme) {
  e.SetColor(scheme.Color);
  e.SetHitStyle(hsDraw);
  e.SetScrollBars(ssBoth);

  TEditorCaret& caret = e.Caret();
  caret.AutoCursor = true;
  caret.AutoIndent = true;
  caret.BackSpaceUnIndent = true;
  caret.FreeRow = false;
  caret.InTab = false;
  caret.KeepCaret = true;
  caret.LockScroll = false;
  caret.NextLine = true;
  caret.PrevSpaceIndent = false;
  caret.RowSelect = true;
  caret.SelDragMode = dmAutomatic;
  caret.SelMove = true;
  caret.SetStyle(csDefault);
  TEditorCursors& cursors = caret.Cursors();
  cursors.DefaultCursor = crIBeam;
  cursors.DragSelCursor = crDrag;
  cursors.DragSelCopyCursor = crDragSelCopy;
  cursors.InSelCursor = crDefault;
  cursors.LeftMarginCursor = crRightArrow;
  cursors.TopMarginCursor = crDefault;

  // "ＭＳ ゴシック" of 13 pixels: 10 points on a 96-dpi screen.
  e.Font().SetName(Cp932::EncodeUtf8("ＭＳ ゴシック").value_or("FixedSys"));
  e.Font().SetSize(10);

  TEditorImagebar& image = e.Imagebar();
  image.SetDigitWidth(8);
  image.SetLeftMargin(2);
  image.SetMarkWidth(0);
  image.SetRightMargin(2);
  image.SetVisible(true);

  TEditorLeftbar& left = e.Leftbar();
  left.SetBkColor(scheme.LeftbarBkColor);
  left.SetColor(scheme.LeftbarColor);
  left.SetColumn(5);
  left.SetEdge(true);
  left.SetLeftMargin(12);
  left.SetRightMargin(1);
  left.SetShowNumber(true);
  left.SetShowNumberMode(nmRow);
  left.SetZeroBase(false);

  TEditorMargin& margin = e.Margin();
  margin.SetCharacter(0);
  margin.SetLeft(2);
  margin.SetLine(0);
  margin.SetTop(2);

  TEditorMarks& marks = e.Marks();
  marks.EofMark().SetColor(scheme.EofMarkColor);
  marks.Underline().SetColor(scheme.UnderlineColor);
  SetMark(marks.RetMark(), scheme.MarkColor, true);
  SetMark(marks.WrapMark(), scheme.MarkColor, true);
  SetMark(marks.HideMark(), scheme.MarkColor, true);

  TEditorRuler& ruler = e.Ruler();
  ruler.SetBkColor(scheme.RulerBkColor);
  ruler.SetColor(scheme.RulerColor);
  ruler.SetMarkColor(scheme.RulerMarkColor);
  ruler.SetEdge(true);
  ruler.SetGaugeRange(10);

  TEditorSpeed& speed = e.Speed();
  speed.SetCaretVerticalAc(2);
  speed.InitBracketsFull = true;
  speed.SetPageVerticalRange(2);
  speed.SetPageVerticalRangeAc(2);

  TEditorViewInfo& view = e.View();
  view.SetControlCode(true);
  view.SetHexPrefix("$");
  view.SetMail(true);
  view.SetQuotation("\"");
  view.SetUrl(true);
  TEditorColors& colors = view.Colors();
  SetColor(colors.Ank(), scheme.Ank);
  SetColor(colors.Comment(), scheme.Comment);
  SetColor(colors.DBCS(), scheme.DBCS);
  SetColor(colors.Hit(), scheme.Hit);
  SetColor(colors.Int(), scheme.Int);
  SetColor(colors.Mail(), scheme.Mail);
  // Reserve may be null, and only then is its colour skipped.
  if (TFountainColor* reserve = colors.Reserve()) SetColor(*reserve, scheme.Reserve);
  SetColor(colors.Select(), scheme.Select);
  SetColor(colors.Str(), scheme.Str);
  SetColor(colors.Symbol(), scheme.Symbol);
  SetColor(colors.Url(), scheme.Url);
  TEditorBracketCollection brackets(nullptr);
  TFountainBracketItem& comment = brackets.Add();
  comment.LeftBracket = "/*";
  comment.RightBracket = "*/";
  SetColor(comment.ItemColor(), scheme.Bracket);
  view.SetBrackets(brackets);

  e.WrapOption().SetFollowRetMark(false);
  TSortedStringList words;
  // The scheme's reserve words are copied into a sorted list before they are given to the editor.
  words.Assign(scheme.ReserveWordList);
  e.SetReserveWordList(words);
}

void ApplySettingsToEditor(TEditor& e, const TSettingsInEffect& s, bool grep_document) {
  // An index with no scheme skips ApplyScheme, so the editor keeps its current look while the
  // settings below still apply. The scheme comes first so that the stored font and wrap options
  // override what it sets.
  if (const TColorScheme* scheme = SchemeByIndex(s.Scheme)) ApplyScheme(e, *scheme);
  e.wkIme = s.DefaultImeMode;
  // Grep result documents never wrap, whatever is stored.
  e.SetWordWrap(grep_document ? false : s.WordWrap);
  TEditorWrapOption& wrap = e.WrapOption();
  // The seven wrap changes are bracketed by BeginUpdate and EndUpdate; any new wrap setting
  // belongs inside the pair.
  wrap.BeginUpdate();
  wrap.SetPunctuationStr(s.PunctuationStr);
  wrap.SetFollowPunctuation(s.FollowPunctuation);
  wrap.SetLeading(s.Leading);
  wrap.SetFollowStr(s.FollowStr);
  wrap.SetLeadStr(s.LeadStr);
  wrap.SetWordBreak(s.WordBreak);
  wrap.SetWrapByte(s.WrapByte);
  wrap.EndUpdate();
  e.Caret().SetTabSpaceCount(s.TabSpaceCount);
  // One setting shows or hides both the line-number bar and the ruler.
  e.Leftbar().SetVisible(s.LineNumbers);
  e.Ruler().SetVisible(s.LineNumbers);
  e.Marks().Underline().SetVisible(s.Underline);
  e.Caret().FreeCaret = s.FreeCaret;
  e.Caret().SoftTab = s.SoftTab;
  e.Marks().EofMark().SetVisible(s.EofMark);
  e.View().SetCommenter(s.Commenter);
  e.Font().SetName(s.FontName);
  e.Font().SetSize(s.FontSize);
  e.Caret().TabIndent = s.TabIndent;
  e.Leftbar().SetZeroLead(s.ZeroLead);
}

}  // namespace poro
