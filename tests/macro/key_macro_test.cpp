// Key macros without an editor: the ".pma" round trip, the table of refused files, the IME
// record rule and the state machine with a fake control.
#include "macro/key_macro.h"

#include <gtest/gtest.h>

#include "platform/scripted_dialogs.h"

namespace poro {
namespace {

// Records what the macro sends; hands keys to the macro while hooked.
class FakeControl : public TKeyMacroControl {
 public:
  // HookKeys only stores the macro, so the tests can call its Record methods through hooked in
  // place of keys the control would deliver. UnhookKeys clears it, which lets a test check that
  // the macro let go of a control.
  void HookKeys(TKeyMacro& macro) override { hooked = &macro; }
  void UnhookKeys() override { hooked = nullptr; }
  void SendKeyDown(TKeyCode key, TShiftState shift) override {
    log += "K" + std::to_string(key) + "/" + std::to_string(shift) + " ";
  }
  void SendChar(std::uint8_t ch, TShiftState) override { log += "C" + std::to_string(ch) + " "; }
  void SendImeChar(std::uint16_t code, TShiftState) override {
    log += "I" + std::to_string(code) + " ";
  }
  TKeyMacro* hooked = nullptr;
  std::string log;
};

// Each record is written as one CRLF-ended line of six named numbers. A record whose char can be
// shown also gets a " // " comment naming it, and a carriage return is named "#13".
TEST(KeyMacroFile, EveryRecordKindRoundTrips) {
  const std::vector<TKeyMacroRecord> records = {
      {kCnKeyDown, 'A', 1966081, 0, 0, 0}, {kCnChar, 'a', 1966081, 0, 0, 0},
      {kCnKeyDown, 0x27, 1, 0x81, 0, 0},  // Shift+Right, Shift down and toggled
      {kCnChar, 13, 1, 0, 0x80, 1},        {kCnChar, '"', -5, 0, 0, 0x80},
      {kCnChar, '/', 1, 0, 0, 0},          {kWmImeChar, 0x93FA, 1, 0, 0, 0},  // 日
      {kWmImeChar, 0xB1, 1, 0, 0, 0},                                         // half-width katakana
  };
  const std::string text = FormatKeyMacro(records);
  // The text up to the first CRLF is the key-down record alone, which carries no comment, unlike
  // the char line checked next.
  EXPECT_EQ(text.substr(0, text.find("\r\n")),
            "CN_KEYDOWN: 48384, CharCode: 65, KeyData: 1966081, Shift: 0, Ctrl: 0, Alt: 0");
  EXPECT_NE(text.find("CN_CHAR: 48386, CharCode: 97, KeyData: 1966081, Shift: 0, Ctrl: 0, "
                      "Alt: 0 // a\r\n"),
            std::string::npos);
  EXPECT_NE(text.find("Ctrl: 128, Alt: 1 // #13\r\n"), std::string::npos);
  // The IME record's comment holds the two raw bytes of its code, high byte first, so 0x93FA
  // becomes "\x93\xfa".
  EXPECT_NE(text.find("WM_IME_CHAR: 646, CharCode: 37882, KeyData: 1, Shift: 0, Ctrl: 0, "
                      "Alt: 0 // \x93\xfa\r\n"),
            std::string::npos);
  // Parsing must give back equal records, including the negative KeyData and the Alt value 0x80,
  // so every field keeps its full value through the text.
  std::vector<TKeyMacroRecord> back;
  ASSERT_TRUE(ParseKeyMacro(text, back));
  EXPECT_EQ(back, records);
}

// Each bad line is placed between two good lines, so a single bad line rejects the whole file.
TEST(KeyMacroFile, BadFilesAreRefusedWhole) {
  const std::string good =
      "CN_CHAR: 48386, CharCode: 97, KeyData: 1, Shift: 0, Ctrl: 0, Alt: 0\r\n";
  // As a worked value, the IME case's 16706 is 0x4142, whose high byte 0x41 is plain ASCII.
  const struct {
    const char* why;
    std::string line;
  } cases[] = {
      {"unknown message code",
       "CN_CHAR: 48387, CharCode: 97, KeyData: 1, Shift: 0, Ctrl: 0, Alt: 0"},
      {"window message code", "WM_CLOSE: 16, CharCode: 0, KeyData: 0, Shift: 0, Ctrl: 0, Alt: 0"},
      {"prefix and code disagree",
       "CN_CHAR: 48384, CharCode: 65, KeyData: 1, Shift: 0, Ctrl: 0, Alt: 0"},
      {"five numbers", "CN_CHAR: 48386, CharCode: 97, KeyData: 1, Shift: 0, Ctrl: 0"},
      {"seven numbers", "CN_CHAR: 48386, CharCode: 97, KeyData: 1, Shift: 0, Ctrl: 0, Alt: 0, 5"},
      {"shift out of range",
       "CN_CHAR: 48386, CharCode: 97, KeyData: 1, Shift: 256, Ctrl: 0, Alt: 0"},
      {"negative modifier", "CN_CHAR: 48386, CharCode: 97, KeyData: 1, Shift: 0, Ctrl: -1, Alt: 0"},
      {"char code past a byte",
       "CN_CHAR: 48386, CharCode: 300, KeyData: 1, Shift: 0, Ctrl: 0, Alt: 0"},
      {"virtual key 0", "CN_KEYDOWN: 48384, CharCode: 0, KeyData: 1, Shift: 0, Ctrl: 0, Alt: 0"},
      {"virtual key past 254",
       "CN_KEYDOWN: 48384, CharCode: 255, KeyData: 1, Shift: 0, Ctrl: 0, Alt: 0"},
      {"IME code without a lead byte",
       "WM_IME_CHAR: 646, CharCode: 16706, KeyData: 1, Shift: 0, Ctrl: 0, Alt: 0"},
      {"IME code past 16 bits",
       "WM_IME_CHAR: 646, CharCode: 70000, KeyData: 1, Shift: 0, Ctrl: 0, Alt: 0"},
      {"key data past 32 bits",
       "CN_CHAR: 48386, CharCode: 97, KeyData: 4294967296, Shift: 0, Ctrl: 0, Alt: 0"},
      {"number that does not convert",
       "CN_CHAR: 48386, CharCode: 9x, KeyData: 1, Shift: 0, Ctrl: 0, Alt: 0"},
      {"garbage", "\x81\x40zzz"},
      {"comment without its space",
       "CN_CHAR: 48386, CharCode: 97, KeyData: 1, Shift: 0, Ctrl: 0, Alt: 0 //a"},
  };
  for (const auto& c : cases) {
    TScriptedDialogs dialogs;
    TKeyMacro macro;
    macro.ShowDialog = true;
    macro.Dialogs = &dialogs;
    // A good load first fills the macro, so the checks that follow show that a refused load clears
    // those earlier records rather than keeping them.
    ASSERT_TRUE(macro.LoadFromString(good));
    EXPECT_FALSE(macro.LoadFromString(good + c.line + "\r\n" + good)) << c.why;
    EXPECT_TRUE(macro.Records().empty()) << c.why;
    EXPECT_EQ(macro.State(), TKeyMacroState::Empty) << c.why;
    // With ShowDialog set, each refused load reports exactly one message through Dialogs.
    EXPECT_EQ(dialogs.Texts("message"), std::vector<std::string>{"Invalid data loaded.mx_KeyMacro"})
        << c.why;
  }
}

// A comment runs from " // " to the end of the line, so it may hold a quote or another "//". The
// empty CRLF line adds no record, and a last line ending in a bare LF is accepted.
TEST(KeyMacroFile, CommentsMayHoldAnyCharacterAndBlankLinesAreSkipped) {
  std::vector<TKeyMacroRecord> r;
  ASSERT_TRUE(ParseKeyMacro(
      "CN_CHAR: 48386, CharCode: 39, KeyData: 1, Shift: 0, Ctrl: 0, Alt: 0 // '\r\n\r\n"
      "CN_CHAR: 48386, CharCode: 47, KeyData: 1, Shift: 0, Ctrl: 0, Alt: 0 // / // x\n",
      r));
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].CharCode, '\'');
  EXPECT_EQ(r[1].CharCode, '/');
}

TEST(KeyMacro, RecordsFollowTheControlAndReplayInOrder) {
  TKeyMacro macro;
  std::vector<TKeyMacroState> changes;
  macro.OnChange = [&](TKeyMacro& m) { changes.push_back(m.State()); };
  // OnChange does not fire either, since the first entry of changes is Recording.
  macro.StartRecording();  // no control: nothing happens
  EXPECT_EQ(macro.State(), TKeyMacroState::Empty);

  FakeControl a, b;
  macro.SetControl(&a);
  macro.StartRecording();
  ASSERT_EQ(a.hooked, &macro);
  a.hooked->RecordKeyDown('A', 0);
  a.hooked->RecordChar('a', 0);
  // Moving the control while recording unhooks a and hooks b, and the two records already taken
  // are kept.
  macro.SetControl(&b);  // recording moves with the focus
  EXPECT_EQ(a.hooked, nullptr);
  ASSERT_EQ(b.hooked, &macro);
  b.hooked->RecordImeChar(0x93FA, 0);
  b.hooked->RecordKeyDown(VK_RIGHT, ssShift);
  macro.StopRecording();
  EXPECT_EQ(b.hooked, nullptr);
  EXPECT_EQ(macro.Records().size(), 4u);
  // The ssShift given with the key-down is stored as 0x80 in Shift, and replay turns it back into
  // shift 1, seen as "K39/1" in the log.
  EXPECT_EQ(macro.Records()[3].Shift, 0x80);

  // Play sends every record, in order, to the current control b, and the IME record goes out as
  // IME char 37882, which is 0x93FA.
  macro.Play();
  EXPECT_EQ(b.log, "K65/0 C97 I37882 K39/1 ");
  EXPECT_EQ(macro.State(), TKeyMacroState::Recorded);
  // OnChange fires once per transition: start and stop of recording, then start and end of
  // playing.
  EXPECT_EQ(changes,
            (std::vector<TKeyMacroState>{TKeyMacroState::Recording, TKeyMacroState::Recorded,
                                         TKeyMacroState::Playing, TKeyMacroState::Recorded}));
  // Setting no control while recording cancels the recording.
  macro.StartRecording();
  // Dropping the control while recording discards every record, the four earlier ones included,
  // and returns the macro to Empty.
  macro.SetControl(nullptr);
  EXPECT_EQ(macro.State(), TKeyMacroState::Empty);
  EXPECT_TRUE(macro.Records().empty());
}

// OnPoll runs during playback, and a stop requested from it on the second poll keeps the third
// char from being sent.
TEST(KeyMacro, PlaybackStopsWhenTheHostStopsIt) {
  TScriptedDialogs dialogs;
  TKeyMacro macro;
  macro.ShowDialog = true;
  macro.Dialogs = &dialogs;
  FakeControl c;
  macro.SetControl(&c);
  ASSERT_TRUE(macro.LoadFromString(
      "CN_CHAR: 48386, CharCode: 97, KeyData: 1, Shift: 0, Ctrl: 0, Alt: 0\r\n"
      "CN_CHAR: 48386, CharCode: 98, KeyData: 1, Shift: 0, Ctrl: 0, Alt: 0\r\n"
      "CN_CHAR: 48386, CharCode: 99, KeyData: 1, Shift: 0, Ctrl: 0, Alt: 0\r\n"));
  int polls = 0;
  macro.OnPoll = [&] {
    if (++polls == 2) macro.StopPlaying();  // Esc after the second key
  };
  macro.Play();
  EXPECT_EQ(c.log, "C97 C98 ");
  // After a stop the records remain and the state is Recorded again, and ShowDialog makes the
  // macro report the cancellation once.
  EXPECT_EQ(macro.State(), TKeyMacroState::Recorded);
  EXPECT_EQ(dialogs.Texts("message"), std::vector<std::string>{"Cancel Execute mx_KeyMacro"});
}

}  // namespace
}  // namespace poro
