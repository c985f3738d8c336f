// The settings store: item defaults, stored formats of every kind, damaged values and names.
#include "settings/reg_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "settings/main_reg_items.h"
#include "settings_test_util.h"

namespace poro {
namespace {

using testing::ReadBytes;
using testing::Sjis;
using testing::TempFolder;
using testing::WriteBytes;

// The fixture loads the main item table and points the store at a file in a fresh folder that does
// not yet exist. Every error message is kept for the tests to inspect.
class RegManagerTest : public ::testing::Test {
 protected:
  RegManagerTest() {
    AddMainRegItems(reg.RegItems());
    reg.SetIniFileName(path);
    reg.OnError = [this](const std::string& m) { errors.push_back(m); };
  }
  // A store with one item of its own, for the formats that the main table has no item for.
  void AddItem(const std::string& name, const std::string& default_value) {
    // Every added item lives in section "Test" under ident "Key"; the stream and font tests read
    // those keys back from the file.
    reg.RegItems().Add(name, "Test", "Key", default_value);
  }

  TempFolder tmp;
  std::string path = tmp.File("PoroEditor.ini");
  TRegManager reg;
  std::vector<std::string> errors;
};

// Selects which reader a default is checked with.
enum class As { kBool, kInt, kString, kList };
struct DefaultCase {
  const char* name;
  As as;
  std::string expected;  // "1"/"0" for Booleans, decimal for integers, UTF-8 for strings
};

// With no file, each item must return its table default.
TEST_F(RegManagerTest, EveryItemReadsItsDefaultWithoutAFile) {
  const DefaultCase cases[] = {
      {"ツールバーの表示", As::kBool, "1"},
      {"折返しの実行", As::kBool, "1"},
      {"エディタ", As::kInt, "80"},
      {"エディタ２", As::kInt, "0"},
      {"行番号の設定", As::kBool, "1"},
      {"Tabの設定", As::kInt, "2"},
      {"Tabの設定２", As::kBool, "1"},
      {"特殊文字の設定", As::kBool, "1"},
      {"アンダーラインの設定", As::kBool, "1"},
      {"ファイルリスト表示設定", As::kList, ""},
      {"拡張子の登録", As::kList, ""},
      {"カーソル設定", As::kBool, "1"},
      {"EOFマーク", As::kBool, "1"},
      {"IME", As::kBool, "0"},
      {"フォント１", As::kString, "ＭＳ ゴシック"},
      {"フォント２", As::kInt, "9"},
      {"ＴＡＢインデント", As::kBool, "1"},
      {"行番号の設定２", As::kBool, "1"},
      {"終了", As::kBool, "1"},
      {"コメントの設定", As::kString, "//"},
      {"保存時の編集１", As::kBool, "0"},
      {"保存時の編集２", As::kBool, "0"},
      {"引用符の設定", As::kString, ">"},
      {"行末の編集", As::kBool, "1"},
      {"改行の挿入位置", As::kInt, "76"},
      {"幅", As::kInt, "700"},
      {"高さ", As::kInt, "523"},
      {"横位置", As::kInt, "200"},
      {"縦位置", As::kInt, "100"},
      {"句読点", As::kString, "、。，．,.｡､"},
      {"句読点でぶらさげON/OFF", As::kBool, "1"},
      {"追い出しON/OFF", As::kBool, "1"},
      {"行頭禁則文字列", As::kString, "、。，．？！゛゜ヽヾゝゞ々ー）］｝」』!),.:;?]}｡｣､ｰﾞﾟ"},
      {"行末禁則文字列", As::kString, "（［｛「『([{｢"},
      {"英文ワードラップON/OFF", As::kBool, "1"},
  };
  // The table size is checked first, so adding an item without a row here fails.
  ASSERT_EQ(reg.RegItems().Count(), static_cast<int>(std::size(cases)));
  for (const DefaultCase& c : cases) {
    switch (c.as) {
      case As::kBool:
        EXPECT_EQ(reg.Item(c.name).ReadBool(), c.expected == "1") << c.name;
        break;
      case As::kInt:
        EXPECT_EQ(reg.Item(c.name).ReadInteger(), std::stoi(c.expected)) << c.name;
        break;
      case As::kString:
        EXPECT_EQ(reg.Item(c.name).ReadString(), Sjis(c.expected)) << c.name;
        break;
      case As::kList: {
        // Pre-filled so the check also shows ReadStrings clears the list. Lists read empty with no
        // file even though "ファイルリスト表示設定" has ".txt" as its DefaultValue (see the table test).
        std::vector<std::string> list{"stale"};
        reg.Item(c.name).ReadStrings(list);
        EXPECT_TRUE(list.empty()) << c.name;
        break;
      }
    }
  }
  EXPECT_TRUE(errors.empty());
  // Reading alone never creates the file.
  EXPECT_FALSE(std::filesystem::exists(path));
}

// The stored section and ident names come from the item table as written.
TEST_F(RegManagerTest, ItemTableHoldsTheStoredNames) {
  const TRegItems& items = reg.RegItems();
  const TRegItem& width = items[items.IndexOf("幅")];
  EXPECT_EQ(width.Section, Sjis("ウィンドウサイズ"));
  EXPECT_EQ(width.Ident, "Wid\x82\x94\x82\x88");  // two full-width letters
  EXPECT_EQ(items[items.IndexOf("高さ")].Ident, "Height");
  const TRegItem& follow = items[items.IndexOf("行頭禁則文字列")];
  EXPECT_EQ(follow.Section, Sjis("行の折返し"));
  // The default for "行頭禁則文字列" must hold neither of these two characters.
  EXPECT_EQ(follow.DefaultValue.find(Sjis("・")), std::string::npos);
  EXPECT_EQ(follow.DefaultValue.find(Sjis("･")), std::string::npos);
  const TRegItem& exts = items[items.IndexOf("ファイルリスト表示設定")];
  EXPECT_EQ(exts.Ident, "linesFile");
  EXPECT_EQ(exts.DefaultValue, ".txt");
  // If two items shared a name, IndexOf would return the earlier index for the later one and fail
  // this check.
  for (int i = 0; i < items.Count(); ++i)
    EXPECT_EQ(items.IndexOf(items[i].Name), i) << items[i].Name << " is not unique";
}

struct StoredCase {
  std::string stored;
  bool as_bool;
  int as_int;
};

// Each value is stored under both OnOFF and 桁数 in "[折返し行]": ReadBool reads the first and
// ReadInteger the second. Integers take an optional sign, surrounding blanks and a "$" hex prefix
// ("$ffffffff" becomes -1). Anything else, including "0x10", trailing text and values outside 32
// bits, gives 0. In every row the Boolean is true exactly when the integer's low eight bits are
// nonzero: 256 reads false, 257 reads true.
TEST_F(RegManagerTest, StoredBooleansAndIntegers) {
  const StoredCase cases[] = {
      {"1", true, 1},
      {"0", false, 0},
      {"2", true, 2},
      {"256", false, 256},
      {"257", true, 257},
      {"TRUE", false, 0},
      {"-1", true, -1},
      {"$1FF", true, 511},
      {"$100", false, 256},
      {"$ffffffff", true, -1},
      {"-$10", true, -16},
      {"0x10", false, 0},
      {"", false, 0},
      {"  3  ", true, 3},
      {"1x", false, 0},
      {"+7", true, 7},
      {"2147483647", true, 2147483647},
      {"2147483648", false, 0},
      {"-2147483648", false, -2147483647 - 1},
      {"$100000000", false, 0},
      {"$", false, 0},
      {Sjis("１"), false, 0},
  };
  for (const StoredCase& c : cases) {
    // The file is rewritten for each row, so each read must see the new bytes and not an earlier
    // result.
    WriteBytes(path,
               Sjis("[折返し行]\r\nOnOFF=") + c.stored + Sjis("\r\n桁数=") + c.stored + "\r\n");
    EXPECT_EQ(reg.Item("折返しの実行").ReadBool(), c.as_bool) << "'" << c.stored << "'";
    EXPECT_EQ(reg.Item("エディタ").ReadInteger(), c.as_int) << "'" << c.stored << "'";
  }
}

// With no file the Boolean comes from the item's DefaultValue string. "1", and "true" and "yes" in
// any case, give true; "2", "on" and " 1" with a leading blank give false.
TEST_F(RegManagerTest, BooleanDefaultsCountOneTrueAndYes) {
  const std::pair<std::string, bool> cases[] = {
      {"1", true},  {"true", true}, {"Yes", true}, {"TRUE", true},
      {"2", false}, {"", false},    {"on", false}, {" 1", false},
  };
  for (const auto& [def, expected] : cases) {
    // Clearing the table makes "b" the only item for this row.
    reg.RegItems().Clear();
    AddItem("b", def);
    EXPECT_EQ(reg.Item("b").ReadBool(), expected) << "'" << def << "'";
  }
}

TEST_F(RegManagerTest, WritesUseTheStoredFormats) {
  reg.Item("終了").WriteBool(false);
  reg.Item("エディタ").WriteInteger(-120);
  reg.Item("フォント１").WriteString(Sjis("ＩＰＡゴシック"));
  // The sections appear in write order, each created when first needed. Booleans are stored as
  // 0/1, integers in signed decimal and strings as they are.
  EXPECT_EQ(ReadBytes(path), Sjis("[確認画面]\r\nOnOff=0\r\n"
                                  "[折返し行]\r\n桁数=-120\r\n"
                                  "[フォント設定１]\r\nフォント名称=ＩＰＡゴシック\r\n"));
  EXPECT_FALSE(reg.Item("終了").ReadBool());
  EXPECT_EQ(reg.Item("エディタ").ReadInteger(), -120);
  EXPECT_EQ(reg.Item("フォント１").ReadString(), Sjis("ＩＰＡゴシック"));
}

// A list is stored as <Ident>_ItemCount plus <Ident>_Item0 through Item<n-1>. The "linesFile" list
// shares the section "[拡張子]" and must keep its keys throughout.
TEST_F(RegManagerTest, ListShrinksAndDeletesItsSurplusKeys) {
  const std::string before =
      Sjis("; mine\r\n[拡張子]\r\nlinesFile_ItemCount=1\r\nlinesFile_Item0=.txt\r\n");
  WriteBytes(path, before);
  const std::vector<std::string> five{".a", ".b", ".c", ".d", ".e"};
  ASSERT_TRUE(reg.Item("拡張子の登録").WriteStrings(five));
  const std::string head =
      Sjis("; mine\r\n[拡張子]\r\nlinesFile_ItemCount=1\r\nlinesFile_Item0=.txt\r\n");
  EXPECT_EQ(ReadBytes(path), head +
                                 "lines_ItemCount=5\r\nlines_Item0=.a\r\nlines_Item1=.b\r\n"
                                 "lines_Item2=.c\r\nlines_Item3=.d\r\nlines_Item4=.e\r\n");
  std::vector<std::string> list;
  reg.Item("拡張子の登録").ReadStrings(list);
  EXPECT_EQ(list, five);

  ASSERT_TRUE(reg.Item("拡張子の登録").WriteStrings({".x", ".y"}));
  // Going from five to two deletes Item2 to Item4 and rewrites the count and the first two entries
  // in place.
  EXPECT_EQ(ReadBytes(path), head + "lines_ItemCount=2\r\nlines_Item0=.x\r\nlines_Item1=.y\r\n");
  reg.Item("拡張子の登録").ReadStrings(list);
  EXPECT_EQ(list, (std::vector<std::string>{".x", ".y"}));

  ASSERT_TRUE(reg.Item("拡張子の登録").WriteStrings({}));
  // An empty list removes its count key too, so only the head remains.
  EXPECT_EQ(ReadBytes(path), head);
  reg.Item("拡張子の登録").ReadStrings(list);
  EXPECT_TRUE(list.empty());
  // The other list of the same section kept its keys all along.
  reg.Item("ファイルリスト表示設定").ReadStrings(list);
  EXPECT_EQ(list, std::vector<std::string>{".txt"});
}

// A count with a missing entry gives "" for that slot. A count that is non-numeric, negative or
// absent gives an empty list. Key names fold case and the first copy wins. "Item00" is not
// "Item0".
TEST_F(RegManagerTest, DamagedListCounts) {
  struct Case {
    std::string lines;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"lines_ItemCount=3\r\nlines_Item0=a\r\nlines_Item2=c\r\n", {"a", "", "c"}},
      {"lines_ItemCount=x\r\nlines_Item0=a\r\n", {}},
      {"lines_ItemCount=-4\r\nlines_Item0=a\r\n", {}},
      {"lines_Item0=a\r\n", {}},
      {"LINES_itemcount=1\r\nLines_ITEM0=a\r\nlines_Item0=b\r\n", {"a"}},
      {"lines_ItemCount=1\r\nlines_Item00=a\r\n", {""}},
  };
  for (const Case& c : cases) {
    WriteBytes(path, Sjis("[拡張子]\r\n") + c.lines);
    std::vector<std::string> list;
    reg.Item("拡張子の登録").ReadStrings(list);
    EXPECT_EQ(list, c.expected) << c.lines;
  }
  // A huge count is capped instead of filling memory.
  WriteBytes(path, Sjis("[拡張子]\r\nlines_ItemCount=2000000000\r\nlines_Item1=b\r\n"));
  std::vector<std::string> list;
  reg.Item("拡張子の登録").ReadStrings(list);
  // Slots past the stored entries read as "", so only list[1] has a value.
  ASSERT_EQ(list.size(), static_cast<std::size_t>(TRegFiler::kMaxListItems));
  EXPECT_EQ(list[1], "b");
  // Shrinking below a huge old count deletes only keys that exist.
  ASSERT_TRUE(reg.Item("拡張子の登録").WriteStrings({"z"}));
  // Item1 is removed and Item0 is added after the count, the section's last value line.
  EXPECT_EQ(ReadBytes(path), Sjis("[拡張子]\r\nlines_ItemCount=1\r\nlines_Item0=z\r\n"));
}

// 40 bytes, 32 per line, make two data lines plus a count of 2. Byte i is i*7+0x90 cut to eight
// bits: i=0 gives "90", i=16 gives 0x100, cut to "00", and i=32 opens Key_d1 with "70". Digits are
// written in upper case.
TEST_F(RegManagerTest, StreamIsStoredAsHexLinesOf32Bytes) {
  AddItem("s", "");
  std::string data;
  for (int i = 0; i < 40; ++i)
    data.push_back(static_cast<char>(i * 7 + 0x90));
  ASSERT_TRUE(reg.Item("s").WriteStream(data));
  EXPECT_EQ(ReadBytes(path),
            "[Test]\r\nKey_c=2\r\n"
            "Key_d0=90979EA5ACB3BAC1C8CFD6DDE4EBF2F900070E151C232A31383F464D545B6269\r\n"
            "Key_d1=70777E858C939AA1\r\n");
  // Pre-filled so the check shows ReadStream replaces the contents rather than appending.
  std::string back = "stale";
  reg.Item("s").ReadStream(back);
  EXPECT_EQ(back, data);

  ASSERT_TRUE(reg.Item("s").WriteStream(data.substr(0, 3)));
  // Shrinking to three bytes leaves one line and deletes Key_d1; an empty stream below deletes
  // every key and leaves the bare header.
  EXPECT_EQ(ReadBytes(path), "[Test]\r\nKey_c=1\r\nKey_d0=90979E\r\n");
  ASSERT_TRUE(reg.Item("s").WriteStream(""));
  EXPECT_EQ(ReadBytes(path), "[Test]\r\n");
  reg.Item("s").ReadStream(back);
  EXPECT_EQ(back, "");
}

// A read keeps the bytes before the first damage and stops there. Lower-case digits are accepted.
// A missing line, a non-hex digit or a trailing half byte ends the stream. A huge count reads only
// the lines present, and an unreadable count gives nothing.
TEST_F(RegManagerTest, DamagedStreamEndsAtTheDamage) {
  AddItem("s", "");
  const std::pair<std::string, std::string> cases[] = {
      {"Key_c=2\r\nKey_d0=0a0B\r\nKey_d1=0C\r\n", "\x0A\x0B\x0C"},
      {"Key_c=3\r\nKey_d0=01\r\nKey_d2=03\r\n", "\x01"},    // missing line
      {"Key_c=2\r\nKey_d0=01G2\r\nKey_d1=03\r\n", "\x01"},  // not a hex digit
      {"Key_c=1\r\nKey_d0=010\r\n", "\x01"},                // odd digit count
      {"Key_c=2000000000\r\nKey_d0=01\r\n", "\x01"},        // huge count
      {"Key_c=zz\r\nKey_d0=01\r\n", ""},
  };
  for (const auto& [lines, expected] : cases) {
    WriteBytes(path, "[Test]\r\n" + lines);
    std::string back;
    reg.Item("s").ReadStream(back);
    EXPECT_EQ(back, expected) << lines;
  }
}

// A font takes five keys: the ident plus _FontName, _FontSize, _FontColor, _FontStyle and
// _FontCharset. This colour is written as the name clRed; a colour with no name is written as "$"
// and eight hex digits.
TEST_F(RegManagerTest, FontKeysAndColours) {
  AddItem("f", "");
  TRegFont font;
  font.Name = Sjis("ＭＳ ゴシック");
  font.Size = 12;
  font.Color = 0x0000FF;
  font.Style = 1 | 4;
  font.Charset = 128;
  ASSERT_TRUE(reg.Item("f").WriteFont(font));
  EXPECT_EQ(ReadBytes(path), "[Test]\r\nKey_FontName=" + Sjis("ＭＳ ゴシック") +
                                 "\r\nKey_FontSize=12\r\nKey_FontColor=clRed\r\n"
                                 "Key_FontStyle=5\r\nKey_FontCharset=128\r\n");
  TRegFont back;
  reg.Item("f").ReadFont(back);
  EXPECT_EQ(back.Name, font.Name);
  EXPECT_EQ(back.Size, 12);
  EXPECT_EQ(back.Color, 0x0000FF);
  EXPECT_EQ(back.Style, 5);
  EXPECT_EQ(back.Charset, 128);

  font.Color = 0x00123456;
  ASSERT_TRUE(reg.Item("f").WriteFont(font));
  EXPECT_NE(ReadBytes(path).find("Key_FontColor=$00123456\r\n"), std::string::npos);

  struct ColorCase {
    std::string stored;
    std::int32_t expected;
  };
  // Colour names are read in any letter case and decimal values are accepted. An unreadable value
  // leaves the colour passed in unchanged, which is why each read starts from 0x777777.
  const ColorCase colors[] = {
      {"clwindowtext", static_cast<std::int32_t>(0x80000008u)},
      {"clNone", 0x1FFFFFFF},
      {"clMoneyGreen", 0xC0DCC0},
      {"$00BBGGRR", 0x777777},  // not a colour: the current one stays
      {"255", 255},
  };
  for (const ColorCase& c : colors) {
    WriteBytes(path, "[Test]\r\nKey_FontColor=" + c.stored + "\r\n");
    TRegFont f;
    f.Color = 0x777777;
    reg.Item("f").ReadFont(f);
    EXPECT_EQ(f.Color, c.expected) << c.stored;
  }

  // Missing keys keep the font's values; damaged numbers follow their rules.
  WriteBytes(path, "[Test]\r\nKey_FontSize=big\r\nKey_FontStyle=bold\r\nKey_FontCharset=x\r\n");
  TRegFont f;
  f.Name = "Keep";
  f.Size = 11;
  f.Style = 2;
  f.Charset = 128;
  // The name is missing, so it stays. The unreadable size leaves the size alone, while the
  // unreadable style and charset become 0.
  reg.Item("f").ReadFont(f);
  EXPECT_EQ(f.Name, "Keep");
  EXPECT_EQ(f.Size, 11);
  EXPECT_EQ(f.Style, 0);
  EXPECT_EQ(f.Charset, 0);
}

// Item lookup folds ASCII case, even inside Japanese names, and also folds full-width letters:
// "ｔａｂインデント" finds "ＴＡＢインデント".
TEST_F(RegManagerTest, NamesAreFoundRegardlessOfCase) {
  const std::pair<const char*, const char*> cases[] = {
      {"ime", "IME"},
      {"eofマーク", "EOFマーク"},
      {"ｔａｂインデント", "ＴＡＢインデント"},
      {"tabの設定２", "Tabの設定２"},
      {"英文ワードラップon/off", "英文ワードラップON/OFF"},
  };
  for (const auto& [asked, stored] : cases) {
    const TRegItem* item = reg.Item(asked).CurrentItem();
    ASSERT_NE(item, nullptr) << asked;
    EXPECT_EQ(item->Name, stored);
  }
  // Width is not case: a half-width name does not find the full-width one.
  EXPECT_EQ(reg.Item("TABインデント").CurrentItem(), nullptr);
  // Unknown names are reported as "[' " + name + " ']" followed by " is invalid.".
  EXPECT_EQ(errors, std::vector<std::string>{"[' TABインデント '] is invalid."});
}

TEST_F(RegManagerTest, UnknownNameShowsTheErrorAndDoesNothing) {
  WriteBytes(path, Sjis("[ウィンドウサイズ]\r\nWidｔｈ=640\r\n"));
  // Reading "幅" first gives the filer a current item before the failed lookup.
  EXPECT_EQ(reg.Item("幅").ReadInteger(), 640);
  TRegFiler& filer = reg.Item("横幅");
  EXPECT_EQ(errors, std::vector<std::string>{"[' 横幅 '] is invalid."});
  // The filer left the item it was on: nothing below reaches "幅".
  EXPECT_EQ(filer.CurrentItem(), nullptr);
  // With no current item every read gives false, 0 or empty, every write returns false and the
  // file is untouched. Only the lookup itself reported an error.
  EXPECT_FALSE(filer.ReadBool());
  EXPECT_EQ(filer.ReadInteger(), 0);
  EXPECT_EQ(filer.ReadString(), "");
  EXPECT_FALSE(filer.WriteInteger(5));
  EXPECT_FALSE(filer.WriteStrings({"a"}));
  EXPECT_FALSE(filer.WriteStream("a"));
  std::vector<std::string> list{"x"};
  filer.ReadStrings(list);
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(ReadBytes(path), Sjis("[ウィンドウサイズ]\r\nWidｔｈ=640\r\n"));
  EXPECT_EQ(errors.size(), 1u);
}

// Unlike an unknown name, a missing file name is reported by every operation, including a raw
// Filer() read. Reads still return their defaults.
TEST_F(RegManagerTest, NoFileNameShowsTheErrorOnEveryOperation) {
  reg.SetIniFileName("");
  EXPECT_EQ(reg.Item("エディタ").ReadInteger(), 80);
  EXPECT_FALSE(reg.Item("エディタ").WriteInteger(3));
  EXPECT_EQ(reg.Filer().ReadString("S", "k", "d"), "d");
  EXPECT_EQ(errors, std::vector<std::string>(3, "can not create Inifile object."));
}

// The values in "[折返し行]" change in place, while the same key names under "[よその節]", the comments
// and the line "ゴミ行" stay. The new "[ウィンドウサイズ]" section goes at the end with "\r\n" even though
// the file ends in "\n" lines.
TEST_F(RegManagerTest, WritesKeepForeignSectionsAndCommentsByteForByte) {
  const std::string before = Sjis(
                                 "; ぽろエディタの設定\r\n"
                                 "[よその節]\r\n"
                                 "桁数=5\r\n"
                                 "OnOFF = 0 ; 注\r\n"
                                 "\r\n"
                                 "[折返し行]\r\n"
                                 "; 幅の設定\r\n"
                                 "桁数=80\r\n"
                                 "ゴミ行\r\n"
                                 "OnOFF=1\r\n"
                                 "[Other]\n") +
                             "x=\xFF\xFE\n";
  WriteBytes(path, before);
  ASSERT_TRUE(reg.Item("エディタ").WriteInteger(100));
  ASSERT_TRUE(reg.Item("折返しの実行").WriteBool(false));
  ASSERT_TRUE(reg.Item("幅").WriteInteger(640));
  EXPECT_EQ(ReadBytes(path), Sjis("; ぽろエディタの設定\r\n"
                                  "[よその節]\r\n"
                                  "桁数=5\r\n"
                                  "OnOFF = 0 ; 注\r\n"
                                  "\r\n"
                                  "[折返し行]\r\n"
                                  "; 幅の設定\r\n"
                                  "桁数=100\r\n"
                                  "ゴミ行\r\n"
                                  "OnOFF=0\r\n"
                                  "[Other]\n") +
                                 // New lines take the line end of the file's first line.
                                 "x=\xFF\xFE\n" + Sjis("[ウィンドウサイズ]\r\nWidｔｈ=640\r\n"));
  EXPECT_EQ(reg.Item("エディタ").ReadInteger(), 100);
  EXPECT_FALSE(reg.Item("折返しの実行").ReadBool());
}

// Section names like "Tabの設定"'s "tabの桁数" match whatever the ASCII case in the file.
TEST_F(RegManagerTest, JapaneseNamesMatchWithAsciiCaseIgnored) {
  // Written by hand with other letter case in the ASCII parts of the names.
  WriteBytes(path, Sjis("[tabの桁数]\r\n桁数=4\r\n[ＴＡＢ]\r\n半角スペース=1\r\n"
                        "[tab]\r\n半角スペース=1\r\n[インデントの種類]\r\ntab=0\r\n"));
  EXPECT_EQ(reg.Item("Tabの設定").ReadInteger(), 4);
  EXPECT_TRUE(reg.Item("保存時の編集２").ReadBool());  // "[tab]" is "TAB"; "ＴＡＢ" is not
  // The default for "ＴＡＢインデント" is true, so false shows the hand-written key in "[インデントの種類]" was
  // found.
  EXPECT_FALSE(reg.Item("ＴＡＢインデント").ReadBool());
}

// Counts ReadBool calls and otherwise behaves as the base filer.
class CountingFiler : public TRegFiler {
 public:
  using TRegFiler::TRegFiler;
  bool ReadBool() override {
    ++calls;
    return TRegFiler::ReadBool();
  }
  int calls = 0;
};

class CountingManager : public TRegManager {
 protected:
  // The manager builds its filer through this override, so a descendant decides which filer Item
  // and Filer hand out.
  std::unique_ptr<TRegFiler> CreateFiler() override {
    return std::make_unique<CountingFiler>(*this);
  }
};

// The filer Item uses is the descendant's. One ReadBool through Item reaches it exactly once, and
// Filer() returns that same object.
TEST(RegManagerFilerTest, DescendantSuppliesTheFiler) {
  CountingManager reg;
  AddMainRegItems(reg.RegItems());
  TempFolder tmp;
  reg.SetIniFileName(tmp.File("x.ini"));
  EXPECT_TRUE(reg.Item("終了").ReadBool());
  auto* filer = dynamic_cast<CountingFiler*>(&reg.Filer());
  ASSERT_NE(filer, nullptr);
  EXPECT_EQ(filer->calls, 1);
}

}  // namespace
}  // namespace poro
