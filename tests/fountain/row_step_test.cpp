// The row step: the state carried from row to row over line breaks and folds, and how a row is
// then tokenized from its stored state.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "fountain/editor_fountain.h"
#include "fountain/fountain_parser.h"
#include "fountain_test_util.h"
#include "text/string_list.h"

namespace poro {
namespace {

using testing::CarryAll;
using testing::MainFountain;

struct Row {
  std::string text;
  int attribute;  // raCrlf, raWrapped, raEof
};

struct State {
  int bracket;
  int wrapped_token;
  int wrapped_byte;
  bool operator==(const State&) const = default;
};
std::ostream& operator<<(std::ostream& os, const State& s) {
  return os << "{" << s.bracket << "," << s.wrapped_token << "," << s.wrapped_byte << "}";
}

struct Tok {
  int kind;
  int start;
  int len;
  bool operator==(const Tok&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Tok& t) {
  return os << "{" << t.kind << "," << t.start << "," << t.len << "}";
}

// Carries the state through every row as the document does and stores it on the rows.
class Doc {
 public:
  Doc(TFountain& f, const std::vector<Row>& rows) : fountain_(f) {
    for (const Row& r : rows) {
      const auto i = list_.Add(r.text);
      list_.SetRowAttribute(i, r.attribute);
    }
    TRowAttributeData d;
    d.BracketIndex = -1;
    auto parser = f.CreateRowParser();
    for (std::int64_t i = 0; i < list_.GetCount(); ++i) {
      d.RowAttribute = static_cast<std::uint8_t>(list_.GetRowAttribute(i));
      list_.PutRowAttributeData(i, d);
      parser->UpdateRowAttributeData(i, list_, d);
      d.PrevRowAttribute = static_cast<std::uint8_t>(list_.GetRowAttribute(i));
    }
  }
  State At(std::int64_t row) const {
    return {list_.GetBracketIndex(row), list_.GetWrappedToken(row), list_.GetWrappedByte(row)};
  }
  std::vector<State> States() const {
    std::vector<State> s;
    for (std::int64_t i = 0; i < list_.GetCount(); ++i)
      s.push_back(At(i));
    return s;
  }
  // Tokens a painter gets for the row: the row's text (plus the next row's when folded) from the
  // row's stored state, up to the first token that starts at or after the row's length.
  std::vector<Tok> Paint(std::int64_t row, std::vector<TFountainColor*>* colors = nullptr) {
    std::string text(list_.GetView(row));
    const auto len = static_cast<std::int64_t>(text.size());
    if (list_.GetRowAttribute(row) == raWrapped && row + 1 < list_.GetCount())
      text += list_.GetView(row + 1);
    TRowAttributeData d;
    list_.GetRowAttributeData(row, d);
    auto p = fountain_.CreateParser();
    p->NewData(text, d);
    std::vector<Tok> out;
    while (p->Next() != toEof && p->SourcePos() < len) {
      out.push_back(
          {p->Token(), static_cast<int>(p->SourcePos()), static_cast<int>(p->TokenLength())});
      if (colors) colors->push_back(p->TokenToFountainColor());
    }
    return out;
  }

 private:
  TFountain& fountain_;
  TEditorStringList list_;
};

struct StateCase {
  const char* name;
  std::vector<Row> rows;
  std::vector<State> states;  // at the start of each row
};

TEST(RowStep, StateAtTheStartOfEachRow) {
  auto f = MainFountain();
  const std::vector<StateCase> cases = {
      {"bracket region over several line breaks",
       {{"a /* b", raCrlf}, {"c d", raCrlf}, {"", raCrlf}, {"e */ f", raCrlf}, {"g", raEof}},
       {{-1, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {-1, 0, 0}}},
      {"region reopened on the closing row",
       {{"/* a", raCrlf}, {"*/ x /* y", raCrlf}, {"*/", raEof}},
       {{-1, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
      {"rows of spaces pass the region through",
       {{"/*", raCrlf}, {"   ", raCrlf}, {"*/", raCrlf}, {"x", raEof}},
       {{-1, 0, 0}, {0, 0, 0}, {0, 0, 0}, {-1, 0, 0}}},
      {"bracket inside a comment or a string opens nothing",
       {{"// /*", raCrlf}, {"\"/*\"", raCrlf}, {"x", raEof}},
       {{-1, 0, 0}, {-1, 0, 0}, {-1, 0, 0}}},
      {"word cut by a fold",
       {{"abcd", raWrapped}, {"ef gh", raCrlf}, {"x", raEof}},
       {{-1, 0, 0}, {-1, toAnk, 2}, {-1, 0, 0}}},
      {"cut reserved word",
       {{"x BEG", raWrapped}, {"IN y", raEof}},
       {{-1, 0, 0}, {-1, toReserve, 2}}},
      {"a tab before the cut word changes nothing",
       {{"\tabcd", raWrapped}, {"ef gh", raEof}},
       {{-1, 0, 0}, {-1, toAnk, 2}}},
      {"word over three rows: resumed by kind, then by length",
       {{"abc", raWrapped}, {"def", raWrapped}, {"gh x", raEof}},
       {{-1, 0, 0}, {-1, toAnk, 0}, {-1, toAnk, 2}}},
      {"line comment carried through every folded row of its line",
       {{"a // bc", raWrapped}, {"de", raWrapped}, {"fg", raCrlf}, {"h", raEof}},
       {{-1, 0, 0}, {-1, toComment, 0}, {-1, toComment, 0}, {-1, 0, 0}}},
      {"region opened and not closed across a fold",
       {{"x /* ab", raWrapped}, {"cd", raCrlf}, {"*/", raEof}},
       {{-1, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
      {"region closing inside the cut token",
       {{"x /* ab", raWrapped}, {"c */ y", raCrlf}, {"z", raEof}},
       {{-1, 0, 0}, {0, 0, 0}, {-1, 0, 0}}},
      {"right bracket itself cut by the fold",
       {{"x /* a *", raWrapped}, {"/ y", raCrlf}, {"z", raEof}},
       {{-1, 0, 0}, {0, toBracket, 1}, {-1, 0, 0}}},
      {"region opening right at the fold",
       {{"abc ", raWrapped}, {"/* x", raCrlf}, {"y", raEof}},
       {{-1, 0, 0}, {-1, 0, 0}, {0, 0, 0}}},
      {"string ending in a row of spaces goes no further",
       {{"x \"ab", raWrapped}, {"   ", raCrlf}, {"cd", raEof}},
       {{-1, 0, 0}, {-1, toQuotation, 3}, {-1, 0, 0}}},
      {"a cut rest longer than the row field is resumed by kind",
       {{std::string(10, 'a'), raWrapped}, {std::string(300, 'a'), raEof}},
       {{-1, 0, 0}, {-1, toAnk, 0}}},
  };
  for (const StateCase& c : cases) {
    Doc doc(*f, c.rows);
    EXPECT_EQ(doc.States(), c.states) << c.name;
  }
}

TEST(RowStep, CutTokensPaintAsOneTokenOnBothRows) {
  auto f = MainFountain();
  {
    Doc doc(*f, {{"x BEG", raWrapped}, {"IN y", raEof}});
    std::vector<TFountainColor*> c0, c1;
    EXPECT_EQ(doc.Paint(0, &c0), (std::vector<Tok>{{toAnk, 0, 1}, {toAnk, 2, 5}}));
    EXPECT_EQ(doc.Paint(1, &c1), (std::vector<Tok>{{toReserve, 0, 2}, {toAnk, 3, 1}}));
    EXPECT_EQ(c0[1], &f->Reserve());
    EXPECT_EQ(c1[0], &f->Reserve());
  }
  // The same cut word with and without a tab before it.
  for (const char* first : {"abcd", "\tabcd", "\t\tabcd"}) {
    Doc doc(*f, {{first, raWrapped}, {"ef gh", raEof}});
    EXPECT_EQ(doc.Paint(1), (std::vector<Tok>{{toAnk, 0, 2}, {toAnk, 3, 2}})) << first;
  }
  // A right bracket cut by the fold: the region ends after its first byte on the next row.
  {
    Doc doc(*f, {{"x /* a *", raWrapped}, {"/ y", raEof}});
    std::vector<TFountainColor*> colors;
    EXPECT_EQ(doc.Paint(1, &colors), (std::vector<Tok>{{toBracket, 0, 1}, {toAnk, 2, 1}}));
    EXPECT_EQ(colors[0], &f->Brackets().Items(0).ItemColor());
    EXPECT_EQ(colors[1], &f->Colors().Ank());
  }
  // A region that stays open: the next row is one bracket token up to the right bracket.
  {
    Doc doc(*f, {{"/* a", raCrlf}, {"b */ c", raEof}});
    EXPECT_EQ(doc.Paint(1), (std::vector<Tok>{{toBracket, 0, 4}, {toAnk, 5, 1}}));
  }
  // A comment continues over folded rows.
  {
    Doc doc(*f, {{"a // b", raWrapped}, {"  c", raCrlf}, {"d", raEof}});
    EXPECT_EQ(doc.Paint(1), (std::vector<Tok>{{toComment, 0, 3}}));
    EXPECT_EQ(doc.Paint(2), (std::vector<Tok>{{toAnk, 0, 1}}));
  }
  // A long cut rest resumed by kind still paints as one word.
  {
    Doc doc(*f, {{std::string(10, 'a'), raWrapped}, {std::string(300, 'a') + " b", raEof}});
    EXPECT_EQ(doc.Paint(1), (std::vector<Tok>{{toAnk, 0, 300}, {toAnk, 301, 1}}));
  }
}

TEST(RowStep, SourceAdapterGivesTheFountainsParser) {
  auto f = MainFountain();
  TRowParserSource& source = *f;
  auto p = source.CreateRowParser();
  ASSERT_NE(dynamic_cast<TEditorParser*>(p.get()), nullptr);
}

}  // namespace
}  // namespace poro

namespace poro {
namespace {

// The editor parser with the row shortcut switched off: every row is scanned.
class TFullScanParser : public TEditorParser {
 public:
  using TEditorParser::TEditorParser;

 protected:
  bool QuickRowStep() const override { return false; }
};

TEST(RowStep, SkippingRowsGivesTheSameStatesAsScanningThem) {
  // Fragments that open, close and hide brackets, including a double-byte character whose trail
  // byte is "{" and a lead byte at the end of a row.
  const char* kParts[] = {"/*", "*/",       "{",        "}", "//",    "\"",        " ",  "ab",
                          "12", "\x83\x7B", "\x82\xA0", "#", "a@b.c", "http://x/", "\t", "\x88"};
  std::mt19937 rng(12345);
  for (int one_bracket = 0; one_bracket < 2; ++one_bracket) {
    auto f = MakeComponent<TEditorFountain>();
    SetMainWindowDefaults(*f);
    if (!one_bracket) {
      TFountainBracketItem& b = f->Brackets().Add();
      b.LeftBracket = "{";
      b.RightBracket = "}";
    }
    for (int doc = 0; doc < 200; ++doc) {
      TEditorStringList list;
      const int rows = 1 + static_cast<int>(rng() % 12);
      for (int r = 0; r < rows; ++r) {
        std::string text;
        const int parts = static_cast<int>(rng() % 6);
        for (int k = 0; k < parts; ++k)
          text += kParts[rng() % (sizeof kParts / sizeof *kParts)];
        const auto i = list.Add(text);
        list.SetRowAttribute(i, r + 1 == rows ? raEof : (rng() % 3 == 0 ? raWrapped : raCrlf));
      }
      TEditorParser quick(f.get());
      TFullScanParser full(f.get());
      const auto a = CarryAll(quick, list);
      const auto b = CarryAll(full, list);
      ASSERT_EQ(a.size(), b.size());
      for (std::size_t i = 0; i < a.size(); ++i)
        ASSERT_TRUE(a[i] == b[i]) << "document " << doc << " row " << i << " bracket "
                                  << a[i].BracketIndex << " vs " << b[i].BracketIndex;
    }
  }
}

}  // namespace
}  // namespace poro
