// Tests of the settings window: every control through the INI file, the limits on OK and on
// Enter, one write per confirmation, the lists and the colour schemes.
#include "settings/ui/tools_form.h"

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/cp932_codec.h"
#include "settings/main_reg_items.h"
#include "settings/reg_manager.h"
#include "settings/ui/color_schemes.h"

namespace poro {
namespace {

// A key press and release as the window receives it.
void Key(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier,
         const QString& text = QString()) {
  // sendEvent delivers each event synchronously, so the key has taken effect when Key returns.
  QKeyEvent press(QEvent::KeyPress, key, mods, text);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, mods, text);
  QApplication::sendEvent(w, &release);
}

// Each character is sent as its own key with its text; for digits the character code equals
// Qt::Key_0 to Qt::Key_9.
void Type(QWidget* w, const QString& text) {
  for (QChar c : text)
    Key(w, c.unicode(), Qt::NoModifier, QString(c));
}

// value() takes the encoded bytes; the tests pass only text that CP932 can hold.
std::string Sjis(const char* utf8) {
  return Cp932::EncodeUtf8(utf8).value();
}

// Fixture giving each test an INI file in its own temporary folder, read and written through
// store_ with the main items registered.
class ToolsFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp_.isValid());
    ini_ = QFile::encodeName(tmp_.filePath(QStringLiteral("PoroEditor.ini"))).toStdString();
    store_.SetIniFileName(ini_);
    AddMainRegItems(store_.RegItems());
    // Store errors are collected, and tests check that none came.
    store_.OnError = [this](const std::string& m) { errors_.push_back(m); };
  }

  // Message boxes and the apply step are routed to recorders, so no dialog blocks a test; FormShow
  // loads the controls from store_, so each new window shows what earlier windows wrote.
  std::unique_ptr<TfmTools> Window() {
    auto w = std::make_unique<TfmTools>(store_);
    w->ShowMessage = [this](const QString& text) { messages_ << text; };
    w->OnApplySettings = [this] { ++applied_; };
    w->FormShow();
    return w;
  }

  // An absent file reads as an empty string, which the tests take as "nothing written".
  std::string IniBytes() const {
    std::ifstream in(ini_, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  QTemporaryDir tmp_;
  std::string ini_;
  TRegManager store_;
  std::vector<std::string> errors_;
  QStringList messages_;
  int applied_ = 0;
};

// Every check box with its item.
struct CheckItem {
  // A pointer to member, so one table serves every window a test makes.
  QCheckBox* TfmTools::*box;
  const char* item;
};
// Each entry pairs a box with the store item it must read and write; the tests flip and check
// every box through this table.
const CheckItem kChecks[] = {
    {&TfmTools::Cbox_Tab_Space, "Tabの設定２"},
    {&TfmTools::Cbox_FreeCaret, "カーソル設定"},
    {&TfmTools::Cbox_TabIndent, "ＴＡＢインデント"},
    {&TfmTools::cbox_ImeMode, "IME"},
    {&TfmTools::cbox_EndKakunin, "終了"},
    {&TfmTools::Cbox_ShowToolBar, "ツールバーの表示"},
    {&TfmTools::Cbox_ShowLNumber, "行番号の設定"},
    {&TfmTools::Cbox_ShowLZeroNumber, "行番号の設定２"},
    {&TfmTools::Cbox_ShowULine, "アンダーラインの設定"},
    {&TfmTools::Cbox_Tab_SpaceShow, "特殊文字の設定"},
    {&TfmTools::Cbox_EofShow, "EOFマーク"},
    {&TfmTools::Cbox_DeleteZSpace, "保存時の編集１"},
    {&TfmTools::Cbox_DeleteTab, "保存時の編集２"},
    {&TfmTools::Cbox_DeleteLineEndSpace, "行末の編集"},
    {&TfmTools::Cbox_Orikaeshi, "折返しの実行"},
    {&TfmTools::Cbox_Kudoku, "句読点でぶらさげON/OFF"},
    {&TfmTools::Cbox_Oidashi, "追い出しON/OFF"},
    {&TfmTools::Cbox_Eibun, "英文ワードラップON/OFF"},
};

// Every edit box with its item.
struct EditItem {
  QLineEdit* TfmTools::*edit;
  const char* item;
  const char* value;  // a value other than the default
};
// Values fit the fields' limits: "40" fits the two characters of ed_Kai and "|" the single
// character of Quo.
const EditItem kEdits[] = {
    {&TfmTools::ed_Kai, "改行の挿入位置", "40"},
    {&TfmTools::edt_KuDokuTen, "句読点", "、。"},
    {&TfmTools::edt_PreKinsoku, "行頭禁則文字列", "）」"},
    {&TfmTools::edt_SaKinsoku, "行末禁則文字列", "（「"},
    {&TfmTools::Ed_Comment, "コメントの設定", "#"},
    {&TfmTools::Quo, "引用符の設定", "|"},
};

TEST_F(ToolsFormTest, ShowsTheDefaultsWithoutAnIniFile) {
  auto w = Window();
  EXPECT_EQ(w->windowTitle(), QStringLiteral("ぽろエディタ -　設定"));
  // Seven pages in mx_PageCtrlTools.
  EXPECT_EQ(w->mx_PageCtrlTools->count(), 7);
  EXPECT_EQ(w->Ed_Tab->value(), 2);
  EXPECT_EQ(w->Ed_Orikaeshi->value(), 80);
  EXPECT_EQ(w->ed_Kai->text(), QStringLiteral("76"));
  EXPECT_EQ(w->edt_KuDokuTen->text(), QStringLiteral("、。，．,.｡､"));
  EXPECT_EQ(w->Quo->text(), QStringLiteral(">"));
  EXPECT_EQ(w->Ed_Comment->text(), QStringLiteral("//"));
  EXPECT_EQ(w->FontName(), QStringLiteral("ＭＳ ゴシック"));
  EXPECT_EQ(w->FontSize(), 9);
  EXPECT_EQ(w->mx_RadioButtons->checkedId(), 0);
  EXPECT_TRUE(w->Cbox_ShowLNumber->isChecked());
  EXPECT_FALSE(w->cbox_ImeMode->isChecked());
  EXPECT_FALSE(w->Cbox_DeleteTab->isChecked());
  // The association list starts empty.
  EXPECT_EQ(w->mx_LBSFix->count(), 0);
  // Limits and field lengths.
  EXPECT_EQ(w->Ed_Tab->minimum(), 2);
  EXPECT_EQ(w->Ed_Tab->maximum(), 8);
  EXPECT_EQ(w->Ed_Orikaeshi->minimum(), 20);
  EXPECT_EQ(w->Ed_Orikaeshi->maximum(), 250);
  EXPECT_EQ(w->ed_Kai->maxLength(), 2);
  EXPECT_EQ(w->Quo->maxLength(), 1);
  EXPECT_EQ(w->edt_KuDokuTen->maxLength(), 70);
  EXPECT_EQ(w->edt_PreKinsoku->maxLength(), 70);
  EXPECT_EQ(w->edt_SaKinsoku->maxLength(), 70);
  EXPECT_FALSE(w->Btn_Edit->isEnabled());
  EXPECT_TRUE(IniBytes().empty());  // showing writes nothing
}

TEST_F(ToolsFormTest, EveryControlRoundTripsThroughTheIniFile) {
  std::map<std::string, bool> wanted;
  {
    auto w = Window();
    for (const CheckItem& c : kChecks) {
      (w.get()->*c.box)->setChecked(!(w.get()->*c.box)->isChecked());
      wanted[c.item] = (w.get()->*c.box)->isChecked();
    }
    // Zero-lead is only enabled with line numbers: keep them on for this pass.
    w->Cbox_ShowLNumber->setChecked(true);
    wanted["行番号の設定"] = true;
    for (const EditItem& e : kEdits)
      (w.get()->*e.edit)->setText(QString::fromUtf8(e.value));
    w->Ed_Tab->setValue(6);
    w->Ed_Orikaeshi->setValue(120);
    // Choosing scheme 1 is stored as 1 and brings up ConfigEditorB, as checked after reloading.
    w->mx_RadioButtons->button(1)->click();
    // ChooseFont is set to a function that fills name and size and returns true, so Button5Click
    // takes these values without showing a font dialog.
    w->ChooseFont = [](QString& name, int& size) {
      name = QStringLiteral("IPAGothic");
      size = 14;
      return true;
    };
    w->Button5Click();
    // Cleared first, so the stored list holds exactly these two suffixes.
    w->lb_ExpSfix->clear();
    w->lb_ExpSfix->addItems({QStringLiteral(".md"), QStringLiteral(".log")});
    w->mx_LBSFix->addItems({QStringLiteral(".vok")});
    // Button1Click returns true when the settings were written; the window is accepted and
    // OnApplySettings runs exactly once.
    ASSERT_TRUE(w->Button1Click());
    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_EQ(applied_, 1);
  }
  // The store reads what the window wrote.
  for (const CheckItem& c : kChecks)
    EXPECT_EQ(store_.Item(c.item).ReadBool(), wanted[c.item]) << c.item;
  EXPECT_EQ(store_.Item("Tabの設定").ReadInteger(), 6);
  EXPECT_EQ(store_.Item("エディタ").ReadInteger(), 120);
  EXPECT_EQ(store_.Item("エディタ２").ReadInteger(), 1);
  EXPECT_EQ(store_.Item("フォント１").ReadString(), "IPAGothic");
  EXPECT_EQ(store_.Item("フォント２").ReadInteger(), 14);
  EXPECT_EQ(store_.Item("改行の挿入位置").ReadInteger(), 40);
  // The item holds the Shift-JIS bytes of the text, not UTF-8.
  EXPECT_EQ(store_.Item("句読点").ReadString(), Sjis("、。"));
  EXPECT_FALSE(store_.Item("Tabの設定２").ReadBool());
  EXPECT_TRUE(store_.Item("IME").ReadBool());
  EXPECT_TRUE(store_.Item("保存時の編集２").ReadBool());
  std::vector<std::string> list;
  store_.Item("ファイルリスト表示設定").ReadStrings(list);
  EXPECT_EQ(list, (std::vector<std::string>{".md", ".log"}));
  // The same vector is read into again; the exact comparison shows ReadStrings replaces its
  // contents.
  store_.Item("拡張子の登録").ReadStrings(list);
  EXPECT_EQ(list, std::vector<std::string>{".vok"});
  EXPECT_TRUE(errors_.empty());

  // A new showing loads every control back.
  auto w = Window();
  for (const CheckItem& c : kChecks)
    EXPECT_EQ((w.get()->*c.box)->isChecked(), wanted[c.item]) << c.item;
  for (const EditItem& e : kEdits)
    EXPECT_EQ((w.get()->*e.edit)->text(), QString::fromUtf8(e.value)) << e.item;
  EXPECT_EQ(w->Ed_Tab->value(), 6);
  EXPECT_EQ(w->Ed_Orikaeshi->value(), 120);
  EXPECT_EQ(w->mx_RadioButtons->checkedId(), 1);
  EXPECT_EQ(w->FontName(), QStringLiteral("IPAGothic"));
  EXPECT_EQ(w->FontSize(), 14);
  EXPECT_EQ(w->lb_ExpSfix->count(), 2);
  EXPECT_EQ(w->mx_LBSFix->count(), 1);
  EXPECT_FALSE(w->ConfigEditorB->isHidden());
  EXPECT_TRUE(w->ConfigEditorW->isHidden());
}

// A fresh window per box; because earlier passes wrote their flips, `shown` is taken from each new
// window rather than from defaults.
TEST_F(ToolsFormTest, EveryCheckBoxWritesItsOwnItem) {
  // One box at a time, so a box wired to the wrong item shows.
  for (const CheckItem& c : kChecks) {
    auto w = Window();
    std::map<std::string, bool> shown;
    for (const CheckItem& other : kChecks)
      shown[other.item] = (w.get()->*other.box)->isChecked();
    (w.get()->*c.box)->setChecked(!shown[c.item]);
    ASSERT_TRUE(w->Button1Click());
    for (const CheckItem& other : kChecks) {
      // Only the box of this pass may have changed its item.
      bool expected = &other == &c ? !shown[other.item] : shown[other.item];
      EXPECT_EQ(store_.Item(other.item).ReadBool(), expected) << c.item << " / " << other.item;
    }
  }
}

TEST_F(ToolsFormTest, LimitsHoldOnOkAndOnEnter) {
  struct Case {
    const char* typed;
    int tab_expected;
    int wrap_expected;
  } cases[] = {{"5", 5, 20}, {"3", 3, 20}, {"", 2, 20}, {"1", 2, 20}, {"30", 3, 30}};
  for (bool with_enter : {false, true}) {
    for (const Case& c : cases) {
      auto w = Window();
      w->show();
      // Select-all plus Backspace empties the box, so only the typed text is in it.
      for (QSpinBox* spin : {w->Ed_Tab, w->Ed_Orikaeshi}) {
        spin->setFocus();
        spin->selectAll();
        Key(spin, Qt::Key_Backspace);
        Type(spin, QString::fromUtf8(c.typed));
      }
      // The wrap width still has the focus with its text as typed.
      if (with_enter) {
        // Return in the spin box must confirm like OK, committing the text still being typed.
        Key(w->Ed_Orikaeshi, Qt::Key_Return);
      } else {
        w->Button1->click();
      }
      EXPECT_EQ(w->result(), QDialog::Accepted) << c.typed;
      EXPECT_EQ(store_.Item("エディタ").ReadInteger(), c.wrap_expected)
          << c.typed << (with_enter ? " Enter" : " OK");
      EXPECT_EQ(store_.Item("Tabの設定").ReadInteger(), c.tab_expected) << c.typed;
      // The box itself shows the corrected value, not the text as typed.
      EXPECT_EQ(w->Ed_Orikaeshi->value(), c.wrap_expected);
    }
  }
}

TEST_F(ToolsFormTest, WrapWidthStopsAtTheWidestTheEditorAccepts) {
  // A value stored when the limit was higher comes back at the limit and is stored so.
  ASSERT_TRUE(store_.Item("エディタ").WriteInteger(1000));
  auto w = Window();
  // The stored 1000 is shown at the maximum, 250.
  EXPECT_EQ(w->Ed_Orikaeshi->value(), 250);
  ASSERT_TRUE(w->Button1Click());
  EXPECT_EQ(store_.Item("エディタ").ReadInteger(), 250);
}

TEST_F(ToolsFormTest, LineBreakCountIsValidatedAndNothingIsWritten) {
  // Empty, zero, negative, letters only, and a number followed by a letter are each refused.
  for (const char* bad : {"", "0", "-1", "ab", "1a"}) {
    auto w = Window();
    w->show();
    w->ed_Kai->setText(QString::fromUtf8(bad));
    w->Ed_Comment->setFocus();
    // Keypad Enter is pressed in another field, so checking is not tied to the field with focus.
    Key(w->Ed_Comment, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_NE(w->result(), QDialog::Accepted) << bad;
    EXPECT_TRUE(w->isVisible());
    ASSERT_FALSE(messages_.isEmpty());
    EXPECT_EQ(messages_.takeLast(), QStringLiteral("0以上の数字を指定してください"));
    // The refused text is selected, ready to be typed over.
    EXPECT_EQ(w->ed_Kai->selectedText(), QString::fromUtf8(bad));
    EXPECT_TRUE(IniBytes().empty()) << bad;
  }
  // Text the file cannot hold in Shift-JIS is refused too, instead of being replaced.
  auto w = Window();
  // An emoji has no CP932 encoding, so confirming fails and the file stays empty.
  w->Ed_Comment->setText(QStringLiteral("😀"));
  EXPECT_FALSE(w->Button1Click());
  EXPECT_TRUE(IniBytes().empty());
}

TEST_F(ToolsFormTest, OneConfirmationWritesTheFileOnce) {
  {
    auto w = Window();
    // The first confirmation creates the file, so the watched confirmation below replaces an
    // existing file.
    ASSERT_TRUE(w->Button1Click());  // the file exists from here on
  }
  auto w = Window();
  for (const CheckItem& c : kChecks)
    (w.get()->*c.box)->setChecked(!(w.get()->*c.box)->isChecked());
  w->Ed_Orikaeshi->setValue(100);
  w->lb_ExpSfix->addItem(QStringLiteral(".abc"));
  // Non-blocking, so the read below takes only the events already queued when Button1Click
  // returns.
  int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(fd, 0);
  // The folder is watched rather than the file, since the file is replaced by a rename onto its
  // name.
  ASSERT_GE(inotify_add_watch(fd, QFile::encodeName(tmp_.path()).constData(),
                              IN_MOVED_TO | IN_CLOSE_WRITE),
            0);
  ASSERT_TRUE(w->Button1Click());
  int replaced = 0;
  alignas(inotify_event) char buf[8192];
  ssize_t n = read(fd, buf, sizeof buf);
  for (char* p = buf; n > 0 && p < buf + n;) {
    auto* ev = reinterpret_cast<inotify_event*>(p);
    if ((ev->mask & IN_MOVED_TO) && ev->len && std::string(ev->name) == "PoroEditor.ini")
      ++replaced;
    // Each record is the fixed header followed by len bytes of name.
    p += sizeof(inotify_event) + ev->len;
  }
  close(fd);
  // Many changes, boxes, wrap width and list, still produce exactly one rename onto
  // PoroEditor.ini.
  EXPECT_EQ(replaced, 1);
  EXPECT_EQ(store_.Item("エディタ").ReadInteger(), 100);
}

TEST_F(ToolsFormTest, CancelWritesNothingAndTheNextShowingReloads) {
  auto w = Window();
  w->Ed_Comment->setText(QStringLiteral("REM"));
  w->Button2->click();
  EXPECT_EQ(w->result(), QDialog::Rejected);
  EXPECT_TRUE(IniBytes().empty());
  // Showing again reloads from the store, dropping the cancelled "REM".
  w->FormShow();
  EXPECT_EQ(w->Ed_Comment->text(), QStringLiteral("//"));
}

TEST_F(ToolsFormTest, ExtensionListsAcceptOnlyADotAndAName) {
  auto w = Window();
  struct Case {
    const char* text;
    bool accepted;
  } cases[] = {{".a", false}, {".ab", true}, {"..a", false}, {"abc", false}, {".txt", true}};
  for (QLineEdit* edit : {w->ed_EXSfix, w->Ed_Sfix}) {
    QListWidget* list = edit == w->ed_EXSfix ? w->lb_ExpSfix : w->mx_LBSFix;
    for (const Case& c : cases) {
      int before = list->count();
      edit->setText(QString::fromUtf8(c.text));
      messages_.clear();
      if (edit == w->ed_EXSfix) {
        w->Button6Click();
      } else {
        w->Btn_AddClick();
      }
      EXPECT_EQ(list->count(), before + (c.accepted ? 1 : 0)) << c.text;
      EXPECT_EQ(edit->text().isEmpty(), c.accepted) << c.text;
      QStringList expected;
      if (!c.accepted) expected << QStringLiteral("拡張子は\".\"も含めて入力して下さい");
      EXPECT_EQ(messages_, expected) << c.text;
    }
  }
  // Removing: the file-list list by its button, the association list by its own.
  int n = w->lb_ExpSfix->count();
  w->lb_ExpSfix->setCurrentRow(0);
  w->Button7Click();
  EXPECT_EQ(w->lb_ExpSfix->count(), n - 1);
  // Btn_Delete follows the association list's selection, not the file-list list's.
  EXPECT_FALSE(w->Btn_Delete->isEnabled());
  w->mx_LBSFix->setCurrentRow(0);
  EXPECT_TRUE(w->Btn_Delete->isEnabled());
  w->Btn_Delete->click();
  // mx_LBSFix started empty and gained two suffixes, so one removal leaves 1.
  EXPECT_EQ(w->mx_LBSFix->count(), 1);
}

TEST_F(ToolsFormTest, LineNumberBoxEnablesTheZeroLeadBox) {
  auto w = Window();
  w->show();
  EXPECT_TRUE(w->Cbox_ShowLZeroNumber->isEnabled());
  w->mx_PageCtrlTools->setCurrentIndex(1);
  // Line numbers go off, then on again; the zero-lead box is enabled only while they are on.
  w->Cbox_ShowLNumber->click();
  EXPECT_FALSE(w->Cbox_ShowLZeroNumber->isEnabled());
  w->Cbox_ShowLNumber->click();
  EXPECT_TRUE(w->Cbox_ShowLZeroNumber->isEnabled());
}

TEST_F(ToolsFormTest, StartPageAndSchemePreview) {
  auto w = Window();
  w->SettingsStartPage = 5;
  // FormShow opens the page that SettingsStartPage names.
  w->FormShow();
  EXPECT_EQ(w->mx_PageCtrlTools->currentIndex(), 5);
  w->mx_RadioButtons->button(1)->click();
  EXPECT_FALSE(w->ConfigEditorB->isHidden());
  EXPECT_TRUE(w->ConfigEditorW->isHidden());
  w->mx_RadioButtons->button(0)->click();
  EXPECT_FALSE(w->ConfigEditorW->isHidden());
  EXPECT_TRUE(w->ConfigEditorB->isHidden());
}

TEST(ColorSchemes, EachSchemeNamesEveryColourItself) {
  for (const TColorScheme* s : {&WhiteScheme(), &BlackScheme()}) {
    // No desktop colour and no "default" except the search hit's background.
    for (TColor c : {s->Color, s->LeftbarBkColor, s->LeftbarColor, s->RulerBkColor, s->RulerColor,
                     s->RulerMarkColor, s->EofMarkColor, s->UnderlineColor, s->MarkColor}) {
      // No colour may be clNone or carry all the clSystemColor bits.
      EXPECT_NE(c, clNone);
      EXPECT_NE(c & clSystemColor, clSystemColor);
    }
    for (const TSchemeColor* sc : {&s->Ank, &s->Comment, &s->DBCS, &s->Int, &s->Mail, &s->Reserve,
                                   &s->Select, &s->Str, &s->Symbol, &s->Url, &s->Bracket}) {
      EXPECT_NE(sc->BkColor, clNone);
      EXPECT_NE(sc->Color, clNone);
      EXPECT_NE(sc->BkColor & clSystemColor, clSystemColor);
      EXPECT_NE(sc->Color & clSystemColor, clSystemColor);
    }
    // The search hit's background is the only clNone, with red text.
    EXPECT_EQ(s->Hit.BkColor, clNone);
    EXPECT_EQ(s->Hit.Color, clRed);
  }
  EXPECT_EQ(WhiteScheme().Color, clWhite);
  EXPECT_EQ(WhiteScheme().DBCS.Color, clBlack);
  EXPECT_EQ(BlackScheme().Str.Style, TFontStyles{});
  EXPECT_EQ(WhiteScheme().Str.Style, TFontStyles{fsBold});
  // Only indices 0 and 1 name a scheme; 2 gives nullptr.
  EXPECT_EQ(SchemeByIndex(2), nullptr);
  EXPECT_EQ(SchemeByIndex(1), &BlackScheme());
}

TEST(ColorSchemes, ReservedWordsSortedWithTheWhiteSchemesEmptyHead) {
  const auto& white = WhiteScheme().ReserveWordList;
  const auto& black = BlackScheme().ReserveWordList;
  // The white list has one extra entry, an empty string at its head, and otherwise equals the
  // black one.
  ASSERT_EQ(white.size(), black.size() + 1);
  EXPECT_EQ(white[0], "");
  EXPECT_TRUE(std::equal(black.begin(), black.end(), white.begin() + 1));
  EXPECT_EQ(black.size(), 13u + 6 + 3 + 20 + 10 + 122);
  for (const char* w : {"#define", "BracketLeft=(*", "<LI>", "WRITEONLY", "void", "^======"})
    EXPECT_NE(std::find(black.begin(), black.end(), w), black.end()) << w;
  // Only ASCII letters are raised, so the order is checked without regard to ASCII case.
  auto upper = [](std::string s) {
    for (char& c : s)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return s;
  };
  // Neighbours are compared from the second entry on; equal names are allowed.
  for (std::size_t i = 1; i < black.size(); ++i)
    EXPECT_LE(upper(black[i - 1]), upper(black[i])) << black[i];
}

}  // namespace
}  // namespace poro
