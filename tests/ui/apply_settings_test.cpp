// Tests of putting the stored settings into effect on editors.
#include "settings/ui/apply_settings.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "editor/editor.h"
#include "platform/cp932_codec.h"
#include "settings/main_reg_items.h"
#include "settings/reg_manager.h"
#include "settings/ui/color_schemes.h"

namespace poro {
namespace {

// Converts a UTF-8 literal to the CP932 bytes the editor stores, so expectations compare in the
// editor's own encoding; value() assumes every literal passed here can be encoded.
std::string Sjis(const char* utf8) {
  return Cp932::EncodeUtf8(utf8).value();
}

class ApplySettingsTest : public ::testing::Test {
 protected:
  // Each test gets its own INI file in a fresh temporary directory, so values written by one test
  // never reach another.
  void SetUp() override {
    ASSERT_TRUE(tmp_.isValid());
    store_.SetIniFileName(
        QFile::encodeName(tmp_.filePath(QStringLiteral("PoroEditor.ini"))).toStdString());
    // Registers the main items on the store, so that Item(name) in each test finds them with their
    // defaults.
    AddMainRegItems(store_.RegItems());
  }

  QTemporaryDir tmp_;
  TRegManager store_;
};

// Every colour an editor shows, for comparing two editors.
std::vector<TColor> Colours(TEditor& e) {
  // The editor's own colour and the bar and mark colours come first, then three values for each
  // fountain colour, then two for each bracket; two editors compare equal only if every value
  // matches in this order.
  std::vector<TColor> c{e.Color(),
                        e.Leftbar().BkColor(),
                        e.Leftbar().Color(),
                        e.Ruler().BkColor(),
                        e.Ruler().Color(),
                        e.Ruler().MarkColor(),
                        e.Marks().EofMark().Color(),
                        e.Marks().Underline().Color(),
                        e.Marks().RetMark().Color(),
                        e.Marks().WrapMark().Color(),
                        e.Marks().HideMark().Color()};
  TEditorColors& k = e.View().Colors();
  // Reserve() already returns a pointer; the other accessors return references, cast to the common
  // base so that one list holds all eleven.
  for (TFountainColor* f :
       {static_cast<TFountainColor*>(&k.Ank()), static_cast<TFountainColor*>(&k.Comment()),
        static_cast<TFountainColor*>(&k.DBCS()), static_cast<TFountainColor*>(&k.Hit()),
        static_cast<TFountainColor*>(&k.Int()), static_cast<TFountainColor*>(&k.Mail()),
        k.Reserve(), static_cast<TFountainColor*>(&k.Select()),
        static_cast<TFountainColor*>(&k.Str()), static_cast<TFountainColor*>(&k.Symbol()),
        static_cast<TFountainColor*>(&k.Url())}) {
    c.push_back(f->BkColor());
    c.push_back(f->Color());
    // The style bits are stored in the same vector, so a bold or italic change also shows up as a
    // difference.
    c.push_back(f->Style().Bits());
  }
  // The bracket count is read from each editor, so editors with different bracket lists give
  // vectors of different lengths and compare unequal.
  for (int i = 0; i < e.View().Brackets().Count(); ++i) {
    c.push_back(e.View().Brackets().Items(i).ItemColor().BkColor());
    c.push_back(e.View().Brackets().Items(i).ItemColor().Color());
  }
  return c;
}

TEST_F(ApplySettingsTest, BlackSchemeThenTheItemsOfTheirOwn) {
  // With 1 in this item the editor is expected to take the black scheme's colours, brackets and
  // reserved words, while the items written after it override the scheme wherever both set a
  // value.
  ASSERT_TRUE(store_.Item("エディタ２").WriteInteger(1));
  ASSERT_TRUE(store_.Item("Tabの設定").WriteInteger(3));
  ASSERT_TRUE(store_.Item("エディタ").WriteInteger(100));
  ASSERT_TRUE(store_.Item("行番号の設定").WriteBool(false));
  ASSERT_TRUE(store_.Item("コメントの設定").WriteString("#"));
  TSettingsInEffect s = ReadSettingsInEffect(store_);
  TEditor e;
  ApplySettingsToEditor(e, s, false);

  EXPECT_EQ(e.Color(), clBlack);
  EXPECT_EQ(e.View().Colors().Ank().Color(), clWhite);
  EXPECT_EQ(e.View().Colors().Reserve()->Color(), clAqua);
  EXPECT_EQ(e.Leftbar().BkColor(), clBlack);
  ASSERT_EQ(e.View().Brackets().Count(), 1);
  EXPECT_EQ(e.View().Brackets().Items(0).LeftBracket, "/*");
  EXPECT_EQ(e.View().Brackets().Items(0).ItemColor().Color(), clLime);
  EXPECT_EQ(e.ReserveWordList().Count(), static_cast<int>(BlackScheme().ReserveWordList.size()));
  EXPECT_EQ(e.HitStyle(), hsDraw);
  EXPECT_TRUE(e.Caret().KeepCaret);
  // The items win over the scheme.
  EXPECT_EQ(e.Font().Name(), Sjis("ＭＳ ゴシック"));
  EXPECT_EQ(e.Font().Size(), 9);
  EXPECT_EQ(e.Caret().TabSpaceCount(), 2);  // stored 3, the editor keeps even widths
  EXPECT_EQ(e.WrapOption().WrapByte(), 100);
  EXPECT_TRUE(e.WordWrap());
  EXPECT_FALSE(e.Leftbar().Visible());
  EXPECT_FALSE(e.Ruler().Visible());
  EXPECT_EQ(e.View().Commenter(), "#");
  EXPECT_TRUE(e.Caret().SoftTab);
  EXPECT_TRUE(e.Leftbar().ZeroLead());
  EXPECT_EQ(e.wkIme, imClose);
  EXPECT_EQ(e.WrapOption().PunctuationStr(), Sjis("、。，．,.｡､"));

  // The grep results document never wraps.
  TEditor grep;
  // Passing true marks the grep results editor, which keeps word wrap off even though the same
  // settings turned it on for e.
  ApplySettingsToEditor(grep, s, true);
  EXPECT_FALSE(grep.WordWrap());
}

TEST_F(ApplySettingsTest, ASchemeLeavesNoColourOfAnotherBehind) {
  // An editor that went black and was changed by the user comes back exactly white.
  TEditor changed;
  // The editor goes black first and is then changed by hand, which checks that ApplyScheme sets
  // every colour rather than only the ones left at their defaults.
  ApplyScheme(changed, BlackScheme());
  changed.SetColor(clRed);
  changed.View().Colors().Str().SetColor(clFuchsia);
  changed.Leftbar().SetVisible(false);
  ApplyScheme(changed, WhiteScheme());
  TEditor fresh;
  ApplyScheme(fresh, WhiteScheme());
  EXPECT_EQ(Colours(changed), Colours(fresh));
  EXPECT_EQ(changed.Color(), clWhite);
  // No colour of the white scheme is left to the desktop.
  for (TColor c : Colours(fresh)) {
    if (c == clNone) continue;  // the search hit's background follows the text background
    // A value with all the clSystemColor bits set would be a desktop colour, so every other colour
    // in the white scheme must be a plain one.
    EXPECT_NE(c & clSystemColor, clSystemColor) << std::hex << c;
  }
}

TEST_F(ApplySettingsTest, AnUnknownSchemeIndexAppliesNone) {
  // Index 2 selects no scheme, so the red set beforehand stays, while the other stored items, such
  // as the default wrap width, are still applied.
  ASSERT_TRUE(store_.Item("エディタ２").WriteInteger(2));
  TEditor e;
  e.SetColor(clRed);
  ApplySettingsToEditor(e, ReadSettingsInEffect(store_), false);
  EXPECT_EQ(e.Color(), clRed);
  EXPECT_EQ(e.WrapOption().WrapByte(), 80);  // the items still apply
}

// BreakCount, Width, Top and SaveTrimLineEnd are never written here, so they come out as the
// registered defaults beside the values read from the file.
TEST_F(ApplySettingsTest, WindowValuesComeFromTheStore) {
  ASSERT_TRUE(store_.Item("終了").WriteBool(false));
  ASSERT_TRUE(store_.Item("引用符の設定").WriteString("| "));
  ASSERT_TRUE(store_.Item("IME").WriteBool(true));
  ASSERT_TRUE(store_.Item("ファイルリスト表示設定").WriteStrings({".txt", ".md"}));
  TSettingsInEffect s = ReadSettingsInEffect(store_);
  EXPECT_FALSE(s.ConfirmExit);
  EXPECT_EQ(s.QuoteString, "|");  // stored texts are trimmed by the INI format
  // A stored true for the IME item becomes imOpen.
  EXPECT_EQ(s.DefaultImeMode, imOpen);
  EXPECT_EQ(s.FileListExtensions, (std::vector<std::string>{".txt", ".md"}));
  EXPECT_EQ(s.BreakCount, 76);
  EXPECT_EQ(s.Width, 700);
  EXPECT_EQ(s.Top, 100);
  EXPECT_TRUE(s.SaveTrimLineEnd);
}

}  // namespace
}  // namespace poro
