#pragma once
// Qt key events in the engines' keyboard vocabulary: the virtual-key code, the modifier set and
// the character messages the key would give on the system's keyboards, in one table.

#include <Qt>
#include <string>

#include "platform/key_codes.h"

class QKeyEvent;

namespace poro {

// The virtual-key code of a Qt key (0 for a key that has none).
TKeyCode VirtualKeyFromQt(int qt_key, Qt::KeyboardModifiers modifiers);
TShiftState ShiftStateFromQt(Qt::KeyboardModifiers modifiers);

struct TKeyStroke {
  TKeyCode Key = 0;
  TShiftState Shift = 0;
  // The character messages of the key: CP932 bytes (a double-byte character gives its lead and
  // trail byte), control characters for Return (13), BackSpace (8), Tab (9), Escape (27) and
  // Ctrl+letter. Empty for a key without characters.
  std::string Chars;
  // The key's text has a character without a Shift-JIS form (Chars is then empty).
  bool Unencodable = false;
  char32_t Refused = 0;
};

TKeyStroke TranslateKeyEvent(const QKeyEvent& event);

}  // namespace poro
