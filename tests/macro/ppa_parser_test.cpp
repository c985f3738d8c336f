// The ZAD tokenizer and the removal of comments from a program.
#include "macro/ppa_parser.h"

#include <gtest/gtest.h>

#include <string>

namespace poro {
namespace {

// Each token as kind:text, separated by spaces.
std::string Tokens(std::string_view text) {
  std::string out;
  for (TPPAParser p(text); p.Kind() != ptEOF; p.Next()) {
    if (!out.empty()) out.push_back(' ');
    out += std::to_string(p.Kind()) + ":" + std::string(p.Text());
  }
  return out;
}

TEST(TPPAParserTest, TokenKindsAndExtents) {
  struct Case {
    const char* text;
    const char* tokens;
  } cases[] = {
      {"x := $FF;", "8:x 100::= 3:$FF 1:;"},
      {"a<=b<>c>=d..e=f<g>h",
       "8:a 100:<= 8:b 100:<> 8:c 100:>= 8:d 100:.. 8:e 1:= 8:f 1:< 8:g 1:> 8:h"},
      // A number before ".." is a real token that ends before the dots.
      {"1..5", "4:1 100:.. 3:5"},
      {"1.5 1.5e3 1.5E-3 1e3 1E+3 1.e5", "4:1.5 4:1.5e3 4:1.5E-3 4:1e3 4:1E+3 4:1.e5"},
      // An E without sign or digit ends the token right after it.
      {"1e 1ex 1.x", "4:1e 4:1e 8:x 4:1 1:. 8:x"},
      {"12 007 $ $1g", "3:12 3:007 3:$ 3:$1 8:g"},
      {"'It''s' 'a''' '' 'open", "2:'It''s' 2:'a''' 2:'' 2:'open"},
      {"#65#$41# #$", "2:#65 2:#$41 2:# 2:#$"},
      {"x // rest ; y\r\nz", "8:x 7:// rest ; y 8:z"},
      {"s := '//'", "8:s 100::= 2:'//'"},
      {"_a1 B_2 9z", "8:_a1 8:B_2 3:9 8:z"},
      // A double-byte character outside a string is read byte by byte.
      {"\x83\x41", "1:\x83 8:A"},
      {"'\x83\x5C' x", "2:'\x83\x5C' 8:x"},
      {"\t\x01 x\x1F", "8:x"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Tokens(c.text), c.tokens) << c.text;
  // A NUL byte ends the text.
  EXPECT_EQ(Tokens(std::string_view("a\0b", 3)), "8:a");
}

TEST(TPPAParserTest, OffsetUpperTextAndAccept) {
  TPPAParser p("  begin  Foo;");
  EXPECT_EQ(p.Offset(), 2u);
  EXPECT_TRUE(p.Accept("BEGIN"));
  EXPECT_EQ(p.UpperText(), "FOO");
  EXPECT_EQ(p.Offset(), 9u);
  EXPECT_FALSE(p.Accept("bar"));
  EXPECT_TRUE(p.Accept("foo"));
  EXPECT_TRUE(p.Accept(";"));
  EXPECT_EQ(p.Kind(), ptEOF);
  EXPECT_FALSE(p.Accept(""));
}

TEST(TPPAParserTest, UpperCaseLeavesTrailBytes) {
  // 0x83 0x61 is a double-byte character whose trail byte is "a".
  EXPECT_EQ(ZadUpper("ab\x83\x61z"), "AB\x83\x61Z");
  EXPECT_TRUE(ZadSameText("Begin", "BEGIN"));
  EXPECT_FALSE(ZadSameText("\x83\x61", "\x83\x41"));
  EXPECT_FALSE(ZadSameText("ab", "abc"));
}

TEST(RemoveZadCommentsTest, JoinsTokensAndDropsCommentsAndEmptyLines) {
  std::vector<std::string> lines = {"var x:integer; // note", "   ", "// only a comment",
                                    "begin  x:=1;s:='//' end."};
  EXPECT_EQ(RemoveZadComments(lines), "var x : integer ;\r\nbegin x := 1 ; s := '//' end .");
  EXPECT_EQ(RemoveZadComments({}), "");
}

}  // namespace
}  // namespace poro
