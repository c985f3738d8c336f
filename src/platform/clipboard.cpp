// The paste rule shared by every clipboard, the refusal message, and the in-memory clipboard.
#include "platform/clipboard.h"

#include <cstdio>
#include <utility>

#include "platform/cp932_codec.h"

namespace poro {

// Box is copied into every result, even an Empty one. With neither offer, the status stays Empty.
TClipboardPaste ReadClipboardOffer(const std::string* raw, const std::string* unicode, bool box) {
  TClipboardPaste paste;
  paste.Box = box;
  if (raw) {
    paste.Status = TClipboardPaste::Text;
    paste.Bytes = *raw;
    return paste;
  }
  if (!unicode) return paste;
  char32_t refused = 0;
  // On failure, refused holds the first character the encoder rejects, or the replacement
  // character when the UTF-8 itself is invalid.
  auto bytes = Cp932::EncodeUtf8(*unicode, &refused);
  if (!bytes) {
    paste.Status = TClipboardPaste::Unencodable;
    paste.Refused = refused;
    return paste;
  }
  paste.Status = TClipboardPaste::Text;
  paste.Bytes = std::move(*bytes);
  return paste;
}

std::string UnencodableMessage(char32_t ch) {
  std::string shown;
  // Control characters, DEL and the replacement character are named only by their code, since they
  // would not show. U+3042 gives 「あ」(U+3042).
  if (ch >= 0x20 && ch != 0x7F && ch != kReplacementChar) {
    shown = "「";
    AppendUtf8(shown, ch);
    shown += "」";
  }
  char code[16];
  // %04X pads to at least four hex digits, so U+E9 shows as U+00E9 and U+1F600 keeps all five.
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(ch));
  // The message is for the user's screen, in UTF-8 like every other text the window shows.
  return shown + "(" + code + ") は Shift-JIS にない文字なので入力できません。";
}

TClipboardPaste PasteOfCopy(const TClipboardText& text) {
  TClipboardPaste paste;
  paste.Status = TClipboardPaste::Text;
  paste.Bytes.assign(text.View());
  paste.Box = text.Box;
  return paste;
}

void TMemoryClipboard::SetText(const TClipboardText& text) {
  // Both forms are kept, as a real copy offers the raw type and text/plain. GetText then takes the
  // raw bytes, and UnicodeText shows the decoded text. The selection slot is untouched.
  clipboard_.raw = std::string(text.View());
  clipboard_.unicode = Cp932::DecodeToUtf8(text.View());
  clipboard_.box = text.Box;
  ++set_count_;
}

TClipboardPaste TMemoryClipboard::GetText(TClipboardSource source) const {
  if (source == TClipboardSource::Selection) {
    if (!supports_selection_) return {};
    // The provider is asked on every read. An expired or empty one, or one that returns nothing,
    // gives an Empty paste.
    if (selection_from_provider_) {
      auto provider = selection_provider_.lock();
      if (!provider || !*provider) return {};
      auto text = (*provider)();
      if (!text) return {};
      return PasteOfCopy(*text);
    }
    const TSlot& s = selection_;
    return ReadClipboardOffer(s.raw ? &*s.raw : nullptr, s.unicode ? &*s.unicode : nullptr, s.box);
  }
  const TSlot& s = clipboard_;
  return ReadClipboardOffer(s.raw ? &*s.raw : nullptr, s.unicode ? &*s.unicode : nullptr, s.box);
}

bool TMemoryClipboard::HasText(TClipboardSource source) const {
  // Runs a full read, provider call and encoding included. An Unencodable offer still counts as
  // text.
  return GetText(source).Status != TClipboardPaste::Empty;
}

void TMemoryClipboard::OfferSelection(std::weak_ptr<TSelectionProvider> provider) {
  if (!supports_selection_) return;
  selection_provider_ = std::move(provider);
  selection_from_provider_ = true;
}

void TMemoryClipboard::SetForeignText(std::string_view utf8, bool box, TClipboardSource source) {
  TSlot& s = source == TClipboardSource::Selection ? selection_ : clipboard_;
  // Dropping raw makes the next read encode the UTF-8 strictly, as for text from another program.
  // On the selection, it also takes the place of an offered provider.
  s.raw.reset();
  s.unicode = std::string(utf8);
  s.box = box;
  if (source == TClipboardSource::Selection) selection_from_provider_ = false;
}

void TMemoryClipboard::Clear() {
  clipboard_ = {};
  selection_ = {};
  selection_provider_.reset();
  selection_from_provider_ = false;
}

std::optional<std::string> TMemoryClipboard::UnicodeText() const {
  return clipboard_.unicode;
}

}  // namespace poro
