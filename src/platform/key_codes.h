#pragma once
// The keyboard vocabulary of the engines: key codes with the values of Windows virtual keys
// (key macros store them in files, so the values are fixed) and the modifier set. The window
// side maps its own key events onto these in one table.

#include <cstdint>

namespace poro {

using TKeyCode = std::uint16_t;

// Virtual-key codes. Letters and digits are their upper-case ASCII values ('A', '0').
enum : TKeyCode {
  VK_BACK = 0x08,
  VK_TAB = 0x09,
  VK_CLEAR = 0x0C,
  VK_RETURN = 0x0D,
  VK_SHIFT = 0x10,
  VK_CONTROL = 0x11,
  VK_MENU = 0x12,  // Alt
  VK_PAUSE = 0x13,
  VK_CAPITAL = 0x14,
  VK_KANA = 0x15,
  VK_KANJI = 0x19,
  VK_ESCAPE = 0x1B,
  VK_CONVERT = 0x1C,
  VK_NONCONVERT = 0x1D,
  VK_SPACE = 0x20,
  VK_PRIOR = 0x21,  // PageUp
  VK_NEXT = 0x22,   // PageDown
  VK_END = 0x23,
  VK_HOME = 0x24,
  VK_LEFT = 0x25,
  VK_UP = 0x26,
  VK_RIGHT = 0x27,
  VK_DOWN = 0x28,
  VK_SNAPSHOT = 0x2C,
  VK_INSERT = 0x2D,
  VK_DELETE = 0x2E,
  VK_HELP = 0x2F,
  VK_LWIN = 0x5B,
  VK_APPS = 0x5D,
  VK_NUMPAD0 = 0x60,  // to VK_NUMPAD9 = 0x69
  VK_MULTIPLY = 0x6A,
  VK_ADD = 0x6B,
  VK_SEPARATOR = 0x6C,
  VK_SUBTRACT = 0x6D,
  VK_DECIMAL = 0x6E,
  VK_DIVIDE = 0x6F,
  VK_F1 = 0x70,  // to VK_F24 = 0x87
  VK_F24 = 0x87,
  VK_NUMLOCK = 0x90,
  VK_SCROLL = 0x91,
  VK_OEM_1 = 0xBA,       // ;: (US) :* (JP)
  VK_OEM_PLUS = 0xBB,    // =+ (US) ;+ (JP)
  VK_OEM_COMMA = 0xBC,   // ,<
  VK_OEM_MINUS = 0xBD,   // -_ (US) -= (JP)
  VK_OEM_PERIOD = 0xBE,  // .>
  VK_OEM_2 = 0xBF,       // /?
  VK_OEM_3 = 0xC0,       // `~ (US) @` (JP)
  VK_OEM_4 = 0xDB,       // [{
  VK_OEM_5 = 0xDC,       // \| (US) ¥| (JP)
  VK_OEM_6 = 0xDD,       // ]}
  VK_OEM_7 = 0xDE,       // '" (US) ^~ (JP)
  VK_OEM_102 = 0xE2,     // \_ (JP)
};

// Modifier set, in the order of the system's shift state (ssShift, ssAlt, ssCtrl, buttons).
using TShiftState = std::uint8_t;
enum : TShiftState {
  ssShift = 1 << 0,
  ssAlt = 1 << 1,
  ssCtrl = 1 << 2,
  ssLeft = 1 << 3,
  ssRight = 1 << 4,
  ssMiddle = 1 << 5,
  ssDouble = 1 << 6,
};

}  // namespace poro
