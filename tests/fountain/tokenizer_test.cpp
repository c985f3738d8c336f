// Token streams of the default editor parser: a row's text maps to (kind, start, length)
// triples, given the state the row starts in.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "fountain/editor_fountain.h"
#include "fountain/fountain_parser.h"
#include "fountain_test_util.h"

namespace poro {
namespace {

using testing::MainFountain;

// Defaulted equality lets EXPECT_EQ compare whole token vectors, and the stream operator makes
// gtest print each mismatching triple as {kind,start,len}.
struct Tok {
  int kind;
  int start;
  int len;
  bool operator==(const Tok&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Tok& t) {
  return os << "{" << t.kind << "," << t.start << "," << t.len << "}";
}

// The start state of a document's first row: BracketIndex -1 lies outside every bracket region,
// and the other fields keep TRowAttributeData's defaults.
TRowAttributeData Initial() {
  TRowAttributeData d;
  d.BracketIndex = -1;
  return d;
}

// Collects tokens until toEof; the guard of 1000 calls turns a scan that never ends into a test
// failure rather than a hang.
std::vector<Tok> Scan(TFountainParser& p, std::string_view text,
                      const TRowAttributeData& data = Initial()) {
  std::vector<Tok> out;
  p.NewData(text, data);
  for (int guard = 0; guard < 1000; ++guard) {
    const int k = p.Next();
    if (k == toEof) {
      // A second Next after toEof must return toEof again, so callers may poll past the end.
      EXPECT_EQ(p.Next(), toEof) << "the end stays the end";
      return out;
    }
    out.push_back({k, static_cast<int>(p.SourcePos()), static_cast<int>(p.TokenLength())});
  }
  // Non-fatal, so the remaining cases still run and the partial stream is still compared.
  ADD_FAILURE() << "no end";
  return out;
}

struct Case {
  const char* name;
  std::string text;
  std::vector<Tok> tokens;
};

TEST(EditorParser, TokenStreamsOfTheMainWindowFountain) {
  // One fountain serves all cases; each case gets its own parser below.
  auto f = MainFountain();
  const std::vector<Case> cases = {
      {"float with exponent", "12.5e+3", {{toFloat, 0, 7}}},
      {"point not followed by digit", "12. ", {{toInteger, 0, 2}, {toSymbol, 2, 1}}},
      {"bare exponent letter", "12E", {{toFloat, 0, 3}}},
      {"point then exponent", "1.e5", {{toFloat, 0, 4}}},
      {"word", "foo_bar9", {{toAnk, 0, 8}}},
      {"digit then word", "9foo", {{toInteger, 0, 1}, {toAnk, 1, 3}}},
      {"spaces never form tokens; tab does",
       "a  \tb",
       {{toAnk, 0, 1}, {toTab, 3, 1}, {toAnk, 4, 1}}},
      {"hiragana with long bar", "\x82\xD0\x82\xE7\x82\xAA\x82\xC8\x81\x5B", {{toDBHira, 0, 10}}},
      {"katakana", "\x83\x4A\x83\x5E\x83\x4A\x83\x69", {{toDBKana, 0, 8}}},
      {"kanji", "\x8A\xBF\x8E\x9A", {{toDBKanji, 0, 4}}},
      {"ideographic full stop", "\x81\x42", {{toDBSymbol, 0, 2}}},
      {"full-width digits with comma", "\x82\x50\x82\x51\x81\x43\x82\x52", {{toDBInt, 0, 8}}},
      {"full-width letters", "\x82\x60\x82\x61\x82\x81", {{toDBAlph, 0, 6}}},
      {"other 0x82 character", "\x82\x40", {{toDBSymbol, 0, 2}}},
      {"half-width katakana", "\xB6\xC0\xB6\xC5", {{toKana, 0, 4}}},
      {"half-width punctuation", "\xA1\xA2", {{toKanaSymbol, 0, 1}, {toKanaSymbol, 1, 1}}},
      {"hiragana then kanji", "\x82\xA0\x8A\xBF", {{toDBHira, 0, 2}, {toDBKanji, 2, 2}}},
      {"kanji lead before a low byte",
       "\x88\x30x",
       {{toDBKanji, 0, 1}, {toInteger, 1, 1}, {toAnk, 2, 1}}},
      {"url", "http://x.jp/a b", {{toUrl, 0, 13}, {toAnk, 14, 1}}},
      {"https after http fails", "https://a", {{toUrl, 0, 9}}},
      {"www", "www.x.com", {{toUrl, 0, 9}}},
      {"ftp", "ftp:x", {{toUrl, 0, 5}}},
      {"upper-case prefix is no url",
       "HTTP://x",
       {{toAnk, 0, 4}, {toSymbol, 4, 1}, {toComment, 5, 3}}},
      {"mail", "a@b.c d", {{toMail, 0, 5}, {toAnk, 6, 1}}},
      {"mail before comment", "//a@b.c", {{toMail, 0, 7}}},
      {"no dot after the at",
       "a@b c",
       {{toAnk, 0, 1}, {toSymbol, 1, 1}, {toAnk, 2, 1}, {toAnk, 4, 1}}},
      {"comment", "x // c", {{toAnk, 0, 1}, {toComment, 2, 4}}},
      {"quotation with doubled quote", "\"a\"\"b\" c", {{toQuotation, 0, 6}, {toAnk, 7, 1}}},
      {"unclosed quotation", "\"ab c", {{toQuotation, 0, 5}}},
      {"quotation over double-byte text", "\"\x83\x5C\" x", {{toQuotation, 0, 4}, {toAnk, 5, 1}}},
      {"control code", "#13#10", {{toControlCode, 0, 3}, {toControlCode, 3, 3}}},
      {"hex control code", "#$1F", {{toHexControlCode, 0, 4}}},
      {"lone hash", "# x", {{toControlCode, 0, 1}, {toAnk, 2, 1}}},
      {"hex number", "$FF;", {{toHex, 0, 3}, {toSymbol, 3, 1}}},
      {"lone hex prefix", "$", {{toHex, 0, 1}}},
      {"bracket opens", "a /* b", {{toAnk, 0, 1}, {toBracket, 2, 4}}},
      {"bracket opens and closes", "/* b */c", {{toBracket, 0, 7}, {toAnk, 7, 1}}},
      {"symbols", "<>(", {{toSymbol, 0, 1}, {toSymbol, 1, 1}, {toSymbol, 2, 1}}},
      {"odd bytes are symbols",
       "\x80\xA0\xFD",
       {{toSymbol, 0, 1}, {toSymbol, 1, 1}, {toSymbol, 2, 1}}},
      {"NUL and control bytes are blanks",
       std::string("a\0\x01"
                   "b",
                   4),
       {{toAnk, 0, 1}, {toAnk, 3, 1}}},
      // A lead byte that ends the row is one single-byte character.
      {"lead 0x82 at end", "a\x82", {{toAnk, 0, 1}, {toSymbol, 1, 1}}},
      {"kanji lead at end", "\x8A\xBF\x88", {{toDBKanji, 0, 2}, {toSymbol, 2, 1}}},
      {"symbol lead at end", "\x81", {{toSymbol, 0, 1}}},
      {"0x82 before a byte below 0x40",
       "\x82"
       "0",
       {{toSymbol, 0, 1}, {toInteger, 1, 1}}},
      {"0x83 before 0xF5", "\x83\xF5", {{toSymbol, 0, 1}, {toSymbol, 1, 1}}},
  };
  // A new parser for each case keeps bracket or cut state from one row out of the next.
  for (const Case& c : cases) {
    auto p = f->CreateParser();
    EXPECT_EQ(Scan(*p, c.text), c.tokens) << c.name;
  }
}

TEST(EditorParser, RecognisersFollowTheFountainsSettings) {
  // A bare fountain with only the hex prefix set, so every other recogniser stays at its off
  // default.
  auto f = MakeComponent<TEditorFountain>();
  f->HexPrefix = "0x";
  {
    auto p = f->CreateParser();
    // The prefix matches in either case: "0XfF" is one 4-byte hex token, "0x" alone is still a
    // 2-byte hex token, and a lone "0" is an integer.
    EXPECT_EQ(Scan(*p, "0XfF 0x 0"),
              (std::vector<Tok>{{toHex, 0, 4}, {toHex, 5, 2}, {toInteger, 8, 1}}));
    // Everything else is off: no mail, url, comment, quotation, control code, bracket.
    EXPECT_EQ(
        Scan(*p, "a@b.c"),
        (std::vector<Tok>{
            {toAnk, 0, 1}, {toSymbol, 1, 1}, {toAnk, 2, 1}, {toSymbol, 3, 1}, {toAnk, 4, 1}}));
    // With control codes, quotation and bracket recognition off, '#', '"' and '/' each fall back
    // to single-byte symbols.
    EXPECT_EQ(Scan(*p, "#1\"/"),
              (std::vector<Tok>{
                  {toSymbol, 0, 1}, {toInteger, 1, 1}, {toSymbol, 2, 1}, {toSymbol, 3, 1}}));
  }
  f->Commenter = "--";
  f->Quotation = "'x";  // only the first byte counts
  // Created after both settings change; the first parser went out of scope with the inner block.
  auto p = f->CreateParser();
  // The doubled quote stays inside the string, so "'a''b'" is one 6-byte token, and the comment
  // runs from "--" at 7 to the row end, 4 bytes.
  EXPECT_EQ(Scan(*p, "'a''b' -- c"), (std::vector<Tok>{{toQuotation, 0, 6}, {toComment, 7, 4}}));
}

// Kinds the default scan does not start itself come from resuming a token cut by a fold: by
// kind (no stored length) or by the stored length.
TEST(EditorParser, ResumingACutToken) {
  // Each case puts a kind in WrappedToken and a stored length in WrappedByte on an otherwise
  // initial state.
  auto f = MainFountain();
  struct Resume {
    const char* name;
    int kind;
    int bytes;
    std::string text;
    std::vector<Tok> tokens;
  };
  const std::vector<Resume> cases = {
      {"single quotation by kind",
       toSingleQuotation,
       0,
       "ab'c",
       {{toSingleQuotation, 0, 3}, {toAnk, 3, 1}}},
      {"double quotation by kind",
       toDoubleQuotation,
       0,
       "x\" y",
       {{toDoubleQuotation, 0, 2}, {toAnk, 3, 1}}},
      {"reserved word by kind", toReserve, 0, "gin x", {{toReserve, 0, 3}, {toAnk, 4, 1}}},
      {"quotation by kind", toQuotation, 0, "bc\" d", {{toQuotation, 0, 3}, {toAnk, 4, 1}}},
      {"control code by kind", toControlCode, 0, "12 x", {{toControlCode, 0, 2}, {toAnk, 3, 1}}},
      {"hex control code by kind",
       toHexControlCode,
       0,
       "FF x",
       {{toHexControlCode, 0, 2}, {toAnk, 3, 1}}},
      {"comment by kind", toComment, 0, "  a b", {{toComment, 0, 5}}},
      {"float by kind", toFloat, 0, "5e+3 x", {{toFloat, 0, 4}, {toAnk, 5, 1}}},
      {"word by length", toAnk, 2, "abc d", {{toAnk, 0, 2}, {toAnk, 2, 1}, {toAnk, 4, 1}}},
      {"reserved by length", toReserve, 2, "IN x", {{toReserve, 0, 2}, {toAnk, 3, 1}}},
      // The stored length counts from the row start, blanks included.
      {"blanks belong to the cut token",
       toQuotation,
       4,
       "  b\" x",
       {{toQuotation, 0, 4}, {toAnk, 5, 1}}},
      // A stored cut position never reaches past the row.
      {"cut position clamped to the row", toAnk, 200, "ab", {{toAnk, 0, 2}}},
  };
  // A length of 0 resumes by kind, so "gin x" under toReserve continues the word for 3 bytes; a
  // length of 2 on "abc d" forces a 2-byte token and leaves "c" as its own word at 2.
  for (const Resume& c : cases) {
    TRowAttributeData d = Initial();
    d.WrappedToken = static_cast<std::uint8_t>(c.kind);
    d.WrappedByte = c.bytes;
    auto p = f->CreateParser();
    EXPECT_EQ(Scan(*p, c.text, d), c.tokens) << c.name;
  }
}

TEST(EditorParser, ColoursByKindAndReservedWords) {
  auto f = MainFountain();
  // Adding "123" makes that number take the reserved colour while "124" keeps the integer colour,
  // so the reserved check also runs on number tokens.
  f->ReserveWordList().Add("123");
  auto p = f->CreateParser();
  TEditorColors& c = f->Colors();
  struct Expect {
    std::string text;
    TFountainColor* color;
  };
  // "BEGIN" and "Begin" share the reserved colour, so the match ignores case; a tab token has no
  // colour at all.
  const std::vector<Expect> cases = {
      {"x", &c.Ank()},
      {"BEGIN", &f->Reserve()},
      {"Begin", &f->Reserve()},
      {"123", &f->Reserve()},
      {"124", &c.Int()},
      {"1.5", &c.Int()},
      {"$1F", &c.Int()},
      {";", &c.Symbol()},
      {"<", &f->Reserve()},
      {">", &f->Reserve()},
      {"// c", &c.Comment()},
      {"\"s\"", &c.Str()},
      {"#9", &c.Str()},
      {"#$9", &c.Str()},
      {"a@b.c", &c.Mail()},
      {"www.a", &c.Url()},
      {"\x8A\xBF", &c.DBCS()},
      {"\xB6", &c.DBCS()},
      {"\t", nullptr},
      {"/* x", &f->Brackets().Items(0).ItemColor()},
      // Entries no single token can equal never colour anything.
      {"#if", &c.Str()},
      {"<LI>", &f->Reserve()},
  };
  // Only the first token of each text is checked; ASSERT_NE stops here if a text yields no token.
  for (const Expect& e : cases) {
    p->NewData(e.text, Initial());
    ASSERT_NE(p->Next(), toEof) << e.text;
    EXPECT_EQ(p->TokenToFountainColor(), e.color) << e.text;
  }
}

TEST(EditorParser, MainWindowReserveWordsAreAllKept) {
  auto f = MainFountain();
  const auto& words = MainWindowReserveWords();
  // The source list and the fountain's list both hold 172 words, so setting the list neither
  // merged nor dropped any, and the loop then checks each word by name.
  EXPECT_EQ(words.size(), 172u);
  EXPECT_EQ(f->ReserveWordList().Count(), 172);
  for (const auto& w : words)
    EXPECT_TRUE(f->ReserveWordList().Contains(w)) << w;
  // A word containing an apostrophe is kept whole.
  EXPECT_TRUE(f->ReserveWordList().Contains("Mod's"));
}

TEST(FountainParser, CreationAndTheFountainFreeParser) {
  try {
    // Constructing with no fountain must throw EFountainError; the FAIL is reached only if it does
    // not.
    TEditorParser p(nullptr);
    FAIL() << "a parser needs a fountain";
  } catch (const EFountainError& e) {
    EXPECT_STREQ(e.what(), "TFountainParser.Create need instance of TFountain");
  }
  TTokenParser t;
  TRowAttributeData d = Initial();
  d.BracketIndex = -2;
  EXPECT_EQ(Scan(t, "a /* b", d),
            (std::vector<Tok>{{toAnk, 0, 1}, {toSymbol, 2, 1}, {toSymbol, 3, 1}, {toAnk, 5, 1}}));
  t.NewData("a", d);
  t.Next();
  // With no fountain behind it, the token parser gives no colour and reports no reserved word.
  EXPECT_EQ(t.TokenToFountainColor(), nullptr);
  EXPECT_FALSE(t.IsReserveWord());
}

TEST(FountainParser, BracketItemWithoutRightBracketNeverOpens) {
  auto f = MakeComponent<TEditorFountain>();
  TFountainBracketItem& open = f->Brackets().Add();
  open.LeftBracket = "<<";
  TFountainBracketItem& ok = f->Brackets().Add();
  ok.LeftBracket = "<<";
  ok.RightBracket = ">>";
  // The item with a left marker only is passed over, so item 1 opens: one 7-byte bracket token
  // from 2 through ">>", with TokenBracketIndex 1.
  auto p = f->CreateParser();
  // The first matching item that can close wins.
  EXPECT_EQ(Scan(*p, "a << b >> c"),
            (std::vector<Tok>{{toAnk, 0, 1}, {toBracket, 2, 7}, {toAnk, 10, 1}}));
  EXPECT_EQ(p->TokenBracketIndex(), 1);
  // Clearing this right marker leaves no item able to close, so "<<" below splits into two symbols
  // and the bracket index stays -1.
  ok.RightBracket.clear();
  auto q = f->CreateParser();
  EXPECT_EQ(Scan(*q, "<<b"), (std::vector<Tok>{{toSymbol, 0, 1}, {toSymbol, 1, 1}, {toAnk, 2, 1}}));
  EXPECT_EQ(q->BracketIndex(), -1);
  // A stored state inside such an item is left, and the row is scanned normally.
  TRowAttributeData d = Initial();
  // The stored state points at item 0, which cannot close; the parser leaves it, scans plain words
  // and ends at -1.
  d.BracketIndex = 0;
  EXPECT_EQ(Scan(*q, "x y", d), (std::vector<Tok>{{toAnk, 0, 1}, {toAnk, 2, 1}}));
  EXPECT_EQ(q->BracketIndex(), -1);
}

TEST(FountainParser, BracketLimitOfFourteen) {
  auto f = MakeComponent<TEditorFountain>();
  // Fourteen items are accepted; the fifteenth Add throws with the collection's message and the
  // count stays at fourteen.
  for (int i = 0; i < 14; ++i)
    f->Brackets().Add();
  try {
    f->Brackets().Add();
    FAIL() << "15th item";
  } catch (const EFountainError& e) {
    EXPECT_STREQ(e.what(), "TFountainBracketCollection\r\nYou can not add item over 14");
  }
  EXPECT_EQ(f->Brackets().Count(), 14);
}

}  // namespace
}  // namespace poro
