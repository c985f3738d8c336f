#pragma once
// The desktop clipboard as the editor sees it: CP932 bytes of exact length with a box flag,
// the primary selection where the desktop has one, and an in-memory clipboard for tests and
// for running without a window.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/byte_block.h"

namespace poro {

// The private types a copy offers beside text/plain (UTF-8): the raw CP932 bytes with their
// exact length, so NUL bytes and bytes without a Unicode form survive a copy and paste between
// our windows, and the marker of a box selection (the system's "TEditor Box Type" format).
inline constexpr std::string_view kMimeCp932 = "application/x-poroeditor-cp932";
inline constexpr std::string_view kMimeBoxMarker = "application/x-poroeditor-box-type";

struct TClipboardText {
  std::string Bytes;  // CP932
  bool Box = false;
  // A copy of the editor's selection is held here instead of in Bytes: memory advised for huge
  // pages, because a fresh 100 MB string costs more in first-touch page faults than the copy.
  std::shared_ptr<const TByteBlock> Block = nullptr;

  std::string_view View() const { return Block ? Block->View() : std::string_view(Bytes); }
};

// What a paste finds.
struct TClipboardPaste {
  enum TStatus { Empty, Text, Unencodable };
  TStatus Status = Empty;
  std::string Bytes;     // CP932, when Status is Text
  bool Box = false;      // the box marker was offered
  char32_t Refused = 0;  // the first character without a Shift-JIS form, when Unencodable
};

enum class TClipboardSource { Clipboard, Selection };

class Clipboard {
 public:
  virtual ~Clipboard() = default;

  // Puts text on the clipboard (all three types).
  virtual void SetText(const TClipboardText& text) = 0;
  // The same, taking the text over (a copy of a large selection is not copied twice).
  virtual void SetText(TClipboardText&& text) { SetText(static_cast<const TClipboardText&>(text)); }
  // Reads the clipboard or the primary selection: the raw bytes when our private type is
  // offered, otherwise the Unicode text encoded strictly.
  virtual TClipboardPaste GetText(TClipboardSource source = TClipboardSource::Clipboard) const = 0;
  virtual bool HasText(TClipboardSource source = TClipboardSource::Clipboard) const = 0;

  // The primary selection (X11). The provider is asked for the text only when another program
  // wants it, so a growing selection costs nothing; an expired provider offers nothing.
  using TSelectionProvider = std::function<std::optional<TClipboardText>()>;
  virtual bool SupportsSelection() const { return false; }
  virtual void OfferSelection(std::weak_ptr<TSelectionProvider> /*provider*/) {}
};

// What a paste makes of an offer: `raw` (our private type) wins; otherwise `unicode` (UTF-8)
// is encoded strictly.
TClipboardPaste ReadClipboardOffer(const std::string* raw, const std::string* unicode, bool box);
// What a paste makes of a copy of ours: its raw bytes.
TClipboardPaste PasteOfCopy(const TClipboardText& text);

// The message that tells the user which character could not be pasted or typed.
std::string UnencodableMessage(char32_t ch);

// A clipboard in memory: what a copy put there, or text "another program" offered.
class TMemoryClipboard : public Clipboard {
 public:
  using Clipboard::SetText;
  void SetText(const TClipboardText& text) override;
  TClipboardPaste GetText(TClipboardSource source = TClipboardSource::Clipboard) const override;
  bool HasText(TClipboardSource source = TClipboardSource::Clipboard) const override;
  bool SupportsSelection() const override { return supports_selection_; }
  void OfferSelection(std::weak_ptr<TSelectionProvider> provider) override;

  // Test controls: what another program offered (only Unicode text, in UTF-8), and whether the
  // desktop has a primary selection.
  void SetForeignText(std::string_view utf8, bool box = false,
                      TClipboardSource source = TClipboardSource::Clipboard);
  void Clear();
  void SetSupportsSelection(bool on) { supports_selection_ = on; }
  int SetCount() const { return set_count_; }
  // The UTF-8 text other programs would read from the clipboard.
  std::optional<std::string> UnicodeText() const;

 private:
  struct TSlot {
    std::optional<std::string> raw;
    std::optional<std::string> unicode;
    bool box = false;
  };
  TSlot clipboard_;
  TSlot selection_;
  std::weak_ptr<TSelectionProvider> selection_provider_;
  bool selection_from_provider_ = false;
  bool supports_selection_ = false;
  int set_count_ = 0;
};

}  // namespace poro
