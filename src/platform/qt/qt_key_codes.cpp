// The one table from Qt keys to virtual-key codes, and the character messages of a key.
#include "platform/qt/qt_key_codes.h"

#include <QKeyEvent>

#include "platform/cp932_codec.h"

namespace poro {
namespace {

// One Qt key and its code. The lookups return on the first match, so a Qt key listed twice in a
// table uses its first entry.
struct TKeyPair {
  int qt;
  TKeyCode vk;
};

// Keys whose code is not their own ASCII value. Punctuation follows the Japanese 106/109-key
// layout, where each key has one code whatever character Shift gives it.
constexpr TKeyPair kKeys[] = {
    {Qt::Key_Backspace, VK_BACK},
    {Qt::Key_Tab, VK_TAB},
    {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Clear, VK_CLEAR},
    {Qt::Key_Return, VK_RETURN},
    {Qt::Key_Enter, VK_RETURN},
    {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL},
    {Qt::Key_Alt, VK_MENU},
    {Qt::Key_Pause, VK_PAUSE},
    {Qt::Key_CapsLock, VK_CAPITAL},
    {Qt::Key_Hiragana_Katakana, VK_KANA},
    {Qt::Key_Katakana, VK_KANA},
    {Qt::Key_Hiragana, VK_KANA},
    {Qt::Key_Zenkaku_Hankaku, VK_KANJI},
    {Qt::Key_Kanji, VK_KANJI},
    {Qt::Key_Escape, VK_ESCAPE},
    {Qt::Key_Henkan, VK_CONVERT},
    {Qt::Key_Muhenkan, VK_NONCONVERT},
    {Qt::Key_Space, VK_SPACE},
    {Qt::Key_PageUp, VK_PRIOR},
    {Qt::Key_PageDown, VK_NEXT},
    {Qt::Key_End, VK_END},
    {Qt::Key_Home, VK_HOME},
    {Qt::Key_Left, VK_LEFT},
    {Qt::Key_Up, VK_UP},
    {Qt::Key_Right, VK_RIGHT},
    {Qt::Key_Down, VK_DOWN},
    {Qt::Key_Print, VK_SNAPSHOT},
    {Qt::Key_Insert, VK_INSERT},
    {Qt::Key_Delete, VK_DELETE},
    {Qt::Key_Help, VK_HELP},
    {Qt::Key_Meta, VK_LWIN},
    {Qt::Key_Super_L, VK_LWIN},
    {Qt::Key_Menu, VK_APPS},
    {Qt::Key_NumLock, VK_NUMLOCK},
    {Qt::Key_ScrollLock, VK_SCROLL},
    {Qt::Key_Colon, VK_OEM_1},
    {Qt::Key_Asterisk, VK_OEM_1},
    {Qt::Key_Semicolon, VK_OEM_PLUS},
    {Qt::Key_Plus, VK_OEM_PLUS},
    {Qt::Key_Comma, VK_OEM_COMMA},
    {Qt::Key_Less, VK_OEM_COMMA},
    {Qt::Key_Minus, VK_OEM_MINUS},
    {Qt::Key_Equal, VK_OEM_MINUS},
    {Qt::Key_Period, VK_OEM_PERIOD},
    {Qt::Key_Greater, VK_OEM_PERIOD},
    {Qt::Key_Slash, VK_OEM_2},
    {Qt::Key_Question, VK_OEM_2},
    {Qt::Key_At, VK_OEM_3},
    {Qt::Key_QuoteLeft, VK_OEM_3},
    {Qt::Key_BracketLeft, VK_OEM_4},
    {Qt::Key_BraceLeft, VK_OEM_4},
    {Qt::Key_yen, VK_OEM_5},
    {Qt::Key_Backslash, VK_OEM_5},
    {Qt::Key_Bar, VK_OEM_5},
    {Qt::Key_BracketRight, VK_OEM_6},
    {Qt::Key_BraceRight, VK_OEM_6},
    {Qt::Key_AsciiCircum, VK_OEM_7},
    {Qt::Key_AsciiTilde, VK_OEM_7},
    {Qt::Key_Underscore, VK_OEM_102},
    // Shifted digits of the Japanese layout.
    {Qt::Key_Exclam, '1'},
    {Qt::Key_QuoteDbl, '2'},
    {Qt::Key_NumberSign, '3'},
    {Qt::Key_Dollar, '4'},
    {Qt::Key_Percent, '5'},
    {Qt::Key_Ampersand, '6'},
    {Qt::Key_Apostrophe, '7'},
    {Qt::Key_ParenLeft, '8'},
    {Qt::Key_ParenRight, '9'},
};

// The keypad's own codes, when Qt marks the key as coming from the keypad.
constexpr TKeyPair kKeypad[] = {
    {Qt::Key_Asterisk, VK_MULTIPLY}, {Qt::Key_Plus, VK_ADD},      {Qt::Key_Minus, VK_SUBTRACT},
    {Qt::Key_Period, VK_DECIMAL},    {Qt::Key_Comma, VK_DECIMAL}, {Qt::Key_Slash, VK_DIVIDE},
    {Qt::Key_Enter, VK_RETURN},
};

}  // namespace

// The keypad is checked first: Key_7 with KeypadModifier becomes VK_NUMPAD0 + 7, and keypad keys
// not listed fall through to the normal mapping. Then letters and digits, then F1–F24 in order
// (Key_F5 gives VK_F1 + 4), then the table. An unknown key gives 0.
TKeyCode VirtualKeyFromQt(int key, Qt::KeyboardModifiers modifiers) {
  if (modifiers & Qt::KeypadModifier) {
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
      return static_cast<TKeyCode>(VK_NUMPAD0 + key - Qt::Key_0);
    for (const TKeyPair& p : kKeypad)
      if (p.qt == key) return p.vk;
  }
  if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) {
    return static_cast<TKeyCode>(key);  // the same values
  }
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
    return static_cast<TKeyCode>(VK_F1 + key - Qt::Key_F1);
  for (const TKeyPair& p : kKeys)
    if (p.qt == key) return p.vk;
  return 0;
}

// Meta and Keypad are ignored; only Shift, Alt and Ctrl are kept.
TShiftState ShiftStateFromQt(Qt::KeyboardModifiers modifiers) {
  TShiftState s = 0;
  if (modifiers & Qt::ShiftModifier) s |= ssShift;
  if (modifiers & Qt::AltModifier) s |= ssAlt;
  if (modifiers & Qt::ControlModifier) s |= ssCtrl;
  return s;
}

TKeyStroke TranslateKeyEvent(const QKeyEvent& event) {
  TKeyStroke k;
  const Qt::KeyboardModifiers mods = event.modifiers();
  k.Key = VirtualKeyFromQt(event.key(), mods);
  k.Shift = ShiftStateFromQt(mods);
  const bool ctrl = (k.Shift & ssCtrl) != 0;
  const bool alt = (k.Shift & ssAlt) != 0;
  // Key and Shift are still set here. Ctrl+Alt carries on and later uses the event's text.
  if (alt && !ctrl) return k;  // a system character: nothing is typed
  switch (k.Key) {
    case VK_RETURN:
      // Ctrl+Return gives 10 and plain Return gives 13; Ctrl+BackSpace gives 127 instead of 8.
      k.Chars = ctrl ? "\n" : "\r";
      return k;
    case VK_BACK:
      k.Chars = ctrl ? "\x7F" : "\b";
      return k;
    case VK_TAB:
      k.Chars = "\t";
      return k;
    case VK_ESCAPE:
      k.Chars = "\x1B";
      return k;
    case VK_DELETE:
      return k;
    default:
      break;
  }
  // Ctrl+C gives 'C' - 'A' + 1 = 3. A digit or punctuation key with Ctrl gives no characters, even
  // when Qt supplies text for it.
  if (ctrl && !alt) {
    // Ctrl with a letter gives its control character, Ctrl with anything else nothing.
    if (k.Key >= 'A' && k.Key <= 'Z') k.Chars = std::string(1, static_cast<char>(k.Key - 'A' + 1));
    return k;
  }
  const QString text = event.text();
  if (text.isEmpty()) return k;
  const std::u32string u = text.toStdU32String();
  for (char32_t c : u) {
    // A control character in the event text drops the whole text.
    if (c < 0x20 || c == 0x7F) return k;  // control characters come from the keys above only
  }
  // If any character has no CP932 form, Chars stays empty, and the first refused character is
  // reported for the caller to show.
  char32_t refused = 0;
  auto bytes = Cp932::EncodeUtf32(u, &refused);
  if (!bytes) {
    k.Unencodable = true;
    k.Refused = refused;
    return k;
  }
  k.Chars = std::move(*bytes);
  return k;
}

}  // namespace poro
