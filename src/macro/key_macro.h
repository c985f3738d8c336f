#pragma once
// Key macros: the records of the keys, characters and input-method characters that reached an
// editor, their replay through the editor's key-code entry points, and the ".pma" text file.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/key_codes.h"

namespace poro {

class TDialogs;
class TKeyMacro;

// The control a macro records from and plays into (an editor, through an adapter).
class TKeyMacroControl {
 public:
  virtual ~TKeyMacroControl() = default;
  // From now on tell the macro every key-down and character that reaches the control
  // (RecordKeyDown, RecordChar), before the control acts on it; UnhookKeys ends that.
  virtual void HookKeys(TKeyMacro& macro) = 0;
  virtual void UnhookKeys() = 0;
  virtual void SendKeyDown(TKeyCode key, TShiftState shift) = 0;
  virtual void SendChar(std::uint8_t ch, TShiftState shift) = 0;
  virtual void SendImeChar(std::uint16_t code, TShiftState shift) = 0;
};

// Message codes of the records, as the files hold them.
inline constexpr std::uint32_t kWmImeChar = 0x0286;  // 646
inline constexpr std::uint32_t kCnKeyDown = 0xBD00;  // 48384
inline constexpr std::uint32_t kCnChar = 0xBD02;     // 48386

struct TKeyMacroRecord {
  std::uint32_t Message = 0;
  std::uint16_t CharCode = 0;  // virtual key, character byte, or lead * 256 + trail
  std::int32_t KeyData = 0;
  std::uint8_t Shift = 0;  // keyboard-state form: bit 7 down
  std::uint8_t Ctrl = 0;
  std::uint8_t Alt = 0;
  bool operator==(const TKeyMacroRecord&) const = default;
};

// The modifier bytes of a shift state, and back.
void ModifierBytes(TShiftState shift, TKeyMacroRecord& record);
TShiftState ShiftOfRecord(const TKeyMacroRecord& record);

// The records of a ".pma" file: one line per record, CR LF after each.
std::string FormatKeyMacro(const std::vector<TKeyMacroRecord>& records);
// Reads a ".pma" text. False (and no records) when any line is not a record of the three
// kinds with every number in its range; text after " // " is a comment.
bool ParseKeyMacro(std::string_view text, std::vector<TKeyMacroRecord>& records);

enum class TKeyMacroState { Empty = 0, Recording = 1, Recorded = 2, Playing = 3 };

class TKeyMacro {
 public:
  TKeyMacro();
  ~TKeyMacro();
  TKeyMacro(const TKeyMacro&) = delete;
  TKeyMacro& operator=(const TKeyMacro&) = delete;

  std::string Name = "mx_KeyMacro";
  bool ShowDialog = false;
  TDialogs* Dialogs = nullptr;  // where ShowDialog's messages go
  // After every state change.
  std::function<void(TKeyMacro& sender)> OnChange;
  // Between replayed records: the host serves its events here and may call StopPlaying.
  std::function<void()> OnPoll;

  // The control recorded from and played into. Setting it while recording moves the recording
  // to the new control; setting none cancels it.
  TKeyMacroControl* Control() const { return control_; }
  void SetControl(TKeyMacroControl* control);

  TKeyMacroState State() const { return state_; }
  const std::vector<TKeyMacroRecord>& Records() const { return records_; }

  void StartRecording();
  void StopRecording();
  void CancelRecording();
  void Play();
  void StopPlaying();
  void Clear();

  // What reached the control while recording. An input-method character is one record; the
  // character notifications the system derives from it are not recorded.
  void RecordKeyDown(TKeyCode key, TShiftState shift);
  void RecordChar(std::uint8_t ch, TShiftState shift);
  void RecordImeChar(std::uint16_t code, TShiftState shift);

  std::string SaveToString() const { return FormatKeyMacro(records_); }
  bool LoadFromString(std::string_view text);
  // Throws EFileError when the file cannot be written.
  void SaveToFile(const std::string& path) const;
  // False (with "Invalid data loaded." when ShowDialog) when the file cannot be read or is bad.
  bool LoadFromFile(const std::string& path);

 private:
  void SetState(TKeyMacroState state);
  void Hook();
  void Unhook();
  void Add(std::uint32_t message, std::uint16_t code, TShiftState shift);

  TKeyMacroControl* control_ = nullptr;
  TKeyMacroControl* hooked_ = nullptr;
  TKeyMacroState state_ = TKeyMacroState::Empty;
  std::vector<TKeyMacroRecord> records_;
  int pending_ime_ = 0;
};

}  // namespace poro
