// The tokenizer's fast scan against the reference copy of the table-dispatched scan: on random
// rows, in random start states and under several fountain set-ups, both must give the same
// token stream (kind, start, length, colour, bracket state) and the same row-step states.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "fountain/editor_fountain.h"
#include "fountain/fountain_parser.h"
#include "fountain_test_util.h"
#include "reference_parser.h"
#include "text/string_list.h"

namespace poro {
namespace {

using testing::CarryAll;

// Pieces that start or end every kind of token, with bytes that sit on the edges of the
// classes (lead bytes with trail bytes below 0x40, lone leads, kana punctuation, blanks).
const std::vector<std::string>& Pieces() {
  // Built once on first call as a function-local static and shared by every RandomText call;
  // pieces are picked uniformly by index, so their order does not matter and a new piece only
  // changes the draw mix.
  static const std::vector<std::string> k = {"a",
                                             "Z",
                                             "_",
                                             "foo",
                                             "bar9",
                                             "begin",
                                             "END",
                                             "if",
                                             "http",
                                             "h",
                                             "f",
                                             "w",
                                             "ftp:",
                                             "http:",
                                             "https:",
                                             "www.",
                                             "www",
                                             "0",
                                             "7",
                                             "12",
                                             "3.",
                                             ".5",
                                             "e",
                                             "E",
                                             "+",
                                             "-",
                                             "1e+",
                                             "$",
                                             "$FF",
                                             "0x",
                                             "0X1f",
                                             "#",
                                             "#$",
                                             "#$a",
                                             "#12",
                                             "@",
                                             ".",
                                             "a@b.c",
                                             "x@y",
                                             "//",
                                             "/",
                                             "*",
                                             "/*",
                                             "*/",
                                             "(*",
                                             "*)",
                                             "{",
                                             "}",
                                             "<",
                                             ">",
                                             "'",
                                             "\"",
                                             "\"\"",
                                             "--",
                                             ";",
                                             "=",
                                             "!",
                                             "~",
                                             "^",
                                             "%",
                                             ",",
                                             ":",
                                             "?",
                                             " ",
                                             "  ",
                                             "\t",
                                             std::string(1, '\0'),
                                             "\r",
                                             "\n",
                                             "\x01",
                                             "\x1f",
                                             "\x7f",
                                             "\x82\x4f",
                                             "\x82\x58",
                                             "\x81\x43",
                                             "\x81\x44",
                                             "\x82\x60",
                                             "\x82\x79",
                                             "\x82\x81",
                                             "\x82\x9a",
                                             "\x82\x9f",
                                             "\x82\xf1",
                                             "\x82\xf2",
                                             "\x81\x5b",
                                             "\x81\x7c",
                                             "\x83\x40",
                                             "\x83\x96",
                                             "\x83\x97",
                                             "\x83\xf1",
                                             "\x83\x3f",
                                             "\x82\x3f",
                                             "\x82",
                                             "\x83",
                                             "\x81",
                                             "\x81\x40",
                                             "\x81\x41",
                                             "\x84\x40",
                                             "\x87\x90",
                                             "\x88\x9f",
                                             "\x93\xfa",
                                             "\x96\x7b",
                                             "\xe0\x40",
                                             "\xfc\x4b",
                                             "\x88",
                                             "\x88\x20",
                                             "\x9f\x3f",
                                             "\xa1",
                                             "\xa5",
                                             "\xa6",
                                             "\xb1",
                                             "\xdf",
                                             "\xe0",
                                             "\xfd",
                                             "\xfe",
                                             "\xff",
                                             "\x80",
                                             "\xa0",
                                             "\x83\x7b",
                                             "\x83\x5c",
                                             "\x8e\x9a"};
  return k;
}

// Concatenates random pieces into one row's text; every draw comes from the caller's generator, so
// a fixed seed rebuilds the same rows in the same order.
std::string RandomText(std::mt19937& rng, int max_pieces) {
  std::string s;
  // Draws 0 to max_pieces pieces inclusive: with max_pieces 8 the modulus is 9, so counts 0
  // through 8 occur and an empty row is possible.
  const int n = static_cast<int>(rng() % static_cast<unsigned>(max_pieces + 1));
  for (int i = 0; i < n; ++i) {
    // About one piece in eight is a single raw byte from 0 to 255, so byte values absent from the
    // piece list, NUL included, still reach both scanners.
    if (rng() % 8 == 0) {
      s.push_back(static_cast<char>(rng() % 256));
    } else {
      s += Pieces()[rng() % Pieces().size()];
    }
  }
  return s;
}

// Builds a random start state for NewData, so both parsers are driven from unusual stored states
// as well as ordinary ones.
TRowAttributeData RandomState(std::mt19937& rng) {
  TRowAttributeData d;
  // Drawn uniformly by index, so -1 comes up in 4 of 11 draws and 0 in 2 of 11, while each
  // remaining value comes up once.
  static const int kBrackets[] = {-2, -1, -1, -1, -1, 0, 0, 1, 2, 3, 13};
  d.BracketIndex = kBrackets[rng() % (sizeof kBrackets / sizeof *kBrackets)];
  // Both attribute fields take 0, 1 or 2 independently, so pairings the row step would not store
  // together are also tried.
  d.RowAttribute = static_cast<std::uint8_t>(rng() % 3);
  d.PrevRowAttribute = static_cast<std::uint8_t>(rng() % 3);
  // Only about a third of states carry a cut token; the rest keep whatever wrapped fields
  // TRowAttributeData starts with.
  if (rng() % 3 == 0) {
    // Kinds 0 to 29 are tried, and the byte counts include 0, which resumes by kind, and values
    // such as 255 that can exceed the row's length.
    d.WrappedToken = static_cast<std::uint8_t>(rng() % 30);
    static const int kBytes[] = {0, 0, 1, 2, 3, 5, 9, 40, 255};
    d.WrappedByte = kBytes[rng() % (sizeof kBytes / sizeof *kBytes)];
  }
  return d;
}

// Appends one item with the given markers to the fountain's bracket collection, which throws once
// it would exceed fourteen items.
void AddBracket(TFountain& f, const char* left, const char* right) {
  TFountainBracketItem& b = f.Brackets().Add();
  b.LeftBracket = left;
  b.RightBracket = right;
}

// Fountain set-ups: the main window's, one with more brackets and other recognisers, one with
// every recogniser off, and one whose comment marker starts like a control code.
std::vector<std::unique_ptr<TEditorFountain>> Fountains() {
  // The position in this vector is the fountain number printed in failure messages: 0 main window,
  // 1 extended, 2 bare component, 3 hash-comment set-up.
  std::vector<std::unique_ptr<TEditorFountain>> out;
  {
    auto f = MakeComponent<TEditorFountain>();
    SetMainWindowDefaults(*f);
    out.push_back(std::move(f));
  }
  {
    auto f = MakeComponent<TEditorFountain>();
    SetMainWindowDefaults(*f);
    // Added after the main window's own bracket items, so these get the indices that follow those.
    AddBracket(*f, "(*", "*)");
    AddBracket(*f, "{", "}");
    AddBracket(*f, "<", "");  // never opens
    AddBracket(*f, "", ">");  // never opens
    AddBracket(*f, "\x83\x7b", "\x81\x5b");
    f->HexPrefix = "0x";
    f->Quotation = "'";
    f->Commenter = "--";
    // Starts from the main window's words and adds entries that look like tokens of other kinds,
    // so the reserved-word check is compared on numbers, mails, quotations and similar text too.
    TSortedStringList words;
    words.Assign(MainWindowReserveWords());
    for (const char* w : {"12", "ab", "\x83\x41", "\x93\xfa\x96\x7b", "a@b.c", "$ff", "#12",
                          "\"x\"", "\xb1", "\x82\xa0\x82\xa2", "www.a", "3.5e"})
      words.Add(w);
    f->SetReserveWordList(words);
    out.push_back(std::move(f));
  }
  out.push_back(MakeComponent<TEditorFountain>());
  {
    auto f = MakeComponent<TEditorFountain>();
    // The comment marker and the control-code prefix are both '#', so which recogniser claims a
    // '#' must agree between the two scans.
    f->Commenter = "#";
    f->ControlCode = true;
    f->Url = true;
    f->HexPrefix = "$$";
    f->Quotation = "\"";
    AddBracket(*f, "/*", "*/");
    AddBracket(*f, "/", "/");
    out.push_back(std::move(f));
  }
  return out;
}

// Runs both parsers over the same text from the same state and compares every token.
template <class Real, class Ref>
void CompareStreams(Real& real, Ref& ref, const std::string& text, const TRowAttributeData& d,
                    const std::string& what) {
  // Both parsers start from the same text and state; every field is then compared after each Next,
  // including the call that returns toEof, so the final bracket state is checked too.
  real.NewData(text, d);
  ref.NewData(text, d);
  // Caps the loop at 2 * size + 2 calls so a scan that never returns toEof fails instead of
  // hanging; for an 8-byte row that is 19 calls.
  for (std::size_t n = 0; n <= 2 * text.size() + 2; ++n) {
    const std::uint8_t a = real.Next();
    const std::uint8_t b = ref.Next();
    // ASSERT only returns from this helper, so callers must check HasFatalFailure to stop.
    ASSERT_EQ(a, b) << what << " token " << n;
    ASSERT_EQ(real.SourcePos(), ref.SourcePos()) << what << " token " << n;
    ASSERT_EQ(real.TokenLength(), ref.TokenLength()) << what << " token " << n;
    ASSERT_EQ(real.BracketIndex(), ref.BracketIndex()) << what << " token " << n;
    ASSERT_EQ(real.TokenBracketIndex(), ref.TokenBracketIndex()) << what << " token " << n;
    ASSERT_EQ(real.IsWrapped(), ref.IsWrapped()) << what << " token " << n;
    ASSERT_EQ(real.IsReserveWord(), ref.IsReserveWord()) << what << " token " << n;
    ASSERT_EQ(real.TokenToFountainColor(), ref.TokenToFountainColor()) << what << " token " << n;
    if (a == toEof) return;
  }
  // Reached only when both parsers agreed on every call and neither returned toEof within the cap.
  FAIL() << what << ": the scan does not end";
}

// Renders the row and its state for failure messages: printable ASCII other than backslash is
// kept, every other byte becomes \x and two hex digits, so a failing row can be copied back into a
// test.
std::string Describe(const std::string& text, const TRowAttributeData& d) {
  std::string s = "row \"";
  static const char* kHex = "0123456789abcdef";
  for (unsigned char c : text) {
    if (c >= 0x20 && c < 0x7f && c != '\\') {
      s.push_back(static_cast<char>(c));
    } else {
      s += "\\x";
      // High nibble, then low nibble: for byte 0x82, c >> 4 is 8 and c & 15 is 2, giving \x82.
      s.push_back(kHex[c >> 4]);
      s.push_back(kHex[c & 15]);
    }
  }
  return s + "\" bracket " + std::to_string(d.BracketIndex) + " wrapped " +
         std::to_string(d.WrappedToken) + "/" + std::to_string(d.WrappedByte);
}

TEST(ScanDifferential, TokenStreamsEqualTheReference) {
  // Fixed seed, so a failure repeats with the same rows and states on every run.
  std::mt19937 rng(20240611);
  auto fountains = Fountains();
  for (std::size_t fi = 0; fi < fountains.size(); ++fi) {
    TEditorFountain& f = *fountains[fi];
    // One real parser and one reference per fountain are reused over all 6000 rows, so NewData
    // must reset all scan state or later rows would diverge.
    auto real = f.CreateParser();
    reference::REditorParser ref(&f);
    TTokenParser real_token;
    reference::RTokenParser ref_token;
    for (int i = 0; i < 6000; ++i) {
      // Every fourth row allows up to 40 pieces and the rest up to 8, mixing long rows with many
      // short ones.
      const std::string text = RandomText(rng, i % 4 == 0 ? 40 : 8);
      const TRowAttributeData d = RandomState(rng);
      const std::string what = "fountain " + std::to_string(fi) + " " + Describe(text, d);
      CompareStreams(*real, ref, text, d, what);
      // Stops the whole test at the first mismatch, since the ASSERT inside CompareStreams only
      // left that call.
      if (HasFatalFailure()) return;
      // The token parser takes no fountain, so it is compared under the first set-up only, on all
      // of that set-up's rows and states.
      if (fi == 0) {
        CompareStreams(real_token, ref_token, text, d, "token parser " + what);
        if (HasFatalFailure()) return;
      }
    }
  }
}

TEST(ScanDifferential, RowStepStatesEqualTheReference) {
  // A separate fixed seed, so these documents do not depend on how many draws the token-stream
  // test makes.
  std::mt19937 rng(777);
  auto fountains = Fountains();
  for (std::size_t fi = 0; fi < fountains.size(); ++fi) {
    TEditorFountain& f = *fountains[fi];
    for (int doc = 0; doc < 400; ++doc) {
      TEditorStringList list;
      // Each document has 1 to 12 rows; the last is always raEof and each earlier one is folded
      // with chance one in three, else ends in a line break.
      const int rows = 1 + static_cast<int>(rng() % 12);
      for (int r = 0; r < rows; ++r) {
        const auto i = list.Add(RandomText(rng, 10));
        list.SetRowAttribute(i, r + 1 == rows ? raEof : (rng() % 3 == 0 ? raWrapped : raCrlf));
      }
      // A fresh row parser and reference for each document, so no state is carried from one
      // document into the next.
      auto real = f.CreateRowParser();
      reference::REditorParser ref(&f);
      // Each parser runs CarryAll once over the same list; the two results are then compared entry
      // by entry.
      const auto a = CarryAll(*real, list);
      const auto b = CarryAll(ref, list);
      ASSERT_EQ(a.size(), b.size());
      // Stops at the first differing row and names the fountain, document and row, which with the
      // fixed seed is enough to rebuild the case.
      for (std::size_t i = 0; i < a.size(); ++i)
        ASSERT_TRUE(a[i] == b[i]) << "fountain " << fi << " document " << doc << " row " << i;
    }
  }
}

}  // namespace
}  // namespace poro
