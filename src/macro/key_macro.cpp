// Key macros: recording, replay, and the ".pma" file with its strict reader.
#include "macro/key_macro.h"

#include <charconv>
#include <limits>

#include "platform/dialogs.h"
#include "platform/file_io.h"
#include "text/dbcs.h"

namespace poro {

namespace {

// Modifier bytes use only the high bit: 0x80 when the key was down, 0 otherwise; ShiftOfRecord
// tests just that bit.
constexpr std::uint8_t kDown = 0x80;

// Gives the label written before each record; an unknown message gets no label, and ParseLine
// would then refuse the line.
std::string_view PrefixOf(std::uint32_t message) {
  switch (message) {
    case kWmImeChar:
      return "WM_IME_CHAR: ";
    case kCnKeyDown:
      return "CN_KEYDOWN: ";
    case kCnChar:
      return "CN_CHAR: ";
  }
  return {};
}

// A reader over one record line: labels, ", " separators and numbers, spaces allowed around
// each; nothing else.
class TLine {
 public:
  explicit TLine(std::string_view s) : s_(s) {}
  void Spaces() {
    while (p_ < s_.size() && (s_[p_] == ' ' || s_[p_] == '\t'))
      ++p_;
  }
  bool Word(std::string_view w) {
    Spaces();
    if (s_.substr(p_, w.size()) != w) return false;
    p_ += w.size();
    return true;
  }
  // Parses into a signed 64-bit value first and checks it against T's range, so 5000000000 is
  // refused for a 32-bit field rather than truncated.
  template <class T>
  bool Number(T& out) {
    Spaces();
    std::int64_t v = 0;
    const char* b = s_.data() + p_;
    const char* e = s_.data() + s_.size();
    const auto r = std::from_chars(b, e, v);
    // r.ptr == b rejects a missing number; from_chars takes no leading '+', so only digits with an
    // optional '-' are read.
    if (r.ec != std::errc() || r.ptr == b) return false;
    if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max()) return false;
    out = static_cast<T>(v);
    p_ += static_cast<std::size_t>(r.ptr - b);
    return true;
  }
  bool AtEnd() {
    Spaces();
    return p_ == s_.size();
  }

 private:
  std::string_view s_;
  std::size_t p_ = 0;
};

// Accepts exactly the shape FormatKeyMacro writes, less the ' // ' tail that the caller cuts off:
// label, the message number again, then CharCode, KeyData, Shift, Ctrl and Alt in that order.
bool ParseLine(std::string_view line, TKeyMacroRecord& r) {
  TLine in(line);
  std::uint32_t message = 0;
  std::int64_t code = 0;
  std::int64_t shift = 0, ctrl = 0, alt = 0;
  if (in.Word("WM_IME_CHAR:"))
    message = kWmImeChar;
  else if (in.Word("CN_KEYDOWN:"))
    message = kCnKeyDown;
  else if (in.Word("CN_CHAR:"))
    message = kCnChar;
  else
    return false;
  std::uint32_t stated = 0;
  // The number after the label must equal the label's own message, so a line cannot name one
  // message and carry another.
  if (!in.Number(stated) || stated != message) return false;
  if (!in.Word(",") || !in.Word("CharCode:") || !in.Number(code)) return false;
  if (!in.Word(",") || !in.Word("KeyData:") || !in.Number(r.KeyData)) return false;
  if (!in.Word(",") || !in.Word("Shift:") || !in.Number(shift)) return false;
  if (!in.Word(",") || !in.Word("Ctrl:") || !in.Number(ctrl)) return false;
  if (!in.Word(",") || !in.Word("Alt:") || !in.Number(alt)) return false;
  if (!in.AtEnd()) return false;
  // Modifiers are checked as bytes, 0 to 255; on replay only their 0x80 bit matters.
  for (std::int64_t m : {shift, ctrl, alt})
    if (m < 0 || m > 255) return false;
  switch (message) {
    case kCnKeyDown:  // virtual keys 1-254
      if (code < 1 || code > 0xFE) return false;
      break;
    case kCnChar:  // one byte of a character
      if (code < 0 || code > 0xFF) return false;
      break;
    case kWmImeChar:  // a single byte, or a lead byte with a trail
      if (code < 0 || code > 0xFFFF) return false;
      // Above 0xFF the high byte must be a lead byte; the low byte is taken as its trail without a
      // check.
      if (code > 0xFF && !IsLeadByte(static_cast<unsigned char>(code >> 8))) return false;
      break;
  }
  // Fields of r are written only once every check has passed, except KeyData, which Number filled
  // along the way.
  r.Message = message;
  r.CharCode = static_cast<std::uint16_t>(code);
  r.Shift = static_cast<std::uint8_t>(shift);
  r.Ctrl = static_cast<std::uint8_t>(ctrl);
  r.Alt = static_cast<std::uint8_t>(alt);
  return true;
}

}  // namespace

void ModifierBytes(TShiftState shift, TKeyMacroRecord& record) {
  record.Shift = (shift & ssShift) ? kDown : 0;
  record.Ctrl = (shift & ssCtrl) ? kDown : 0;
  record.Alt = (shift & ssAlt) ? kDown : 0;
}

TShiftState ShiftOfRecord(const TKeyMacroRecord& record) {
  TShiftState s = 0;
  if (record.Shift & kDown) s |= ssShift;
  if (record.Ctrl & kDown) s |= ssCtrl;
  if (record.Alt & kDown) s |= ssAlt;
  return s;
}

// KeyDown records get no trailing comment; the others get ' // ' and the character: both bytes of
// a double-byte code, '#n' below 32 (13 shows as '#13'), else the byte.
std::string FormatKeyMacro(const std::vector<TKeyMacroRecord>& records) {
  std::string out;
  for (const TKeyMacroRecord& r : records) {
    out += PrefixOf(r.Message);
    out += std::to_string(r.Message) + ", CharCode: " + std::to_string(r.CharCode) +
           ", KeyData: " + std::to_string(r.KeyData) + ", Shift: " + std::to_string(r.Shift) +
           ", Ctrl: " + std::to_string(r.Ctrl) + ", Alt: " + std::to_string(r.Alt);
    if (r.Message != kCnKeyDown) {
      out += " // ";
      if (r.CharCode >= 256) {
        out += static_cast<char>(r.CharCode >> 8);
        out += static_cast<char>(r.CharCode & 0xFF);
      } else if (r.CharCode < 32) {
        out += "#" + std::to_string(r.CharCode);
      } else {
        out += static_cast<char>(r.CharCode);
      }
    }
    out += "\r\n";
  }
  return out;
}

// records is emptied at once and filled only on success, so a bad line leaves it empty rather than
// half read.
bool ParseKeyMacro(std::string_view text, std::vector<TKeyMacroRecord>& records) {
  records.clear();
  std::vector<TKeyMacroRecord> out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    // Lines may end in CR, LF or CRLF; the two checks below take one CR and then one LF, so CRLF
    // counts as a single break.
    std::size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end;
    if (pos < text.size() && text[pos] == '\r') ++pos;
    if (pos < text.size() && text[pos] == '\n') ++pos;
    // The character after " // " may be anything, a quote or a slash included.
    if (const std::size_t c = line.find(" // "); c != std::string_view::npos)
      line = line.substr(0, c);
    // A line that is empty, or holds only spaces and tabs once the comment is cut, is skipped.
    TLine blank(line);
    if (blank.AtEnd()) continue;
    TKeyMacroRecord r;
    if (!ParseLine(line, r)) return false;
    out.push_back(r);
  }
  records = std::move(out);
  return true;
}

TKeyMacro::TKeyMacro() = default;

TKeyMacro::~TKeyMacro() {
  OnChange = nullptr;  // no notification while going away
  // Stopping here unhooks the control, so it is not left holding keys for a macro that is gone.
  if (state_ == TKeyMacroState::Recording) StopRecording();
  if (state_ == TKeyMacroState::Playing) StopPlaying();
}

void TKeyMacro::SetState(TKeyMacroState state) {
  state_ = state;
  if (OnChange) OnChange(*this);
}

void TKeyMacro::Hook() {
  if (control_ && !hooked_) {
    control_->HookKeys(*this);
    hooked_ = control_;
  }
}

void TKeyMacro::Unhook() {
  if (hooked_) {
    hooked_->UnhookKeys();
    hooked_ = nullptr;
  }
}

// While recording, the hook follows the control: unhook from the old one, then hook the new one or
// cancel the recording when the control is taken away; in other states only the pointer changes.
void TKeyMacro::SetControl(TKeyMacroControl* control) {
  if (control == control_) return;
  if (state_ == TKeyMacroState::Recording) {
    Unhook();
    control_ = control;
    if (control_)
      Hook();
    else
      CancelRecording();
    return;
  }
  control_ = control;
}

void TKeyMacro::StartRecording() {
  // Refused without a control or while recording or playing; starting from Recorded discards the
  // old records.
  if (!control_ || state_ == TKeyMacroState::Recording || state_ == TKeyMacroState::Playing) return;
  records_.clear();
  pending_ime_ = 0;
  state_ = TKeyMacroState::Recording;
  Hook();
  SetState(TKeyMacroState::Recording);
}

void TKeyMacro::StopRecording() {
  if (state_ != TKeyMacroState::Recording) return;
  Unhook();
  SetState(TKeyMacroState::Recorded);
}

void TKeyMacro::CancelRecording() {
  if (state_ != TKeyMacroState::Recording) return;
  StopRecording();
  records_.clear();
  SetState(TKeyMacroState::Empty);
}

void TKeyMacro::StopPlaying() {
  if (state_ == TKeyMacroState::Playing) SetState(TKeyMacroState::Recorded);
}

void TKeyMacro::Clear() {
  if (state_ == TKeyMacroState::Recording) StopRecording();
  if (state_ == TKeyMacroState::Playing) StopPlaying();
  records_.clear();
  pending_ime_ = 0;
  SetState(TKeyMacroState::Empty);
}

// pending_ime_ counts IME characters whose character notifications are still to come; each later
// CN_CHAR uses up one and is not recorded, so those bytes do not appear as separate records.
void TKeyMacro::Add(std::uint32_t message, std::uint16_t code, TShiftState shift) {
  if (state_ != TKeyMacroState::Recording) return;
  if (message == kWmImeChar) {
    ++pending_ime_;
  } else if (message == kCnChar && pending_ime_ > 0) {
    --pending_ime_;
    return;
  }
  TKeyMacroRecord r;
  r.Message = message;
  r.CharCode = code;
  r.KeyData = 1;  // a repeat count of one; the scan code is the keyboard's own business
  ModifierBytes(shift, r);
  records_.push_back(r);
}

void TKeyMacro::RecordKeyDown(TKeyCode key, TShiftState shift) {
  Add(kCnKeyDown, key, shift);
}

void TKeyMacro::RecordChar(std::uint8_t ch, TShiftState shift) {
  Add(kCnChar, ch, shift);
}

void TKeyMacro::RecordImeChar(std::uint16_t code, TShiftState shift) {
  // The editor here takes a committed character whole, with no character notifications
  // after it, so nothing is left pending.
  Add(kWmImeChar, code, shift);
  pending_ime_ = 0;
}

void TKeyMacro::Play() {
  // Plays only a recorded, non-empty macro that has a control; a macro already playing fails the
  // state check, so replay cannot start again from inside itself.
  if (state_ != TKeyMacroState::Recorded || !control_ || records_.empty()) return;
  SetState(TKeyMacroState::Playing);
  // Restore returns to Recorded on every exit, a throw from the control included, unless a handler
  // has already moved the state on.
  struct Restore {
    TKeyMacro& m;
    ~Restore() {
      if (m.state_ == TKeyMacroState::Playing) m.SetState(TKeyMacroState::Recorded);
    }
  } restore{*this};
  // The records are copied: a handler may clear or load the macro while it plays.
  const std::vector<TKeyMacroRecord> records = records_;
  // The control is captured so that a SetControl made during replay is noticed after the current
  // record and ends the loop.
  TKeyMacroControl* control = control_;
  for (const TKeyMacroRecord& r : records) {
    const TShiftState shift = ShiftOfRecord(r);
    switch (r.Message) {
      case kWmImeChar:
        control->SendImeChar(r.CharCode, shift);
        break;
      case kCnKeyDown:
        control->SendKeyDown(r.CharCode, shift);
        break;
      case kCnChar:
        control->SendChar(static_cast<std::uint8_t>(r.CharCode), shift);
        break;
      default:
        break;  // the reader lets no other record in
    }
    // OnPoll lets the host handle input between records; a stop or a control change made there is
    // checked right after.
    if (OnPoll) OnPoll();
    if (state_ != TKeyMacroState::Playing || control_ != control) {
      if (ShowDialog && Dialogs)
        Dialogs->ShowMessage("Cancel Execute " + Name, TMessageKind::Information);
      break;
    }
  }
}

bool TKeyMacro::LoadFromString(std::string_view text) {
  // Clear runs before parsing, so a failed load leaves the macro Empty rather than holding the
  // previous records.
  Clear();
  std::vector<TKeyMacroRecord> records;
  if (!ParseKeyMacro(text, records)) {
    if (ShowDialog && Dialogs)
      Dialogs->ShowMessage("Invalid data loaded." + Name, TMessageKind::Error);
    return false;
  }
  records_ = std::move(records);
  // A text of only blank or comment lines loads as Empty, not as a Recorded macro with no records.
  SetState(records_.empty() ? TKeyMacroState::Empty : TKeyMacroState::Recorded);
  return true;
}

void TKeyMacro::SaveToFile(const std::string& path) const {
  ReplaceFileAtomically(path, SaveToString());
}

bool TKeyMacro::LoadFromFile(const std::string& path) {
  std::string text;
  try {
    // A macro file is a few kilobytes; anything past 16 MB is not one.
    text = std::string(ReadWholeFile(path, 16u << 20).View());
  } catch (const EFileError&) {
    // A read error clears the macro just as a parse error does, so both failures leave it Empty.
    Clear();
    if (ShowDialog && Dialogs)
      Dialogs->ShowMessage("Invalid data loaded." + Name, TMessageKind::Error);
    return false;
  }
  return LoadFromString(text);
}

}  // namespace poro
