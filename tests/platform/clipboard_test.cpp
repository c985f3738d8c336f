// The paste rule (raw bytes first, else strict encoding), the refusal message and the
// in-memory clipboard with its lazily asked primary selection.
#include "platform/clipboard.h"

#include <gtest/gtest.h>

#include <memory>

namespace poro {
namespace {

TEST(ClipboardOffer, RawBytesWinOverUnicodeText) {
  const std::string raw("a\0\x80\xA0\xFF\x81", 6);
  const std::string unicode = "other";
  TClipboardPaste p = ReadClipboardOffer(&raw, &unicode, true);
  EXPECT_EQ(p.Status, TClipboardPaste::Text);
  EXPECT_EQ(p.Bytes, raw);
  EXPECT_TRUE(p.Box);
}

TEST(ClipboardOffer, UnicodeTextIsEncodedStrictly) {
  const std::string japanese = "日本語〜";  // U+301C from an input method
  TClipboardPaste p = ReadClipboardOffer(nullptr, &japanese, false);
  EXPECT_EQ(p.Status, TClipboardPaste::Text);
  EXPECT_EQ(p.Bytes, "\x93\xFA\x96\x7B\x8C\xEA\x81\x60");
  EXPECT_FALSE(p.Box);

  const std::string accented = "caf\xC3\xA9 \xF0\x9F\x98\x80";  // é, then an emoji
  p = ReadClipboardOffer(nullptr, &accented, false);
  EXPECT_EQ(p.Status, TClipboardPaste::Unencodable);
  EXPECT_EQ(p.Refused, U'\u00E9');
  EXPECT_TRUE(p.Bytes.empty());

  EXPECT_EQ(ReadClipboardOffer(nullptr, nullptr, false).Status, TClipboardPaste::Empty);
}

TEST(ClipboardOffer, MessageNamesTheCharacter) {
  const std::string m = UnencodableMessage(U'\u00E9');
  EXPECT_NE(m.find("「\xC3\xA9」"), std::string::npos) << m;
  EXPECT_NE(m.find("U+00E9"), std::string::npos) << m;
  // A character that cannot be shown is named by its code alone.
  const std::string bad = UnencodableMessage(U'\uFFFD');
  EXPECT_EQ(bad.find("「"), std::string::npos) << bad;
}

TEST(MemoryClipboard, CopyAndPasteKeepEveryByte) {
  TMemoryClipboard cb;
  EXPECT_FALSE(cb.HasText());
  const std::string bytes("x\0\x80\xA0\xFF\x82\r\n\x81\x40", 10);
  cb.SetText({bytes, true});
  TClipboardPaste p = cb.GetText();
  EXPECT_EQ(p.Status, TClipboardPaste::Text);
  EXPECT_EQ(p.Bytes, bytes);
  EXPECT_TRUE(p.Box);
  // Other programs see UTF-8, one replacement per byte without a character.
  std::string replaced;
  for (int i = 0; i < 4; ++i)
    replaced += "\xEF\xBF\xBD";
  EXPECT_EQ(cb.UnicodeText(), std::string("x\0", 2) + replaced + "\r\n\xE3\x80\x80");

  cb.SetForeignText(
      "\xE2\x88\x92"
      "1");  // U+2212 MINUS SIGN
  p = cb.GetText();
  EXPECT_EQ(p.Bytes,
            "\x81\x7C"
            "1");
  EXPECT_FALSE(p.Box);
}

TEST(MemoryClipboard, PrimarySelectionAsksItsProviderWhenRead) {
  TMemoryClipboard cb;
  cb.SetSupportsSelection(true);
  int asked = 0;
  std::string current = "first";
  auto provider = std::make_shared<Clipboard::TSelectionProvider>([&]() {
    ++asked;
    return std::optional<TClipboardText>(TClipboardText{current, false});
  });
  cb.OfferSelection(provider);
  EXPECT_EQ(asked, 0);
  current = "second";
  EXPECT_EQ(cb.GetText(TClipboardSource::Selection).Bytes, "second");
  EXPECT_EQ(asked, 1);
  // The clipboard itself is untouched by the selection.
  EXPECT_FALSE(cb.HasText());
  provider.reset();  // the editor went away
  EXPECT_FALSE(cb.HasText(TClipboardSource::Selection));
}

}  // namespace
}  // namespace poro
