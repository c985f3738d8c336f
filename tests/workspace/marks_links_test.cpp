// The tab and full-width-space marks of a drawn row, and the addresses a double click may open.
#include <gtest/gtest.h>

#include "fountain/editor_fountain.h"
#include "fountain/main_window_defaults.h"
#include "workspace/blank_marks.h"
#include "workspace/links.h"

namespace poro {
namespace {

std::vector<TSpecialMark> MarksOf(std::string_view text, const TSpecialMarkGeometry& g) {
  auto fountain = MakeComponent<TEditorFountain>();
  SetMainWindowDefaults(*fountain);
  auto parser = fountain->CreateParser();
  TRowAttributeData state;
  state.BracketIndex = -1;
  return SpecialMarks(*parser, text, state, g);
}

TEST(SpecialMarks, TabsAndSingleFullWidthSpacesAtTheirCells) {
  const TSpecialMarkGeometry g{10, 4, 5, 0, 1000};
  // "a", tab (to column 4), "b", full-width space at column 5, "c".
  EXPECT_EQ(MarksOf("a\tb\x81\x40"
                    "c",
                    g),
            (std::vector<TSpecialMark>{{true, 15}, {false, 55}}));
  // Two tabs in a row: the second one starts at the stop the first reached.
  EXPECT_EQ(MarksOf("\t\tx", g), (std::vector<TSpecialMark>{{true, 5}, {true, 45}}));
  // The tokenizer cuts one double-byte symbol per token: each space of a run has its mark,
  // another symbol (0x81 0x41, "、") has none.
  EXPECT_EQ(MarksOf("x\x81\x40\x81\x40\x81\x41", g),
            (std::vector<TSpecialMark>{{false, 15}, {false, 35}}));
  EXPECT_TRUE(MarksOf("plain text", g).empty());
}

TEST(SpecialMarks, MarksOutsideTheDrawnRectangleAreLeftOut) {
  // Scrolled 30 pixels: column 0 is drawn at x -25.
  const TSpecialMarkGeometry g{10, 4, -25, 0, 60};
  // Tab at column 0 (x -25: left of the rectangle), tab at column 6 (x 35), full-width space
  // at column 12 (x 95: past the rectangle).
  EXPECT_EQ(MarksOf("\tab\tabcd\x81\x40", g), (std::vector<TSpecialMark>{{true, 35}}));
  // A full-width space whose two cells just fit, and one whose second cell would not.
  const TSpecialMarkGeometry narrow{10, 4, 0, 0, 40};
  EXPECT_EQ(MarksOf("ab\x81\x40", narrow), (std::vector<TSpecialMark>{{false, 20}}));
  EXPECT_TRUE(MarksOf("abc\x81\x40", narrow).empty());
}

TEST(LinkTarget, OnlyWebAndMailAddressesAreOpened) {
  struct Case {
    std::string token;
    bool mail;
    std::optional<std::string> url;
  };
  const Case cases[] = {
      {"http://example.com/a?b=c", false, "http://example.com/a?b=c"},
      {"HTTPS://example.com", false, "HTTPS://example.com"},
      {"ftp://ftp.example.com/pub", false, "ftp://ftp.example.com/pub"},
      {"www.example.com", false, "http://www.example.com"},
      {"user@example.com", true, "mailto:user@example.com"},
      {"mailto:user@example.com", true, "mailto:user@example.com"},
      {"file:///etc/passwd", false, std::nullopt},
      {"javascript:alert(1)", false, std::nullopt},
      {"/usr/bin/xterm", false, std::nullopt},
      {"smb://host/share", false, std::nullopt},
      {"http:", false, std::nullopt},
      {"http://exa mple.com", false, std::nullopt},
      {"http://例え.jp", false, std::nullopt},
      {"noatsign", true, std::nullopt},
      {"", false, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LinkTarget(c.token, c.mail), c.url) << c.token;
}

}  // namespace
}  // namespace poro
