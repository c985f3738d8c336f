// The macro window's host routines on a fake document host with real editors: each routine,
// function and object, each error code and message, and DelStr by display column.
#include "workspace/zad_bindings.h"

#include <gtest/gtest.h>

#include <memory>

#include "editor/editor.h"
#include "macro/dazu_davore.h"

namespace poro {
namespace {

// An editor without a window.
struct EditorFixture {
  TEditor editor;
  void SetText(std::string_view text) { editor.Lines().SetTextStr(text); }
};

// Implements the document host over three editor pages, the third left empty; the active index,
// printed and shown text and both colours are plain fields the tests read back directly.
class FakeDocs : public TZadDocuments {
 public:
  FakeDocs() {
    for (int i = 0; i < 3; ++i)
      pages.push_back(std::make_unique<EditorFixture>());
    pages[0]->SetText("first\r\nsecond\r\n");
    pages[1]->SetText("a\tb\x93\xfa\x96\x7bz");
  }
  int PageCount() const override { return static_cast<int>(pages.size()); }
  void ActivatePage(int index) override { active = index; }
  // Indexes pages with active unchecked, so active must stay a valid page index from 0 to 2.
  TEditor* ActiveEditor() override { return &pages[static_cast<size_t>(active)]->editor; }
  void Print(const std::string& line) override { printed.push_back(line); }
  void ShowText(const std::string& text) override { shown.push_back(text); }
  std::int64_t ForeColor() const override { return fore; }
  void SetForeColor(std::int64_t c) override { fore = c; }
  std::int64_t BackColor() const override { return back; }
  void SetBackColor(std::int64_t c) override { back = c; }

  std::vector<std::unique_ptr<EditorFixture>> pages;
  int active = 0;
  std::vector<std::string> printed, shown;
  std::int64_t fore = 0x00FFFF, back = 0;
};

struct Zad {
  Zad() {
    zad.Define = {"ZAD For PoroEditor", "VER124"};
    BindZadHost(zad, docs);
  }
  // The error message of the run, empty when it ran to its end.
  std::string Run(const std::string& program) {
    // Each call replaces the source with the one program line, while the host and its editors keep
    // their state across calls: printed keeps growing and changed page text stays changed.
    zad.Source = {program};
    try {
      zad.Execute();
    } catch (const EZadError& e) {
      return e.what();
    }
    return {};
  }
  // Declared before zad, so docs is built before the interpreter is bound to it in the constructor
  // and is destroyed after it.
  FakeDocs docs;
  TDazuDavore zad;
};

TEST(ZadBindings, RoutinesReadAndChangeTheActiveDocument) {
  Zad z;
  // Lines(99), past the last line, prints an empty string instead of ending the run.
  EXPECT_EQ(z.Run("begin Print('a'); Print(Lines(0)); Print(Lines(99)) end"), "");
  EXPECT_EQ(z.docs.printed, (std::vector<std::string>{"a", "first", ""}));
  EXPECT_EQ(z.Run("begin LineSet(1, 'changed'); LineAdd('x') end"), "");
  // LineSet(1, ...) replaced the second line, so line indexes start at 0; LineAdd appended a new
  // last line.
  EXPECT_EQ(z.docs.pages[0]->editor.Lines().GetTextStr(), "first\r\nchanged\r\nx\r\n");
  EXPECT_EQ(z.Run("PageActive(2)"), "");
  EXPECT_EQ(z.docs.active, 2);
  EXPECT_EQ(z.Run("var x: Real; begin x := Sqrt(2.0); if x > 1.414 then Print('ok') end"), "");
  EXPECT_EQ(z.docs.printed.back(), "ok");
  EXPECT_EQ(z.Run("if IsDefine('VER124') then Print('yes')"), "");
  EXPECT_EQ(z.docs.printed.back(), "yes");
}

TEST(ZadBindings, ErrorCodesEndTheRunWithTheirMessages) {
  Zad z;
  const struct {
    const char* program;
    const char* message;
  } cases[] = {
      {"PageActive(3)", "PageActive手続きで無効なぽろエディタページインデックスが指定されたました"},
      {"PageActive(-1)", "ユーザー定義手続き/関数の内部エラーです。"},
      {"LineSet(2, 'x')", "LineSet手続きで無効な行が指定されました"},
      {"LineSet(-1, 'x')", "LineSet手続きで無効な行が指定されました"},
      {"Row := 0", "Rowプロパティは1以上を設定してください"},
  };
  // One Zad serves every case, so the page text check after the loop also shows that none of the
  // failing calls changed page 0.
  for (const auto& c : cases)
    EXPECT_EQ(z.Run(c.program), c.message) << c.program;
  EXPECT_EQ(z.docs.pages[0]->editor.Lines().GetTextStr(), "first\r\nsecond\r\n");
  // A code with no message of its own maps to an empty string.
  EXPECT_EQ(ZadHostErrorMessage(-5), "");
}

TEST(ZadBindings, ObjectsAreTheCaretAndTheEditorColours) {
  Zad z;
  EXPECT_EQ(z.Run("begin Row := 2; Col := 3; Print(IntToStr(Row)); Print(IntToStr(Col)) end"), "");
  // Row := 2 leaves the editor at row 1 while Col := 3 leaves it at 3, and both read back as set.
  EXPECT_EQ(z.docs.pages[0]->editor.Row(), 1);
  EXPECT_EQ(z.docs.pages[0]->editor.Col(), 3);
  EXPECT_EQ(z.docs.printed, (std::vector<std::string>{"2", "3"}));
  // ForeColor is read back inside the same run as 255, so BackColor becomes 256.
  EXPECT_EQ(z.Run("begin ForeColor := 255; BackColor := ForeColor + 1 end"), "");
  EXPECT_EQ(z.docs.fore, 255);
  EXPECT_EQ(z.docs.back, 256);
}

TEST(ZadBindings, DelStrCountsColumnsInCellsAndNeverSplitsACharacter) {
  Zad z;
  z.docs.active = 1;  // "a\tb日本z" with tab stops of the fixture's editor
  TEditor& e = z.docs.pages[1]->editor;
  const std::string map = e.GetCellMap(e.GetRowView(0));
  // The column of "b" is where the tab's fill ends.
  std::int64_t col_b = 2;
  // The scan starts at cell 2 and skips every cell the map marks '3', stopping at the first cell
  // that holds "b".
  while (map[static_cast<size_t>(col_b)] == '3')
    ++col_b;
  const struct {
    std::int64_t col, count;
    std::string shown;
  } cases[] = {
      {0, 1, "a"},
      {col_b, 3, "b\x93\xfa"},
      {col_b + 1, 3, "\x93\xfa"},  // 3 bytes would split 本: it is left out
      {col_b + 2, 2, "\x93\xfa"},  // the second cell of 日 means 日
      {col_b + 3, 3, "\x96\x7bz"},
      {col_b + 6, 5, ""},  // past the text
  };
  for (const auto& c : cases) {
    z.docs.shown.clear();
    // Each case moves the caret on row 0 and expects exactly one ShowText call, whose text is
    // compared with the expected bytes.
    e.SetRowCol(0, c.col);
    ASSERT_EQ(z.Run("DelStr(" + std::to_string(c.count) + ")"), "") << c.col;
    ASSERT_EQ(z.docs.shown.size(), 1u);
    EXPECT_EQ(z.docs.shown[0], c.shown) << "col " << c.col << " count " << c.count;
  }
}

}  // namespace
}  // namespace poro
