#pragma once
// Putting the stored settings into effect: the colour scheme and every item of its own on each
// editor, and the values the main window keeps for itself.

#include <string>
#include <vector>

#include "editor/editor_settings.h"

namespace poro {

class TEditor;
class TRegManager;
struct TColorScheme;

// Every stored setting ApplySettings uses, read once from the store.
struct TSettingsInEffect {
  // For every editor.
  int Scheme = 0;  // 0 white, 1 black, anything else: none
  TImeMode DefaultImeMode = imClose;
  bool WordWrap = true;
  std::string PunctuationStr;  // Shift-JIS, as every text below
  bool FollowPunctuation = true;
  bool Leading = true;
  std::string FollowStr;
  std::string LeadStr;
  bool WordBreak = true;
  int WrapByte = 80;
  int TabSpaceCount = 2;
  bool LineNumbers = true;
  bool Underline = true;
  bool FreeCaret = true;
  bool SoftTab = true;
  bool EofMark = true;
  std::string Commenter;
  std::string FontName;
  int FontSize = 9;
  bool TabIndent = true;
  bool ZeroLead = true;
  // For the main window.
  bool ConfirmExit = true;
  bool SaveZenkakuSpace = false;
  bool SaveExpandTab = false;
  bool SaveTrimLineEnd = true;
  bool ShowSpecialChars = true;
  bool ToolBarVisible = true;
  std::string QuoteString;
  int BreakCount = 76;
  std::vector<std::string> FileListExtensions;
  int Width = 700, Height = 523, Left = 200, Top = 100;
};

TSettingsInEffect ReadSettingsInEffect(TRegManager& store);

// Copies a scheme's complete property set into an editor: its colours and the values both
// schemes share, so that an editor the user changed comes back to the scheme exactly.
void ApplyScheme(TEditor& editor, const TColorScheme& scheme);

// The scheme first, then every property that has an item of its own, so those follow the
// store and everything else follows the scheme. The grep results document never wraps.
void ApplySettingsToEditor(TEditor& editor, const TSettingsInEffect& settings, bool grep_document);

}  // namespace poro
