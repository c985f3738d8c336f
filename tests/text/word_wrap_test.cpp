// Word wrap: the line-breaking table, folding rules and documents switching wrap on and off.
#include "text/word_wrap.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <tuple>

#include "doc_fixture.h"
#include "platform/cp932_codec.h"
#include "text/editor_screen_strings.h"
#include "text/editor_wrap_option.h"

namespace poro {
namespace {

using testing::DocFixture;

// CP932 bytes of a UTF-8 literal.
std::string J(std::string_view utf8) {
  auto s = Cp932::EncodeUtf8(utf8);
  if (!s) throw std::invalid_argument("no CP932 form");
  return *s;
}

std::string Rep(std::string_view s, int n) {
  std::string r;
  for (int i = 0; i < n; ++i)
    r += s;
  return r;
}

// Rows of a list as UTF-8 text and their attributes (C raCrlf, W raWrapped, E raEof).
std::vector<std::string> RowsUtf8(const TEditorStringList& l) {
  std::vector<std::string> r;
  for (std::int64_t i = 0; i < l.Count(); ++i)
    r.push_back(Cp932::DecodeToUtf8(l.GetView(i)));
  return r;
}
std::string Attrs(const TEditorStringList& l) {
  std::string a;
  for (std::int64_t i = 0; i < l.Count(); ++i)
    a += "CWEI"[l.GetRowAttribute(i)];
  return a;
}

struct Rules {
  int wrap_byte = 20;
  bool word_break = false;
  bool hang = false;
  bool leading = false;
  bool ret_mark = false;
  const char* follow_str = nullptr;  // UTF-8; null keeps the default
};

void Apply(const Rules& r, TEditorWrapOption& o) {
  o.BeginUpdate();
  o.SetWrapByte(r.wrap_byte);
  o.SetWordBreak(r.word_break);
  o.SetFollowPunctuation(r.hang);
  o.SetLeading(r.leading);
  o.SetFollowRetMark(r.ret_mark);
  if (r.follow_str) o.SetFollowStr(J(r.follow_str));
  o.EndUpdate();
}

struct FoldCase {
  const char* name;
  Rules rules;
  std::string line;  // UTF-8
  std::vector<std::string> rows;
  std::string attrs;
};

TEST(WordWrap, KinsokuTable) {
  const std::string a18 = Rep("a", 18), a20 = Rep("a", 20);
  const std::vector<FoldCase> cases = {
      {"W-1 columns stay one row", {}, Rep("a", 19), {Rep("a", 19)}, "C"},
      {"exactly W columns get an empty row", {}, a20, {a20, ""}, "WC"},
      {"exactly W columns with FollowRetMark", {.ret_mark = true}, a20, {a20}, "C"},
      {"exactly 2W columns", {}, Rep("a", 40), {a20, a20, ""}, "WWC"},
      {"exactly 2W columns with FollowRetMark", {.ret_mark = true}, Rep("a", 40), {a20, a20}, "WC"},
      {"a double-byte character at column W moves whole",
       {},
       "a" + Rep("あ", 10),
       {"a" + Rep("あ", 9), "あ"},
       "WC"},
      {"a double-byte character ending at column W stays",
       {},
       Rep("あ", 11),
       {Rep("あ", 10), "あ"},
       "WC"},
      {"without hanging the full stop begins the next row",
       {},
       Rep("あ", 10) + "。い",
       {Rep("あ", 10), "。い"},
       "WC"},
      {"。 hangs past the fold",
       {.hang = true},
       Rep("あ", 10) + "。い",
       {Rep("あ", 10) + "。", "い"},
       "WC"},
      {"only one full-width mark hangs",
       {.hang = true},
       Rep("あ", 10) + "。、い",
       {Rep("あ", 10) + "。", "、い"},
       "WC"},
      {"two half-width marks hang", {.hang = true}, a20 + ".,b", {a20 + ".,", "b"}, "WC"},
      {"hanging at the line end, then the empty row",
       {.hang = true},
       Rep("あ", 10) + "。",
       {Rep("あ", 10) + "。", ""},
       "WC"},
      {"hanging at the line end with FollowRetMark",
       {.hang = true, .ret_mark = true},
       Rep("あ", 10) + "。",
       {Rep("あ", 10) + "。"},
       "C"},
      {"「 at the row end moves to the next row",
       {.leading = true},
       a18 + "「" + Rep("い", 5),
       {a18, "「" + Rep("い", 5)},
       "WC"},
      {"without Leading 「 stays at the row end",
       {},
       a18 + "「" + Rep("い", 5),
       {a18 + "「", Rep("い", 5)},
       "WC"},
      {"pushing brackets back stops at column (W div 5) * 4",
       {.leading = true},
       Rep("a", 14) + "「「「" + Rep("い", 5),
       {Rep("a", 14) + "「", "「「" + Rep("い", 5)},
       "WC"},
      {"、 off the row head takes the character before it along",
       {.leading = true},
       Rep("あ", 10) + "、い",
       {Rep("あ", 9), "あ、い"},
       "WC"},
      {"ー off the row head",
       {.leading = true},
       Rep("あ", 10) + "ーい",
       {Rep("あ", 9), "あーい"},
       "WC"},
      {"small kana stay off the row head when listed",
       {.leading = true, .follow_str = "ゃゅょっ"},
       Rep("か", 10) + "ゃく",
       {Rep("か", 9), "かゃく"},
       "WC"},
      {"small kana are not in the default list",
       {.leading = true},
       Rep("か", 10) + "ゃく",
       {Rep("か", 10), "ゃく"},
       "WC"},
      {"hanging wins over the row-head rule",
       {.hang = true, .leading = true},
       Rep("あ", 10) + "、い",
       {Rep("あ", 10) + "、", "い"},
       "WC"},
      {"an English word is kept whole",
       {.word_break = true},
       "hello world wonderful",
       {"hello world ", "wonderful"},
       "WC"},
      {"without WordBreak the word is cut at W",
       {},
       "hello world wonderful",
       {"hello world wonderfu", "l"},
       "WC"},
      {"word break ends a row after a double-byte character",
       {.word_break = true},
       Rep("あ", 6) + "abcdefghijk",
       {Rep("あ", 6), "abcdefghijk"},
       "WC"},
      {"a long word is cut at W div 3",
       {.word_break = true},
       Rep("a", 50),
       {"aaaaaa", "aaaaaa", "aaaaaa", "aaaaaa", "aaaaaa", a20, ""},
       "WWWWWWC"},
      {"a long word at W 80 is cut into rows of 26 columns",
       {.wrap_byte = 80, .word_break = true},
       Rep("x", 200),
       {Rep("x", 26), Rep("x", 26), Rep("x", 26), Rep("x", 26), Rep("x", 26), Rep("x", 70)},
       "WWWWWC"},
      {"a tab at the fold is only as wide as the distance to it",
       {},
       a18 + "\tb",
       {a18 + "\t", "b"},
       "WC"},
      {"tab stops of a folded row count from its own start",
       {},
       a20 + "b\t" + Rep("c", 15),
       {a20, "b\t" + Rep("c", 12), "ccc"},
       "WWC"},
      {"a tab inside the line",
       {},
       "a\tb\tc\td",  // a, tab to 8, b, tab to 16, c, tab cut at the fold 20, d
       {"a\tb\tc\t", "d"},
       "WC"},
  };
  for (const auto& c : cases) {
    DocFixture f;
    f.doc.SetWordWrap(true);
    Apply(c.rules, f.doc.WrapOption());
    const std::string line = J(c.line);
    TEditorStringList out;
    f.doc.WrapText(line, out);
    EXPECT_EQ(RowsUtf8(out), c.rows) << c.name;
    EXPECT_EQ(Attrs(out), c.attrs) << c.name;
    EXPECT_EQ(f.doc.CountWrapRows(line), static_cast<std::int64_t>(c.rows.size())) << c.name;
  }
}

TEST(WordWrap, WrapTextCutsLinesAndFoldsEach) {
  DocFixture f;
  TEditorStringList out;
  f.doc.WrapText("", out);
  EXPECT_EQ(out.Count(), 1);
  EXPECT_EQ(Attrs(out), "C");

  const std::string text = Rep("a", 25) + "\r\n" + "b\r\r\n" + Rep("c", 20) + "\n";
  f.doc.WrapText(text, out);  // word wrap off: lines only
  EXPECT_EQ(RowsUtf8(out), (std::vector<std::string>{Rep("a", 25), "b", "", Rep("c", 20)}));
  EXPECT_EQ(f.doc.CountWrapRows(Rep("a", 500)), 1);

  f.doc.SetWordWrap(true);
  f.doc.WrapOption().SetWrapByte(20);
  f.doc.WrapText(text, out);
  EXPECT_EQ(RowsUtf8(out),
            (std::vector<std::string>{Rep("a", 20), "aaaaa", "b", "", Rep("c", 20), ""}));
  EXPECT_EQ(Attrs(out), "WCCCWC");
}

TEST(WordWrap, RowsNeverSplitACharacterAndKeepEveryByte) {
  // Random lines of single bytes, double-byte characters, tabs, lone lead bytes and
  // punctuation under random rules: rows join back to the line, no row starts on a trail
  // byte, and no row is wider than W + 2 columns (W + 3 when hanging takes a double-byte mark
  // at W + 2).
  std::mt19937 rng(7);
  const std::vector<std::string> pieces = {"a",     " ",     "\t",    J("あ"),   J("。"), J("、"),
                                           J("「"), J("ー"), "\x82",  ".",       "(",     "\xA1",
                                           J("漢"), "bc",    J("」"), "\x81\x40"};
  for (int iter = 0; iter < 400; ++iter) {
    DocFixture f;
    f.doc.SetWordWrap(true);
    Rules r{.wrap_byte = 20 + static_cast<int>(rng() % 30),
            .word_break = rng() % 2 == 0,
            .hang = rng() % 2 == 0,
            .leading = rng() % 2 == 0,
            .ret_mark = rng() % 2 == 0};
    Apply(r, f.doc.WrapOption());
    std::string line;
    const int n = static_cast<int>(rng() % 200);
    for (int i = 0; i < n; ++i)
      line += pieces[rng() % pieces.size()];
    TEditorStringList out;
    f.doc.WrapText(line, out);
    ASSERT_GT(out.Count(), 0);
    std::string joined;
    TCellView view;
    view.WordWrap = true;
    view.WrapByte = r.wrap_byte;
    view.TabSpaceCount = 2 + 2 * static_cast<int>(rng() % 4);
    std::string map;
    for (std::size_t from = 0; from < line.size(); from += 1 + rng() % 7) {
      FoldCellMap(view, std::string_view(line).substr(from), map);
      ASSERT_EQ(map, GetCellMap(view, std::string_view(line).substr(from)));
    }
    view.TabSpaceCount = 8;
    for (std::int64_t i = 0; i < out.Count(); ++i) {
      const std::string_view row = out.GetView(i);
      if (!row.empty()) {
        ASSERT_FALSE(IsDBCS2ndByte(line, static_cast<std::ptrdiff_t>(joined.size())))
            << "row " << i << " of iteration " << iter;
      }
      if (!row.empty()) {
        ASSERT_LE(TextWidth(view, row), r.wrap_byte + 3) << "iteration " << iter;
      }
      ASSERT_EQ(out.GetRowAttribute(i), i + 1 < out.Count() ? raWrapped : raCrlf);
      joined += row;
    }
    ASSERT_EQ(joined, line) << "iteration " << iter;
    ASSERT_EQ(f.doc.CountWrapRows(line), out.Count());
  }
}

TEST(WordWrap, CharListAnswersLikeContains) {
  const std::vector<std::string> lists = {TEditorWrapOption::kDefaultPunctuationStr,
                                          TEditorWrapOption::kDefaultLeadStr,
                                          TEditorWrapOption::kDefaultFollowStr,
                                          "",
                                          "ab\x82",
                                          "\x82\xA0"
                                          "a\x81"};
  for (const std::string& list : lists) {
    TCharList chars(list);
    for (int b = 0; b < 256; ++b) {
      const std::string one(1, static_cast<char>(b));
      ASSERT_EQ(chars.Has(one), Contains(one, list)) << b;
      for (int t = 0; t < 256; ++t) {
        const std::string two = one + static_cast<char>(t);
        ASSERT_EQ(chars.Has(two), Contains(two, list)) << b << " " << t;
      }
    }
    EXPECT_FALSE(chars.Has(""));
  }
}

TEST(WrapOption, DefaultsClampingAndNotification) {
  TEditorWrapOption o;
  EXPECT_EQ(o.WrapByte(), 80);
  EXPECT_FALSE(o.WordBreak() || o.FollowPunctuation() || o.Leading() || o.FollowRetMark());
  EXPECT_EQ(Cp932::DecodeToUtf8(o.PunctuationStr()), "、。，．,.｡､");
  EXPECT_EQ(Cp932::DecodeToUtf8(o.LeadStr()), "（［｛「『([{｢");
  EXPECT_EQ(Cp932::DecodeToUtf8(o.FollowStr()),
            "、。，．・？！゛゜ヽヾゝゞ々ー）］｝」』!),.:;?]}｡｣､･ｰﾞﾟ");

  int fired = 0;
  o.OnChange = [&](TEditorWrapOption&) { ++fired; };
  o.SetWrapByte(10);
  EXPECT_EQ(o.WrapByte(), 20);
  o.SetWrapByte(300);
  EXPECT_EQ(o.WrapByte(), 250);
  EXPECT_EQ(fired, 2);
  o.SetWrapByte(999);  // clamps to the value it has: no change
  o.SetLeading(false);
  EXPECT_EQ(fired, 2);

  TEditorWrapOption other;
  other.SetWrapByte(120);
  other.SetWordBreak(true);
  other.SetFollowPunctuation(true);
  other.SetPunctuationStr("x");
  other.SetLeading(true);
  other.SetLeadStr("y");
  other.SetFollowStr("z");
  other.SetFollowRetMark(true);
  o.Assign(other);
  EXPECT_EQ(fired, 3);
  EXPECT_EQ(o.WrapByte(), 120);
  EXPECT_TRUE(o.WordBreak() && o.FollowPunctuation() && o.Leading() && o.FollowRetMark());
  EXPECT_EQ(o.PunctuationStr() + o.LeadStr() + o.FollowStr(), "xyz");

  o.BeginUpdate();
  o.SetWrapByte(40);
  o.SetWordBreak(false);
  EXPECT_EQ(fired, 3);
  o.EndUpdate();
  EXPECT_EQ(fired, 4);
}

TEST(AttributeArray, CursorCountsColumnsAndBytes) {
  const std::string text = "a\t" + J("あ");  // T 4: "1" "2" "33" "45"
  TCellView view;
  view.TabSpaceCount = 4;
  const std::string map = GetCellMap(view, text);
  ASSERT_EQ(map, "123345");
  TEditorAttributeArray c;
  c.Reset(text, map);
  EXPECT_EQ(c.Pos(), 1);
  EXPECT_EQ(c.Byte(), 1);
  EXPECT_EQ(c.PeekNext(), "\t");
  c.MoveTo(4);  // last fill column of the tab
  EXPECT_EQ(c.Byte(), 2);
  EXPECT_EQ(c.CurrentChar(), "\t");
  EXPECT_EQ(c.PeekNext(), J("あ"));
  c.Next();
  EXPECT_EQ(c.Code(), '4');
  EXPECT_EQ(c.Byte(), 3);
  EXPECT_EQ(c.CurrentChar(), J("あ"));
  c.Next();
  EXPECT_EQ(c.CurrentChar(), J("あ"));
  c.Next();
  EXPECT_EQ(c.Code(), '0');
  EXPECT_EQ(c.CurrentChar(), "");
  c.Next();  // stays on the end mark
  EXPECT_EQ(c.Pos(), 7);
  c.MoveTo(2);
  EXPECT_EQ(c.Byte(), 2);
  c.MoveTo(-5);
  EXPECT_EQ(c.Pos(), 1);
  EXPECT_EQ(c.Byte(), 1);
  EXPECT_EQ(c.Length(), 6);
}

// ---- the document ----

// A text with long and short lines, tabs, empty lines and no break after the last line.
std::string SampleText() {
  return J(Rep("あいうえお", 9) + "。「かきくけこ」\r\n") + "short\r\n\r\n" +
         J("tab\tand " + Rep("word ", 12) + "\r\n") + Rep("x", 40) + "\r\n" + J(Rep("漢字ー", 7)) +
         "\r\n" + "last";
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> l;
  SplitLines(text, l);
  return l;
}

// Row index of each line's first row.
std::vector<std::int64_t> LineStarts(const TEditorScreenStrings& d) {
  std::vector<std::int64_t> s;
  for (std::int64_t i = 0; i < d.Count(); ++i) {
    if (i == 0 || d.GetRowAttribute(i - 1) != raWrapped) s.push_back(i);
  }
  return s;
}

TEST(WordWrapDocument, SwitchingWrapKeepsTextMarksAndEmptiesUndo) {
  DocFixture f;
  const std::string text = SampleText();
  f.doc.ReplaceRows(0, 0, text);
  const std::int64_t lines = f.doc.Count();
  ASSERT_EQ(lines, 7);
  f.doc.SetRowMarks(0, 1 << 0);
  f.doc.SetRowMarks(3, 1 << 3);
  f.doc.SetRowMarks(6, 1 << 6);
  f.doc.IncludeMarks(1 | 8 | 64);
  const std::string attrs = f.Attrs();
  ASSERT_TRUE(f.doc.UndoObj().CanUndo());
  f.view.row = 6;
  f.view.col = 3;
  f.view.changes.clear();

  f.doc.WrapOption().SetWrapByte(20);  // wrap is off: nothing refolds
  EXPECT_EQ(f.doc.Count(), lines);
  EXPECT_TRUE(f.doc.UndoObj().CanUndo());

  f.doc.SetWordWrap(true);
  EXPECT_FALSE(f.doc.UndoObj().CanUndo());
  EXPECT_EQ(f.Text(), text);
  EXPECT_GT(f.doc.Count(), lines);
  EXPECT_EQ(f.doc.GetRowAttribute(f.doc.Count() - 1), raEof);
  const auto starts = LineStarts(f.doc);
  ASSERT_EQ(starts.size(), static_cast<std::size_t>(lines));
  for (std::int64_t i = 0; i < f.doc.Count(); ++i) {
    const std::uint16_t want = i == starts[0] ? 1 : i == starts[3] ? 8 : i == starts[6] ? 64 : 0;
    EXPECT_EQ(f.doc.GetRowMarks(i), want) << "row " << i;
  }
  EXPECT_EQ(f.view.col, 0);
  EXPECT_TRUE(f.view.changes.empty());  // views are refreshed, not notified row by row
  EXPECT_GT(f.doc.ParsedRows(), 0);

  // The folded rows are the rows the same text gets when it is typed with wrap on.
  DocFixture g;
  g.doc.SetWordWrap(true);
  g.doc.WrapOption().SetWrapByte(20);
  g.doc.ReplaceRows(0, 0, text);
  EXPECT_EQ(f.Rows(), g.Rows());
  EXPECT_EQ(f.Attrs(), g.Attrs());

  f.doc.ReplaceRows(0, 1, "z");  // an edit to undo; the views hear of it again
  EXPECT_EQ(f.view.changes.size(), 1u);
  f.doc.Undo();
  ASSERT_TRUE(f.doc.UndoObj().CanRedo());
  f.doc.SetWordWrap(false);
  EXPECT_FALSE(f.doc.UndoObj().CanUndo() || f.doc.UndoObj().CanRedo());
  EXPECT_EQ(f.Rows(), Lines(text));
  EXPECT_EQ(f.Attrs(), attrs);
  EXPECT_EQ(f.doc.GetRowMarks(0), 1);
  EXPECT_EQ(f.doc.GetRowMarks(3), 8);
  EXPECT_EQ(f.doc.GetRowMarks(6), 64);
  EXPECT_EQ(f.doc.GetMarkedSet(), 1 | 8 | 64);
}

TEST(WordWrapDocument, MarksOfRowsThatDisappearGoToTheLinesLastRow) {
  DocFixture f;
  f.doc.SetWordWrap(true);
  f.doc.WrapOption().SetWrapByte(20);
  f.doc.ReplaceRows(0, 0, Rep("a", 50) + "\r\nb");
  ASSERT_EQ(f.Attrs(), "WWCE");
  f.doc.SetRowMarks(1, 2);
  f.doc.SetRowMarks(2, 4);
  f.doc.IncludeMarks(6);

  f.doc.WrapOption().SetWrapByte(40);  // three rows become two
  ASSERT_EQ(f.Attrs(), "WCE");
  EXPECT_EQ(f.doc.GetRowMarks(0), 0);
  EXPECT_EQ(f.doc.GetRowMarks(1), 2 | 4);

  f.doc.WrapOption().SetWrapByte(20);  // and back to three: no row to give the marks back
  ASSERT_EQ(f.Attrs(), "WWCE");
  EXPECT_EQ(f.doc.GetRowMarks(1), 2 | 4);

  f.doc.SetWordWrap(false);
  EXPECT_EQ(f.doc.GetRowMarks(0), 2 | 4);
  EXPECT_EQ(f.doc.GetMarkedSet(), 6);
}

// Every rule change refolds the document into the rows a document built with the new rules
// has, with fresh colouring state.
TEST(WordWrapDocument, EveryRuleChangeRefolds) {
  // One line per rule that changes its folding at W 20, inside a comment that spans rows.
  const std::string text = J("/*" + Rep("あ", 9) + "。い\r\n" +             // FollowPunctuation
                             "hello world wonderful\r\n" +                  // WordBreak
                             Rep("あ", 10) + "ーい\r\n" +                   // PunctuationStr ー
                             Rep("a", 18) + "「" + Rep("い", 5) + "\r\n" +  // Leading
                             Rep("a", 18) + "く" + Rep("い", 5) + "\r\n" +  // LeadStr く
                             Rep("あ", 10) + "けい */\r\n" +                // FollowStr け
                             Rep("a", 20) + "\r\nend");                     // FollowRetMark
  const std::vector<std::pair<const char*, std::function<void(TEditorWrapOption&)>>> changes = {
      {"WrapByte", [](TEditorWrapOption& o) { o.SetWrapByte(24); }},
      {"WordBreak", [](TEditorWrapOption& o) { o.SetWordBreak(true); }},
      {"FollowPunctuation", [](TEditorWrapOption& o) { o.SetFollowPunctuation(true); }},
      {"PunctuationStr",
       [](TEditorWrapOption& o) {
         o.SetFollowPunctuation(true);
         o.SetPunctuationStr(J("ー"));
       }},
      {"Leading", [](TEditorWrapOption& o) { o.SetLeading(true); }},
      {"LeadStr",
       [](TEditorWrapOption& o) {
         o.SetLeading(true);
         o.SetLeadStr(J("く"));
       }},
      {"FollowStr",
       [](TEditorWrapOption& o) {
         o.SetLeading(true);
         o.SetFollowStr(J("け"));
       }},
      {"FollowRetMark", [](TEditorWrapOption& o) { o.SetFollowRetMark(true); }},
  };
  for (const auto& [name, change] : changes) {
    DocFixture f;
    f.doc.SetWordWrap(true);
    f.doc.WrapOption().SetWrapByte(20);
    f.doc.ReplaceRows(0, 0, text);
    const auto before = f.Rows();
    change(f.doc.WrapOption());
    EXPECT_NE(f.Rows(), before) << name << ": the sample does not show the rule";
    EXPECT_FALSE(f.doc.UndoObj().CanUndo()) << name;

    DocFixture g;
    g.doc.SetWordWrap(true);
    g.doc.WrapOption().SetWrapByte(20);
    change(g.doc.WrapOption());
    g.doc.ReplaceRows(0, 0, text);
    EXPECT_EQ(f.Rows(), g.Rows()) << name;
    EXPECT_EQ(f.Attrs(), g.Attrs()) << name;
    EXPECT_EQ(f.Text(), text) << name;
    // Colouring state is that of a fresh parse: the comment spans the first rows.
    ASSERT_GT(f.doc.ParsedRows(), 0) << name;
    for (std::int64_t i = 0; i < f.doc.ParsedRows(); ++i) {
      ASSERT_TRUE(g.doc.IsRowParsed(i)) << name;
      EXPECT_EQ(f.doc.GetBracketIndex(i), g.doc.GetBracketIndex(i)) << name << " row " << i;
    }
    EXPECT_EQ(f.doc.GetBracketIndex(1), 0) << name;
  }
}

TEST(WordWrapDocument, EditsRefoldTheTouchedLine) {
  DocFixture f;
  f.doc.SetWordWrap(true);
  f.doc.WrapOption().SetWrapByte(20);
  f.doc.WrapOption().SetWordBreak(true);
  f.doc.ReplaceRows(0, 0, "aaaaaaaaaa bbbbbbbbbbbb\r\nnext");
  ASSERT_EQ(f.Rows(), (std::vector<std::string>{"aaaaaaaaaa ", "bbbbbbbbbbbb", "next"}));
  ASSERT_EQ(f.Attrs(), "WCE");

  // Deleting inside the second row lets the shorter word flow back into the first row.
  f.view.changes.clear();
  f.doc.ReplaceRows(1, 1, "bbbbbbbb\r\n");
  EXPECT_EQ(f.Rows(), (std::vector<std::string>{"aaaaaaaaaa bbbbbbbb", "next"}));
  EXPECT_EQ(f.Attrs(), "CE");
  ASSERT_EQ(f.view.changes.size(), 1u);
  EXPECT_EQ(f.view.changes[0].StartRow, 0);
  EXPECT_EQ(f.view.changes[0].OldRowCount, 3);  // the following line is refolded too
  EXPECT_EQ(f.view.changes[0].NewRowCount, 2);

  // Typing makes it fold again; a pasted long word is cut at W div 3.
  f.doc.ReplaceRows(0, 1, "aaaaaaaaaa bbbbbbbbxyz\r\n");
  EXPECT_EQ(f.Rows(), (std::vector<std::string>{"aaaaaaaaaa ", "bbbbbbbbxyz", "next"}));
  f.doc.ReplaceRows(2, 1, Rep("c", 45));
  EXPECT_EQ(f.Rows(), (std::vector<std::string>{"aaaaaaaaaa ", "bbbbbbbbxyz", "cccccc", "cccccc",
                                                "cccccc", "cccccc", "cccccc", Rep("c", 15)}));
  EXPECT_EQ(f.Attrs(), "WCWWWWWE");

  // Undo puts back exactly the rows there were.
  f.doc.Undo();
  EXPECT_EQ(f.Rows(), (std::vector<std::string>{"aaaaaaaaaa ", "bbbbbbbbxyz", "next"}));
  f.doc.Undo();
  f.doc.Undo();
  EXPECT_EQ(f.Rows(), (std::vector<std::string>{"aaaaaaaaaa ", "bbbbbbbbbbbb", "next"}));
  EXPECT_EQ(f.Attrs(), "WCE");
}

class LoadingView : public testing::FakeView {
 public:
  bool Loading() const override { return loading; }
  bool loading = true;
};

TEST(WordWrapDocument, WhileTheOwnerLoadsSettingsAreOnlyStored) {
  TEditorScreenStrings doc;
  LoadingView view;
  view.doc = &doc;
  doc.AddEditor(&view);
  view.loading = false;
  doc.ReplaceRows(0, 0, Rep("a", 50));
  view.loading = true;
  doc.SetWordWrap(true);
  EXPECT_TRUE(doc.WordWrap());
  EXPECT_EQ(doc.Count(), 1);
  doc.WrapOption().SetWrapByte(20);
  doc.WrapAll();
  EXPECT_EQ(doc.Count(), 1);
  EXPECT_TRUE(doc.UndoObj().CanUndo());
  ASSERT_GT(doc.ParsedRows(), 0);
  view.loading = false;
  doc.WrapAll();
  EXPECT_EQ(doc.Count(), 3);
  EXPECT_EQ(doc.GetRowAttribute(2), raEof);
  EXPECT_EQ(doc.ParsedRows(), 0);  // every row is new: its colouring state is unknown
  doc.RemoveEditor(&view);
}

class TabFourView : public testing::FakeView {
 public:
  TCellView CellView() const override {
    TCellView v;
    v.TabSpaceCount = 4;
    return v;
  }
};

TEST(WordWrapDocument, TabStopsComeFromTheOwnerView) {
  TEditorScreenStrings doc;
  TabFourView view;
  view.doc = &doc;
  doc.AddEditor(&view);
  doc.SetWordWrap(true);
  doc.WrapOption().SetWrapByte(20);
  doc.ReplaceRows(0, 0, "a\t" + Rep("b", 18));
  ASSERT_EQ(doc.Count(), 2);
  EXPECT_EQ(doc.GetView(0), "a\t" + Rep("b", 16));  // the tab is 3 columns wide, not 7
  EXPECT_EQ(doc.GetView(1), "bb");
  doc.RemoveEditor(&view);
}

}  // namespace
}  // namespace poro

namespace poro {
namespace {

bool EndsWithBreak(std::string_view t) {
  return !t.empty() && (t.back() == '\r' || t.back() == '\n');
}

// Rows and attributes of a fresh fold of a whole text whose last line has a line break or not
// (`unterminated`; such a last line after a final line break is an empty row of its own).
std::pair<std::vector<std::string>, std::string> FreshFold(TEditorScreenStrings& doc,
                                                           const std::string& text,
                                                           bool unterminated) {
  std::vector<std::string> rows;
  std::string attrs;
  if (!text.empty()) {
    TEditorStringList fresh;
    doc.WrapText(text, fresh);
    for (std::int64_t i = 0; i < fresh.Count(); ++i) {
      rows.emplace_back(fresh.GetView(i));
      attrs += "CWEI"[fresh.GetRowAttribute(i)];
    }
  }
  if (unterminated) {
    if (text.empty() || EndsWithBreak(text)) {
      rows.emplace_back();
      attrs += 'E';
    } else {
      attrs.back() = 'E';
    }
  }
  return {rows, attrs};
}

// The same for the document's own text and ending.
std::pair<std::vector<std::string>, std::string> FreshFold(DocFixture& f) {
  const std::int64_t n = f.doc.Count();
  return FreshFold(f.doc, f.Text(), n > 0 && f.doc.GetRowAttribute(n - 1) == raEof);
}

// Edits whose refolding reaches further back than the row before the edit, and an edit over
// the empty last row of a full-width line: the rows stay those of a fresh fold, and undoing
// and redoing gives back the bytes.
TEST(WordWrapDocument, UndoAndRedoAfterRefoldsGiveBackTheBytes) {
  struct Step {
    std::int64_t row, rows;
    std::string text;
  };
  struct Case {
    const char* name;
    bool word_break;
    std::string text;
    std::vector<Step> steps;
    std::string after;  // the text after the steps
    std::string after_attrs;
  };
  const std::vector<Case> cases = {
      {"deleted text does not come back inside another line",
       true,
       Rep("a", 33) + "\r\nbbbb\r\n" + Rep("c", 12) + "\r\n",
       {{3, 1, ""}, {0, 3, ""}},
       "",
       ""},
      {"a word cut at a third of the width",
       true,
       Rep("a", 50),
       {{5, 2, ""}, {0, 5, ""}},  // five rows of six and one of twenty: the second is out of range
       Rep("a", 30),
       "WWE"},
      {"a line break typed over the empty last row of a full line",
       false,
       Rep("a", 40),
       {{1, 1, "b\n"}},
       Rep("a", 20) + "b\r\n",
       "WCE"},  // the empty last row stays: the text's last line has no line break
  };
  for (const auto& c : cases) {
    DocFixture f;
    f.doc.ReplaceRows(0, 0, c.text);
    Apply({.wrap_byte = 20, .word_break = c.word_break}, f.doc.WrapOption());
    f.doc.SetWordWrap(true);
    for (const Step& s : c.steps) {
      f.doc.ReplaceRows(s.row, s.rows, s.text);
      const auto [rows, attrs] = FreshFold(f);
      ASSERT_EQ(f.Rows(), rows) << c.name;
      ASSERT_EQ(f.Attrs(), attrs) << c.name;
    }
    EXPECT_EQ(f.Text(), c.after) << c.name;
    EXPECT_EQ(f.Attrs(), c.after_attrs) << c.name;
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      f.doc.Undo();
      const auto [rows, attrs] = FreshFold(f);
      ASSERT_EQ(f.Rows(), rows) << c.name << " undo " << i;
      ASSERT_EQ(f.Attrs(), attrs) << c.name << " undo " << i;
    }
    EXPECT_EQ(f.Text(), c.text) << c.name;
    while (f.doc.UndoObj().CanRedo()) {
      f.doc.Redo();
      const auto [rows, attrs] = FreshFold(f);
      ASSERT_EQ(f.Rows(), rows) << c.name << " redo";
      ASSERT_EQ(f.Attrs(), attrs) << c.name << " redo";
    }
    EXPECT_EQ(f.Text(), c.after) << c.name;
  }
}

}  // namespace
}  // namespace poro

namespace poro {
namespace {

std::string NormalizeBreaks(std::string_view t) {
  std::string out;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i] == '\r' || t[i] == '\n') {
      out += "\r\n";
      if (t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n') ++i;
    } else {
      out += t[i];
    }
  }
  return out;
}

// The document against a plain string: ReplaceRows(row, rows, text) puts the text with its
// breaks as CR LF in place of the bytes of those rows, where the rows are those of a fresh fold
// of the string. Every wrap rule combination, fold widths across the whole range, multi-line
// texts, edits at the end, on the last row and on the empty last row of a full-width line.
// After every step the rows are a fresh fold of the whole text; undoing every step and redoing
// every step give back the texts byte for byte.
TEST(WordWrapDocument, RandomEditsKeepTheFoldOfTheWholeText) {
  std::mt19937 rng(11);
  auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
  for (int combo = 0; combo < 16; ++combo) {
    for (int round = 0; round < 4; ++round) {
      const int w = round == 0 ? 20 : round == 1 ? 250 : 20 + static_cast<int>(pick(231));
      const std::vector<std::string> pieces = {"a",
                                               "bc ",
                                               " ",
                                               J("あ"),
                                               J("。"),
                                               J("、"),
                                               J("「"),
                                               J("」"),
                                               J("ー"),
                                               "\t",
                                               "\r\n",
                                               "\n",
                                               "\r",
                                               "\x82",
                                               ".",
                                               "/*",
                                               "*/",
                                               Rep("x", w - 1),
                                               Rep("x", w),
                                               Rep("y", w / 3 + 1),
                                               Rep(J("あ"), w / 2),
                                               J("漢字かな混じり文"),
                                               "word " + Rep("z", w - 6) + "\r\n"};
      auto random_text = [&](int max_pieces) {
        std::string t;
        for (int k = static_cast<int>(pick(static_cast<std::size_t>(max_pieces) + 1)); k > 0; --k)
          t += pieces[pick(pieces.size())];
        return t;
      };
      DocFixture f;
      Rules rules{.wrap_byte = w,
                  .word_break = (combo & 1) != 0,
                  .hang = (combo & 2) != 0,
                  .leading = (combo & 4) != 0,
                  .ret_mark = (combo & 8) != 0};
      std::string model = random_text(10);
      f.doc.ReplaceRows(0, 0, model);
      model = NormalizeBreaks(model);
      // Whether the last line has no line break: the text decides when an edit reaches the
      // last row; otherwise the end stays as it was.
      bool unterminated = !model.empty() && !EndsWithBreak(model);
      Apply(rules, f.doc.WrapOption());
      f.doc.SetWordWrap(true);
      const std::string where = "combo " + std::to_string(combo) + " W " + std::to_string(w);
      ASSERT_EQ(f.Text(), model) << where;

      // The text and ending before each recorded step, and now.
      std::vector<std::pair<std::string, bool>> texts{{model, unterminated}};
      auto [rows_now, attrs_now] = FreshFold(f.doc, model, unterminated);
      for (int step = 0; step < 60; ++step) {
        const std::string at = where + " step " + std::to_string(step);
        // The rows of a fresh fold of the model give the byte offset of every row.
        const auto n = static_cast<std::int64_t>(rows_now.size());
        std::vector<std::size_t> offset{0};
        for (std::int64_t i = 0; i < n; ++i) {
          offset.push_back(offset.back() + rows_now[static_cast<std::size_t>(i)].size() +
                           (attrs_now[static_cast<std::size_t>(i)] == 'C' ? 2 : 0));
        }
        std::int64_t row;
        switch (pick(6)) {
          case 0:
            row = n;  // at the end
            break;
          case 1:
            row = std::max<std::int64_t>(0, n - 1);  // the last row, often an empty one
            break;
          default:
            row = static_cast<std::int64_t>(pick(static_cast<std::size_t>(n) + 1));
        }
        const std::int64_t rows =
            row == n ? 0
                     : static_cast<std::int64_t>(
                           pick(static_cast<std::size_t>(std::min<std::int64_t>(4, n - row) + 1)));
        const std::string text = random_text(6);
        f.view.col = static_cast<std::int64_t>(pick(2));
        f.doc.ReplaceRows(row, rows, text);
        if (!(rows == 0 && text.empty())) {
          model = model.substr(0, offset[static_cast<std::size_t>(row)]) + NormalizeBreaks(text) +
                  model.substr(offset[static_cast<std::size_t>(row + rows)]);
          if (row + rows >= n) unterminated = !model.empty() && !EndsWithBreak(model);
          texts.emplace_back(model, unterminated);
        }
        ASSERT_EQ(f.Text(), model) << at;
        std::tie(rows_now, attrs_now) = FreshFold(f.doc, model, unterminated);
        ASSERT_EQ(f.Rows(), rows_now) << at;
        ASSERT_EQ(f.Attrs(), attrs_now) << at;
      }
      ASSERT_EQ(f.doc.UndoObj().UndoList().size(), texts.size() - 1) << where;
      for (std::size_t i = texts.size() - 1; i > 0; --i) {
        f.doc.Undo();
        ASSERT_EQ(f.Text(), texts[i - 1].first) << where << " undo " << i;
        const auto [rows, attrs] = FreshFold(f.doc, texts[i - 1].first, texts[i - 1].second);
        ASSERT_EQ(f.Rows(), rows) << where << " undo " << i;
        ASSERT_EQ(f.Attrs(), attrs) << where << " undo " << i;
      }
      ASSERT_FALSE(f.doc.UndoObj().CanUndo()) << where;
      for (std::size_t i = 1; i < texts.size(); ++i) {
        f.doc.Redo();
        ASSERT_EQ(f.Text(), texts[i].first) << where << " redo " << i;
        const auto [rows, attrs] = FreshFold(f.doc, texts[i].first, texts[i].second);
        ASSERT_EQ(f.Rows(), rows) << where << " redo " << i;
        ASSERT_EQ(f.Attrs(), attrs) << where << " redo " << i;
      }
      ASSERT_FALSE(f.doc.UndoObj().CanRedo()) << where;
    }
  }
}

TEST(WordWrapDocument, RefoldingEditedTextGivesAFreshFold) {
  // Edits leave rows spread over many storage pieces; switching wrap and changing the rules
  // then refolds in place. Every refold must give the rows of a fresh fold and the same bytes.
  std::mt19937 rng(23);
  auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
  const std::vector<std::string> pieces = {"a",
                                           "bc ",
                                           J("あ"),
                                           J("。"),
                                           J("「"),
                                           "\t",
                                           "\r\n",
                                           "\n",
                                           "\x82",
                                           ".",
                                           Rep("x", 30),
                                           Rep(J("漢"), 25),
                                           "word " + Rep("z", 40) + "\r\n"};
  auto random_text = [&](int max_pieces) {
    std::string t;
    for (int k = static_cast<int>(pick(static_cast<std::size_t>(max_pieces) + 1)); k > 0; --k)
      t += pieces[pick(pieces.size())];
    return t;
  };
  for (int round = 0; round < 40; ++round) {
    DocFixture f;
    f.doc.ReplaceRows(0, 0, random_text(40));
    for (int step = 0; step < 40; ++step) {
      const std::string at = "round " + std::to_string(round) + " step " + std::to_string(step);
      const std::int64_t n = f.doc.Count();
      const std::string before = f.Text();
      switch (pick(4)) {
        case 0:
          f.doc.SetWordWrap(!f.doc.WordWrap());
          break;
        case 1: {
          Rules r{.wrap_byte = 20 + static_cast<int>(pick(60)),
                  .word_break = pick(2) == 0,
                  .hang = pick(2) == 0,
                  .leading = pick(2) == 0,
                  .ret_mark = pick(2) == 0};
          Apply(r, f.doc.WrapOption());
          break;
        }
        default: {
          const auto row = static_cast<std::int64_t>(pick(static_cast<std::size_t>(n) + 1));
          const std::int64_t rows =
              row == n ? 0
                       : static_cast<std::int64_t>(pick(
                             static_cast<std::size_t>(std::min<std::int64_t>(3, n - row) + 1)));
          f.doc.ReplaceRows(row, rows, random_text(6));
          continue;
        }
      }
      ASSERT_EQ(f.Text(), before) << at;
      const auto [rows, attrs] = FreshFold(f);
      ASSERT_EQ(f.Rows(), rows) << at;
      ASSERT_EQ(f.Attrs(), attrs) << at;
    }
  }
}

}  // namespace
}  // namespace poro
