// Tab and full-width-space expansion, indent text, and the bounded indent searches of Enter and
// BackSpace.
#include "editor/editor_edit_rules.h"

#include <gtest/gtest.h>

#include "text/editor_screen_strings.h"
#include "text/editor_strings.h"

namespace poro {
namespace {

TEST(EditorEditRules, ExpandTabsToTabStops) {
  const TCellView v{4, 80, false, nullptr};
  EXPECT_EQ(ExpandTabs("\tx", v), "    x");
  EXPECT_EQ(ExpandTabs("ab\tx\t", v), "ab  x   ");
  EXPECT_EQ(ExpandTabs("\x82\xA0\tx", v), "\x82\xA0  x");     // あ is two cells
  EXPECT_EQ(ExpandTabs("\x81\x09x", v), "\x81\x09x");         // 0x09 as a trail byte is no tab
  EXPECT_EQ(ExpandTabs("a\tb\r\n\tc", v), "a   b\r\n    c");  // columns restart on each line
  const TCellView wrap{8, 10, true, nullptr};
  EXPECT_EQ(ExpandTabs("abcdefgh\tx", wrap), "abcdefgh  x");  // no further than the fold
}

TEST(EditorEditRules, ExpandWideSpaces) {
  const TCellView v{8, 80, false, nullptr};
  EXPECT_EQ(ExpandWideSpaces("\x81\x40x", v), "  x");
  EXPECT_EQ(ExpandWideSpaces("a\x81\x40x", v), "a x");             // odd column: one space
  EXPECT_EQ(ExpandWideSpaces("\x82\x81\x40", v), "\x82\x81\x40");  // 0x81 here is a trail byte
  EXPECT_EQ(ExpandWideSpaces("a\r\n\x81\x40", v), "a\r\n  ");
  EXPECT_EQ(ExpandWideSpaces("\x81\x40\x81\x40", v), "    ");
}

TEST(EditorEditRules, IndentText) {
  EXPECT_EQ(IndentText(6, true, 4), "\t  ");
  EXPECT_EQ(IndentText(6, false, 4), "      ");
  EXPECT_EQ(IndentText(8, true, 4), "\t\t");
  EXPECT_EQ(IndentText(0, true, 4), "");
}

struct Doc {
  explicit Doc(std::string_view text) {
    TEditorStrings lines(doc);
    lines.SetTextStr(text);
  }
  TEditorScreenStrings doc;
  TCellView view{4, 80, false, nullptr};
};

TEST(EditorEditRules, PrevSpaceIndentFindsTheNearestNonEmptyLine) {
  Doc d("  a\r\n\r\n\r\n      b\r\n\r\n");
  EXPECT_EQ(PrevSpaceIndent(d.doc, d.view, 5), 6);
  EXPECT_EQ(PrevSpaceIndent(d.doc, d.view, 3), 2);
  EXPECT_EQ(PrevSpaceIndent(d.doc, d.view, 0), 0);
}

TEST(EditorEditRules, IndentSearchesStopAtTheirBound) {
  std::string text = "    x\r\n";
  for (std::int64_t i = 0; i < kIndentSearchRows + 5; ++i)
    text += "\r\n";
  Doc d(text);
  const std::int64_t last = d.doc.Count();
  EXPECT_EQ(PrevSpaceIndent(d.doc, d.view, 10), 4);
  EXPECT_EQ(PrevSpaceIndent(d.doc, d.view, last), 0);  // too far above
  // Unindenting under more rows of the same indent than the search looks at goes back one
  // tab stop (4 here).
  std::string deep = "x\r\n";
  for (std::int64_t i = 0; i < kIndentSearchRows + 5; ++i)
    deep += "        a\r\n";
  deep += "        b";
  Doc e(deep);
  EXPECT_EQ(UnindentTarget(e.doc, e.view, e.doc.Count() - 1, 8), 4);
  EXPECT_EQ(UnindentTarget(e.doc, e.view, 20, 8), 0);  // row 0 is within reach
}

TEST(EditorEditRules, UnindentTargets) {
  // Caret at the end of an 8-column indent under a line indented by 4.
  Doc d("    a\r\n        b");
  EXPECT_EQ(UnindentTarget(d.doc, d.view, 1, 8), 4);
  EXPECT_EQ(UnindentTarget(d.doc, d.view, 1, 4), 0);
  // Rows indented as deep as the caret are passed over.
  Doc e("  a\r\n    b\r\n    c\r\n    d");
  EXPECT_EQ(UnindentTarget(e.doc, e.view, 3, 4), 2);
  // A blank row stops the walk with width 0.
  Doc f("  a\r\n\r\n    d");
  EXPECT_EQ(UnindentTarget(f.doc, f.view, 2, 4), 0);
}

}  // namespace
}  // namespace poro
