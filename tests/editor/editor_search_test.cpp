// Search and replace on the editor: hits forwards and backwards over tables of documents and
// options (wrapped rows, the very start and end, overlapping candidates), the hit styles, and
// Replace All as one undo step that gives back the exact bytes.
#include <gtest/gtest.h>

#include "editor/editor.h"
#include "editor_test_util.h"

namespace poro {
namespace {

using testing::FakeHost;

struct Ed {
  explicit Ed(std::string_view text, bool wrap = false, int wrap_byte = 20) {
    e.SetHost(&host);
    e.WrapOption().SetWrapByte(wrap_byte);
    e.SetWordWrap(wrap);
    e.WmSetText(text);
    e.EmEmptyUndoBuffer();
    e.SetRowCol(0, 0);
  }
  // The hit as the offset of its first byte from the top and its length.
  std::pair<std::int64_t, std::int64_t> Hit() const { return {e.SelStart(), e.HitLength()}; }
  FakeHost host;
  TEditor e;
};

const TSearchOptions kDown = soDown;

TEST(EditorSearch, FindsForwardsAndBackwardsAcrossRows) {
  struct Case {
    const char* what;
    std::string text;
    bool wrap;
    std::string pattern;
    TSearchOptions options;
    std::vector<std::int64_t> hits;  // successive hits' offsets from the top
  } cases[] = {
      {"steps through hits", "ab ab\r\nab", false, "ab", kDown, {0, 3, 7}},
      {"at the very start and end", "xyz", false, "x", kDown, {0}},
      {"the last byte", "xyz", false, "z", kDown, {2}},
      {"overlapping candidates", "aaaa", false, "aa", kDown, {0, 2}},
      {"across a line break only when in the pattern", "ab\r\ncd", false, "b\r\nc", kDown, {1}},
      {"not across a line break", "ab\r\ncd", false, "bc", kDown, {}},
      {"line breaks skipped", "ab\r\ncd", false, "bc", kDown | soIncludeCRLF, {1}},
      // 30 x then "needle": the word is folded over rows 20 bytes wide.
      {"across folded rows",
       std::string(18, 'x') + "needle" + std::string(30, 'y'),
       true,
       "needle",
       kDown,
       {18}},
      {"case folded by default", "Abc abc ABC", false, "abc", kDown, {0, 4, 8}},
      {"match case", "Abc abc ABC", false, "abc", kDown | soMatchCase, {4}},
      {"whole word next to Japanese text",
       "\x89\xEF\x88\xF5ID concat cat",
       false,
       "ID",
       kDown | soWholeWord,
       {4}},
      {"whole word: never inside a word", "concat cat", false, "cat", kDown | soWholeWord, {7}},
  };
  for (const Case& c : cases) {
    Ed d(c.text, c.wrap);
    std::vector<std::int64_t> got;
    while (d.e.Search(c.pattern, c.options) && got.size() < 10)
      got.push_back(d.Hit().first);
    EXPECT_EQ(got, c.hits) << c.what;
  }
}

TEST(EditorSearch, BackwardsFromTheEndFindsTheLastHit) {
  Ed d("ab ab\r\nab\r\n");
  d.e.SetRow(d.e.RowCount());  // the row after the last
  ASSERT_TRUE(d.e.Search("ab", TSearchOptions()));
  EXPECT_EQ(d.Hit(), (std::pair<std::int64_t, std::int64_t>{7, 2}));
  ASSERT_TRUE(d.e.Search("ab", TSearchOptions()));
  EXPECT_EQ(d.Hit().first, 3);
  ASSERT_TRUE(d.e.Search("ab", TSearchOptions()));
  EXPECT_EQ(d.Hit().first, 0);
  EXPECT_FALSE(d.e.Search("ab", TSearchOptions()));
  // Forwards from there again.
  ASSERT_TRUE(d.e.Search("ab", kDown));
  EXPECT_EQ(d.Hit().first, 3);
}

TEST(EditorSearch, HitStyles) {
  for (TEditorHitStyle style : {hsSelect, hsDraw, hsCaret}) {
    Ed d("one two two");
    d.e.SetHitStyle(style);
    ASSERT_TRUE(d.e.Search("two", kDown));
    EXPECT_EQ(d.e.HitLength(), 3);
    EXPECT_EQ(d.e.SelStart(), 4);
    EXPECT_TRUE(d.e.SelectionIsHit("two", kDown));
    EXPECT_EQ(d.e.Selection().State,
              style == hsSelect ? TSelectState::Selected : TSelectState::Hit);
    if (style == hsCaret) {
      // The caret stands on the hit and is three characters wide.
      EXPECT_EQ(d.e.Col(), 4);
      EXPECT_EQ(d.host.CaretW, 3 * (d.e.CharWidth() - d.e.Margin().Character()));
    } else {
      EXPECT_EQ(d.e.Col(), 7);
    }
    // The next search passes over the hit shown.
    ASSERT_TRUE(d.e.Search("two", kDown));
    EXPECT_EQ(d.e.SelStart(), 8);
    d.e.ClearSelection();
    EXPECT_EQ(d.e.HitLength(), 0);
  }
}

TEST(EditorSearch, EmptyDocumentOrPatternFindsNothing) {
  Ed d("");
  EXPECT_FALSE(d.e.Search("a", kDown));
  Ed e("abc");
  EXPECT_FALSE(e.e.Search("", kDown));
}

TEST(EditorReplaceAll, ReplacesEveryHitAsOneUndoStep) {
  struct Case {
    const char* what;
    std::string text;
    bool wrap;
    std::string pattern, replacement;
    TSearchOptions options;
    std::int64_t count;
    std::string want;
  } cases[] = {
      {"folded case, as Find", "aAa", false, "a", "b", {}, 3, "bbb"},
      {"match case", "aAa", false, "a", "b", soMatchCase, 2, "bAb"},
      {"over lines and at both ends",
       "ab\r\nxab\r\nab",
       false,
       "ab",
       "[]",
       {},
       3,
       "[]\r\nx[]\r\n[]"},
      {"growing and shrinking", "aaaa", false, "aa", "b", {}, 2, "bb"},
      {"nothing found", "abc", false, "z", "y", {}, 0, "abc"},
      {"empty replacement", "a-b-c\r\n", false, "-", "", {}, 2, "abc\r\n"},
      {"across folded rows",
       std::string(18, 'x') + "needle" + std::string(30, 'y'),
       true,
       "needle",
       "N",
       {},
       1,
       std::string(18, 'x') + "N" + std::string(30, 'y')},
      {"double-byte text", "\x83\x41\x83\x41x\x83\x41", false, "\x83\x41", "A", {}, 3, "AAxA"},
      {"a trail byte is no hit",
       "\x83\x41"
       "A",
       false, "A", "b", soMatchCase, 1,
       "\x83\x41"
       "b"},
      {"whole words", "cat concat cat", false, "cat", "dog", soWholeWord, 2, "dog concat dog"},
  };
  for (const Case& c : cases) {
    Ed d(c.text, c.wrap);
    // Wherever the caret and selection were.
    d.e.SetRowCol(d.e.RowCount() - 1, 1);
    const std::string before = d.e.WmGetText();
    EXPECT_EQ(d.e.ReplaceAll(c.pattern, c.replacement, c.options), c.count) << c.what;
    EXPECT_EQ(d.e.WmGetText(), c.want) << c.what;
    if (c.count == 0) continue;
    d.e.Undo();
    EXPECT_EQ(d.e.WmGetText(), before) << c.what;
    EXPECT_FALSE(d.e.CanUndo()) << c.what;
    d.e.Redo();
    EXPECT_EQ(d.e.WmGetText(), c.want) << c.what;
  }
}

TEST(EditorReplaceAll, ManyHitsUndoInOneStep) {
  std::string text;
  for (int i = 0; i < 2000; ++i)
    text += "foo bar\r\n";
  Ed d(text);
  d.e.KeyPress('z');  // an earlier edit stays its own step
  const std::string before = d.e.WmGetText();
  EXPECT_EQ(d.e.ReplaceAll("bar", "\x83\x6F\x81\x5B", {}), 2000);
  d.e.Undo();
  EXPECT_EQ(d.e.WmGetText(), before);
  d.e.Undo();
  EXPECT_EQ(d.e.WmGetText(), text);
}

// Search reads the text a piece of whole lines at a time. With pieces of one line (the smallest
// size) every line edge is a piece edge: the hits forwards and backwards must be those
// SearchBuffer finds over the whole text, the rows joined with CR LF.
TEST(EditorSearch, PiecesFindWhatTheWholeTextFinds) {
  const std::string long_line = std::string(150, 'x') + "\x83\x4B" + std::string(150, 'y');
  struct Case {
    const char* what;
    std::string text;  // as loaded
    bool wrap;
    std::string pattern;
    TSearchOptions options;
    std::string joined;  // the text as the search sees it, when it differs from `text`
    bool edit = false;   // row 1 stored anew, so the rows no longer lie in one block
  } cases[] = {
      {"a hit across a line break", "ab\r\ncd\r\nab\r\ncd", false, "b\r\nc", {}, {}},
      {"a hit over several lines",
       "q\r\na\r\nb\r\nc\r\nd\r\na\r\nb\r\nc",
       false,
       "a\r\nb\r\nc",
       {},
       {}},
      {"a hit that starts a line and one that ends it",
       "cat\r\nxcat\r\ncatx\r\ncat",
       false,
       "cat",
       soWholeWord,
       {}},
      {"whole words at the edges",
       "concat\r\ncat\r\ncat\r\ncats\r\ncat",
       false,
       "cat\r\ncat",
       soWholeWord,
       {}},
      {"double-byte text on both sides of the edges",
       "\x83\x41\x83\x4B\r\n\x83\x4B\x83\x41\r\n\x83\x4B",
       false,
       "\x83\x4B\r\n\x83\x4B",
       {},
       {}},
      {"a lone lead byte ends a line", "a\x82\r\nAb\r\n\x82\r\nA", false, "A", soMatchCase, {}},
      // Half-width ｶﾞ (B6 DE) matches full-width ガ (83 4B) with width folding.
      {"half-width kana and voiced marks at the edges",
       "\xB6\r\n\xDE\xB6\xDE\r\n\xB6\xDE\r\n\xDE",
       false,
       "\x83\x4B",
       soNoMatchZenkaku,
       {}},
      {"width folded across a line break",
       "\xB6\xDE\r\n\xB6\xDE\r\nA\xB6\xDE",
       false,
       "\x83\x4B\r\n\x83\x4B",
       soNoMatchZenkaku,
       {}},
      {"across folded rows", long_line + "\r\n" + long_line, true, "x\x83\x4By", {}, {}},
      {"across folded rows and a line break",
       long_line + "\r\n" + long_line,
       true,
       "y\r\nx",
       {},
       {}},
      {"lines cut at a lone LF are copied with CR LF",
       "ab\ncd\nab",
       false,
       "b\r\nc",
       {},
       "ab\r\ncd\r\nab"},
      {"empty lines", "\r\n\r\nab\r\n\r\n\r\nab\r\n", false, "\r\n\r\na", {}, {}},
      {"a row stored elsewhere", "ab\r\ncd\r\nab\r\ncd", false, "b\r\nc", {}, {}, true},
  };
  for (const Case& c : cases) {
    const std::string joined = c.joined.empty() ? c.text : c.joined;
    const TSearchOptions down = c.options | kDown;
    const TSearchOptions up = c.options - kDown;
    std::vector<std::pair<std::int64_t, std::int64_t>> want_down;
    for (std::int64_t start = 0, length = 0;
         want_down.size() < 20 && SearchBuffer(joined, start, length, c.pattern, down);)
      want_down.push_back({start, length});
    ASSERT_FALSE(want_down.empty()) << c.what;
    for (std::int64_t piece : {1, 5, 1 << 20}) {
      Ed d(c.text, c.wrap);
      if (c.edit) {
        d.e.Lines().Put(1, d.e.Lines().Get(1));
        d.e.SetRowCol(0, 0);
      }
      ASSERT_EQ(d.e.WmGetText(), joined) << c.what;
      d.e.SetSearchPieceBytes(piece);
      std::vector<std::pair<std::int64_t, std::int64_t>> got;
      while (got.size() < 20 && d.e.Search(c.pattern, down))
        got.push_back(d.Hit());
      EXPECT_EQ(got, want_down) << c.what << ", forwards, pieces of " << piece;
      // Backwards from the end of the text.
      d.e.ClearSelection();
      d.e.SetRowCol(d.e.RowCount() - 1, 1 << 20);
      d.e.SetRow(d.e.RowCount());
      std::vector<std::pair<std::int64_t, std::int64_t>> want_up;
      for (std::int64_t start = d.e.SelStart(), length = 0;
           want_up.size() < 20 && SearchBuffer(joined, start, length, c.pattern, up);)
        want_up.push_back({start, length});
      EXPECT_FALSE(want_up.empty()) << c.what;
      got.clear();
      while (got.size() < 20 && d.e.Search(c.pattern, up))
        got.push_back(d.Hit());
      EXPECT_EQ(got, want_up) << c.what << ", backwards, pieces of " << piece;
    }
  }
}

// A document of thousands of lines whose rows lie partly in place (as loaded) and partly not
// (edited rows, rows inserted, lines cut at a lone LF): the hits forwards and backwards, over
// runs of rows read where they lie and rows read one by one, are those SearchBuffer finds over
// the whole text.
TEST(EditorSearch, RunsInPlaceAndEditedRowsFindWhatTheWholeTextFinds) {
  std::string text;
  for (int i = 0; i < 4200; ++i) {
    text += i % 97 == 5    ? "a cat on \x83\x4B"
            : i % 131 == 0 ? "\xB6\xDE concat"
            : i % 89 == 0  ? ""
                           : "line " + std::to_string(i) + " xx";
    text += "\r\n";
  }
  text += "cat";
  struct Case {
    std::string pattern;
    TSearchOptions options;
  } cases[] = {
      {"cat", soWholeWord},
      {"xx\r\n\r\nline", {}},
      {"\x83\x4B", soNoMatchZenkaku},
      {"n \x83\x4B\r\nline", {}},
  };
  for (const bool wrap : {false, true}) {
    for (const bool edited : {false, true}) {
      Ed d(text, wrap, 12);
      if (edited) {
        TEditorStrings& lines = d.e.Lines();
        lines.Put(5, "a cat in place of a cat");
        lines.Put(2500, lines.Get(2500));
        lines.Insert(3500, "cat\r\ncat");
        lines.Delete(100);
        d.e.List().InsertLines(2000, std::string("cat\nline\nx\r\n"));
        d.e.SetRowCol(0, 0);
      }
      const std::string joined = d.e.WmGetText();
      for (const Case& c : cases) {
        for (const std::int64_t piece : {std::int64_t{64}, std::int64_t{4} << 20}) {
          d.e.SetSearchPieceBytes(piece);
          d.e.ClearSelection();
          d.e.SetRowCol(0, 0);
          std::vector<std::pair<std::int64_t, std::int64_t>> want, got;
          for (std::int64_t start = 0, length = 0;
               SearchBuffer(joined, start, length, c.pattern, c.options | kDown);)
            want.push_back({start, length});
          ASSERT_FALSE(want.empty()) << c.pattern;
          while (got.size() <= want.size() && d.e.Search(c.pattern, c.options | kDown))
            got.push_back(d.Hit());
          EXPECT_EQ(got, want) << c.pattern << " forwards, wrap " << wrap << ", edited " << edited
                               << ", pieces of " << piece;
          want.clear();
          got.clear();
          for (std::int64_t start = static_cast<std::int64_t>(joined.size()), length = 0;
               SearchBuffer(joined, start, length, c.pattern, c.options - kDown);)
            want.push_back({start, length});
          d.e.ClearSelection();
          d.e.SetRowCol(d.e.RowCount() - 1, 1 << 20);
          d.e.SetRow(d.e.RowCount());
          while (got.size() <= want.size() && d.e.Search(c.pattern, c.options - kDown))
            got.push_back(d.Hit());
          EXPECT_EQ(got, want) << c.pattern << " backwards, wrap " << wrap << ", edited " << edited
                               << ", pieces of " << piece;
        }
      }
    }
  }
}

TEST(EditorSearch, SelectionIsHitUsesTheSearchRule) {
  Ed d("ABC abc");
  ASSERT_TRUE(d.e.Search("abc", kDown));
  EXPECT_TRUE(d.e.SelectionIsHit("abc", kDown));
  EXPECT_FALSE(d.e.SelectionIsHit("abc", kDown | soMatchCase));
  EXPECT_FALSE(d.e.SelectionIsHit("ab", kDown));
}

}  // namespace
}  // namespace poro
