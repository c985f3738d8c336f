// The Qt clipboard on the offscreen platform: the three types of a copy, a byte-exact round trip
// through our private type, strict encoding of other programs' text, and the key translation.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>

#include "platform/qt/qt_clipboard.h"
#include "platform/qt/qt_key_codes.h"

namespace poro {
namespace {

// Builds the array from the pointer and an explicit size, so embedded NUL bytes survive; building
// it from a C string would stop at the first NUL.
QByteArray ToQ(const std::string& s) {
  return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

TEST(QtClipboard, CopyOffersThreeTypesAndPasteKeepsEveryByte) {
  QtClipboard cb;
  // NUL, lone lead and trail bytes, and bytes without a Unicode form.
  const std::string bytes("a\0b\x80\xA0\xFF\x81\r\n\x40\x93\xFA\xE0", 13);
  // Held as a string, and as a block (the editor's copy of a selection).
  for (bool block : {false, true}) {
    // Tags any failure with the pass it came from, false for the string form and true for the
    // block form.
    SCOPED_TRACE(block);
    if (block) {
      // The block form passes an empty string and carries the bytes in the shared block instead.
      // The second field is true in both passes, and those are the runs where the marker type is
      // offered and paste reports Box.
      cb.SetText({"", true, std::make_shared<const TByteBlock>(TByteBlock::Copy(bytes))});
    } else {
      cb.SetText({bytes, true});
    }

    // Reads back through Qt's own clipboard rather than through cb, so these checks see what
    // another program would see.
    const QMimeData* md = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(md, nullptr);
    EXPECT_TRUE(md->hasFormat(QStringLiteral("text/plain")));
    EXPECT_TRUE(md->hasFormat(QString::fromLatin1(kMimeCp932.data(), kMimeCp932.size())));
    EXPECT_TRUE(md->hasFormat(QString::fromLatin1(kMimeBoxMarker.data(), kMimeBoxMarker.size())));
    EXPECT_EQ(md->data(QString::fromLatin1(kMimeCp932.data(), kMimeCp932.size())), ToQ(bytes));
    // Other programs read Unicode, NUL included, with a replacement for each byte without one.
    const QString text = md->text();
    // The 13 bytes become 12 characters because bytes 10 and 11 form the single character checked
    // at index 10; every other byte maps to one character.
    EXPECT_EQ(text.size(), 12);
    EXPECT_EQ(text[1], QChar(0));
    // Byte 3 has no Unicode form, so it reads as U+FFFD while the private type still holds it.
    EXPECT_EQ(text[3], QChar(0xFFFD));
    EXPECT_EQ(text[10], QChar(0x65E5));  // 日

    // Paste prefers the private type, so the bytes come back exactly, NUL and unmapped bytes
    // included.
    TClipboardPaste p = cb.GetText();
    EXPECT_EQ(p.Status, TClipboardPaste::Text);
    EXPECT_EQ(p.Bytes, bytes);
    EXPECT_TRUE(p.Box);
  }

  // With the second field false, no marker type is written, and paste reports Box false.
  cb.SetText({"plain", false});
  const QMimeData* md = QGuiApplication::clipboard()->mimeData();
  EXPECT_FALSE(md->hasFormat(QString::fromLatin1(kMimeBoxMarker.data(), kMimeBoxMarker.size())));
  EXPECT_FALSE(cb.GetText().Box);
}

TEST(QtClipboard, OtherProgramsTextIsEncodedStrictly) {
  QtClipboard cb;
  // Set through Qt directly, as another program would, so only Unicode text is on offer. Each of
  // the five characters encodes to two bytes, giving ten.
  QGuiApplication::clipboard()->setText(QString::fromUtf8("日本語\u301C\u2212"));
  TClipboardPaste p = cb.GetText();
  EXPECT_EQ(p.Status, TClipboardPaste::Text);
  EXPECT_EQ(p.Bytes, "\x93\xFA\x96\x7B\x8C\xEA\x81\x60\x81\x7C");
  EXPECT_TRUE(cb.HasText());

  QGuiApplication::clipboard()->setText(QString::fromUtf8("ab\u00E9"));
  p = cb.GetText();
  // One unencodable character refuses the whole paste, and Refused names that character.
  EXPECT_EQ(p.Status, TClipboardPaste::Unencodable);
  EXPECT_EQ(p.Refused, U'\u00E9');

  QGuiApplication::clipboard()->clear();
  EXPECT_FALSE(cb.HasText());
  EXPECT_EQ(cb.GetText().Status, TClipboardPaste::Empty);
}

// The clipboard takes ownership of the mime data, so it is never deleted here. A marker from
// elsewhere still sets Box even when only Unicode text comes with it.
TEST(QtClipboard, ForeignBoxMarkerWithUnicodeText) {
  auto* md = new QMimeData;
  md->setText(QStringLiteral("xy"));
  md->setData(QString::fromLatin1(kMimeBoxMarker.data(), kMimeBoxMarker.size()), "1");
  QGuiApplication::clipboard()->setMimeData(md);
  TClipboardPaste p = QtClipboard().GetText();
  EXPECT_EQ(p.Bytes, "xy");
  EXPECT_TRUE(p.Box);
}

// One key press as Qt reports it, followed by the virtual key, shift state and bytes expected from
// translation.
struct KeyCase {
  int key;
  Qt::KeyboardModifiers mods;
  QString text;
  TKeyCode vk;
  TShiftState shift;
  std::string chars;
};

TEST(QtKeyCodes, KeysTranslateToVirtualKeysAndCharacters) {
  // Chars need not match Qt's text. Ctrl+Shift+C gets "\x03" from empty text, Delete and Alt+X
  // give no bytes, and keypad Enter acts as Return.
  const KeyCase cases[] = {
      {Qt::Key_A, Qt::NoModifier, "a", 'A', 0, "a"},
      {Qt::Key_A, Qt::ShiftModifier, "A", 'A', ssShift, "A"},
      {Qt::Key_H, Qt::ControlModifier, "\x08", 'H', ssCtrl, "\x08"},
      {Qt::Key_Z, Qt::ControlModifier, "\x1A", 'Z', ssCtrl, "\x1A"},
      {Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier, "", 'C', ssCtrl | ssShift, "\x03"},
      {Qt::Key_Left, Qt::NoModifier, "", VK_LEFT, 0, ""},
      {Qt::Key_Left, Qt::AltModifier, "", VK_LEFT, ssAlt, ""},
      {Qt::Key_PageDown, Qt::ShiftModifier, "", VK_NEXT, ssShift, ""},
      {Qt::Key_Delete, Qt::NoModifier, "\x7F", VK_DELETE, 0, ""},
      {Qt::Key_Backspace, Qt::NoModifier, "\x08", VK_BACK, 0, "\x08"},
      {Qt::Key_Return, Qt::NoModifier, "\r", VK_RETURN, 0, "\r"},
      {Qt::Key_Enter, Qt::KeypadModifier, "\r", VK_RETURN, 0, "\r"},
      {Qt::Key_Return, Qt::ShiftModifier, "\r", VK_RETURN, ssShift, "\r"},
      {Qt::Key_Tab, Qt::NoModifier, "\t", VK_TAB, 0, "\t"},
      {Qt::Key_Backtab, Qt::ShiftModifier, "", VK_TAB, ssShift, "\t"},
      {Qt::Key_Escape, Qt::NoModifier, "\x1B", VK_ESCAPE, 0, "\x1B"},
      {Qt::Key_F5, Qt::NoModifier, "", VK_F1 + 4, 0, ""},
      {Qt::Key_5, Qt::KeypadModifier, "5", VK_NUMPAD0 + 5, 0, "5"},
      {Qt::Key_Asterisk, Qt::KeypadModifier, "*", VK_MULTIPLY, 0, "*"},
      {Qt::Key_Colon, Qt::NoModifier, ":", VK_OEM_1, 0, ":"},
      {Qt::Key_At, Qt::NoModifier, "@", VK_OEM_3, 0, "@"},
      {Qt::Key_X, Qt::AltModifier, "x", 'X', ssAlt, ""},                // a system character
      {0x0ff71, Qt::NoModifier, QString(QChar(0xFF71)), 0, 0, "\xB1"},  // half-width katakana
      {Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("日"), 0, 0, "\x93\xFA"},
      {Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("〜"), 0, 0, "\x81\x60"},
  };
  // Each case is sent as a press event, and none of them may be flagged unencodable.
  for (const KeyCase& c : cases) {
    QKeyEvent e(QEvent::KeyPress, c.key, c.mods, c.text);
    TKeyStroke k = TranslateKeyEvent(e);
    EXPECT_EQ(k.Key, c.vk) << c.key;
    EXPECT_EQ(k.Shift, c.shift) << c.key;
    EXPECT_EQ(k.Chars, c.chars) << c.key;
    EXPECT_FALSE(k.Unencodable);
  }
  // A character with no encoding sets Unencodable, reports it in Refused, and leaves Chars empty.
  QKeyEvent e(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("é"));
  TKeyStroke k = TranslateKeyEvent(e);
  EXPECT_TRUE(k.Unencodable);
  EXPECT_EQ(k.Refused, U'é');
  EXPECT_TRUE(k.Chars.empty());
}

}  // namespace
}  // namespace poro
