// Fuzz target: edits, undo and redo of a document with word wrap on and off, against a model.
//
// The input is read as a program of edits (ReplaceRows with multi-line CP932 text, also lone
// lead bytes and odd bytes), word wrap switches, rule and fold width changes, undo and redo.
// After every step the document's text equals the model's, its rows equal a fresh fold of the
// whole text and the parsed colouring state equals a parse from the start; at the end undoing
// every step gives back the bytes of the first text and redoing every step the last. Any
// difference aborts.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "text/editor_screen_strings.h"
#include "text/editor_view.h"
#include "text/row_parser.h"

namespace {

using namespace poro;

[[noreturn]] void Fail(const char* what, std::size_t step) {
  std::fprintf(stderr, "document_fuzz: %s (step %zu)\n", what, step);
  std::abort();
}

// Reads the input a byte at a time; zeros once it is used up.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool Done() const { return pos_ >= size_; }
  std::uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

// "/*" ... "*/" across rows, so re-colouring carries a state from row to row.
class CommentParser : public TRowParser {
 public:
  void UpdateRowAttributeData(std::int64_t row, const TRowAttributeStringList& rows,
                              TRowAttributeData& data) override {
    std::string_view t = rows.GetView(row);
    bool in = data.BracketIndex == 0;
    for (std::size_t i = 0; i + 1 < t.size(); ++i) {
      if (!in && t[i] == '/' && t[i + 1] == '*') {
        in = true;
        ++i;
      } else if (in && t[i] == '*' && t[i + 1] == '/') {
        in = false;
        ++i;
      }
    }
    data.BracketIndex = in ? 0 : -1;
  }
};

class View : public TEditorView, public TRowParserSource {
 public:
  explicit View(int tab) : tab_(tab) {}
  TCellView CellView() const override {
    TCellView v;
    v.TabSpaceCount = tab_;
    return v;
  }
  TRowParserSource* ParserSource() override { return this; }
  std::unique_ptr<TRowParser> CreateRowParser() override {
    return std::make_unique<CommentParser>();
  }
  std::int64_t ScreenRows() const override { return 3; }

 private:
  int tab_;
};

// Pieces the text of an edit is made of: line breaks of every kind, tabs, the characters the
// folding rules look at, double-byte characters and runs long enough to fold.
const char* const kPieces[] = {
    "\r\n",
    "\n",
    "\r",
    "\t",
    " ",
    ".",
    ",",
    "(",
    ")",
    "/*",
    "*/",
    "\x82\xA0",              // あ
    "\x81\x42",              // 。
    "\x81\x41",              // 、
    "\x81\x75",              // 「
    "\x81\x76",              // 」
    "\x81\x5B",              // ー
    "\x81\x69",              // （
    "\xB1",                  // half-width katakana
    "\x82",                  // a lone lead byte
    "\x82\r\n",              // a lead byte before a line break
    "xxxxxxxxxxxxxxxxxxx",   // 19
    "yyyyyyyyyyyyyyyyyyyy",  // 20
    "word word word word word word word word ",
    "\x8A\xBF\x8E\x9A\x82\xA9\x82\xC8\x8D\xAC\x82\xB6\x82\xE8\x95\xB6",  // 漢字かな混じり文
};
constexpr std::size_t kPieceCount = sizeof(kPieces) / sizeof(kPieces[0]);

std::string ReadText(Input& in) {
  std::string t;
  for (int n = in.Byte() % 24; n > 0; --n) {
    const std::uint8_t b = in.Byte();
    if (b < 0x80) {
      t += kPieces[b % kPieceCount];
    } else if (b < 0xC0) {
      // A run of one letter, up to 260 bytes: wide lines at every fold width.
      t.append(static_cast<std::size_t>(in.Byte()) + (b & 7), static_cast<char>('a' + (b & 7)));
    } else {
      t += static_cast<char>(in.Byte());  // any byte at all
    }
  }
  return t;
}

bool EndsWithBreak(std::string_view t) {
  return !t.empty() && (t.back() == '\r' || t.back() == '\n');
}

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

// The text and whether its last line has no line break (such a last line after a final line
// break is an empty row of its own).
struct State {
  std::string Text;
  bool Unterminated = false;
  bool operator==(const State&) const = default;
};

struct Row {
  std::string Text;
  int Attribute;
  bool operator==(const Row&) const = default;
};

std::vector<Row> FreshFold(TEditorScreenStrings& doc, const State& s) {
  std::vector<Row> rows;
  if (!s.Text.empty()) {
    TEditorStringList list;
    doc.WrapText(s.Text, list);
    for (std::int64_t i = 0; i < list.Count(); ++i)
      rows.push_back({std::string(list.GetView(i)), list.GetRowAttribute(i)});
  }
  if (s.Unterminated) {
    if (s.Text.empty() || EndsWithBreak(s.Text)) {
      rows.push_back({"", raEof});
    } else {
      rows.back().Attribute = raEof;
    }
  }
  return rows;
}

std::vector<Row> Rows(const TEditorScreenStrings& doc) {
  std::vector<Row> rows;
  for (std::int64_t i = 0; i < doc.Count(); ++i)
    rows.push_back({std::string(doc.GetView(i)), doc.GetRowAttribute(i)});
  return rows;
}

void Check(TEditorScreenStrings& doc, const State& s, std::size_t step) {
  if (doc.RangeText(0, doc.Count()).Text != s.Text) Fail("text differs from the model", step);
  if (Rows(doc) != FreshFold(doc, s)) Fail("rows differ from a fresh fold", step);
  // The parsed prefix holds the state a parse from the first row gives.
  if (doc.ParsedRows() > doc.Count()) Fail("parsed rows past the end", step);
  CommentParser parser;
  TRowAttributeData data;
  data.BracketIndex = -1;
  for (std::int64_t i = 0; i < doc.ParsedRows(); ++i) {
    if (doc.GetBracketIndex(i) != data.BracketIndex ||
        doc.GetPrevRowAttribute(i) != data.PrevRowAttribute) {
      Fail("colouring state differs from a fresh parse", step);
    }
    data.RowAttribute = static_cast<std::uint8_t>(doc.GetRowAttribute(i));
    parser.UpdateRowAttributeData(i, doc, data);
    data.PrevRowAttribute = static_cast<std::uint8_t>(doc.GetRowAttribute(i));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in(data, size);
  TEditorScreenStrings doc;
  View view(1 + in.Byte() % 12);
  doc.AddEditor(&view);
  doc.UndoObj().SetUndoListMax(1 << 20);
  TEditorWrapOption& option = doc.WrapOption();
  option.SetWrapByte(20 + in.Byte() % 231);
  option.SetWordBreak(true);

  State model;
  model.Text = ReadText(in);
  doc.ReplaceRows(0, 0, model.Text);
  model.Unterminated = !model.Text.empty() && !EndsWithBreak(model.Text);
  model.Text = NormalizeBreaks(model.Text);
  doc.SetWordWrap(true);
  // The states the undo steps lead back to, and where the document stands among them.
  std::vector<State> history{model};
  std::size_t at = 0;

  std::size_t step = 0;
  for (; !in.Done() && step < 400; ++step) {
    const std::uint8_t op = in.Byte();
    switch (op % 16) {
      default: {  // an edit, most of the time
        const std::vector<Row> rows = FreshFold(doc, model);
        const auto n = static_cast<std::int64_t>(rows.size());
        std::int64_t row;
        const std::uint8_t where = in.Byte();
        if (where < 32) {
          row = n;  // at the end
        } else if (where < 64) {
          row = n > 0 ? n - 1 : 0;  // the last row, often the empty one
        } else {
          row = n > 0 ? static_cast<std::int64_t>(in.Byte()) % (n + 1) : 0;
        }
        const std::int64_t count =
            row < n ? in.Byte() % (std::min<std::int64_t>(6, n - row) + 1) : 0;
        const std::string text = ReadText(in);
        const bool keep_last_line = (op & 0x80) != 0;
        std::vector<std::size_t> offset{0};
        for (const Row& r : rows)
          offset.push_back(offset.back() + r.Text.size() + (r.Attribute == raCrlf ? 2 : 0));
        doc.ReplaceRows(row, count, text, keep_last_line);
        if (count == 0 && text.empty()) break;
        model.Text = model.Text.substr(0, offset[static_cast<std::size_t>(row)]) +
                     NormalizeBreaks(text) +
                     model.Text.substr(offset[static_cast<std::size_t>(row + count)]);
        if (row + count >= n) {
          model.Unterminated =
              keep_last_line || (!model.Text.empty() && !EndsWithBreak(model.Text));
        }
        history.resize(at + 1);
        history.push_back(model);
        ++at;
        break;
      }
      case 1:
        doc.SetWordWrap(!doc.WordWrap());
        history = {model};
        at = 0;
        break;
      case 2: {
        const auto settings = [&option] {
          return std::make_tuple(option.WrapByte(), option.WordBreak(), option.FollowPunctuation(),
                                 option.PunctuationStr(), option.Leading(), option.LeadStr(),
                                 option.FollowStr(), option.FollowRetMark());
        };
        const auto before = settings();
        const std::uint8_t b = in.Byte();
        switch (b % 8) {
          case 0:
            option.SetWordBreak(!option.WordBreak());
            break;
          case 1:
            option.SetFollowPunctuation(!option.FollowPunctuation());
            break;
          case 2:
            option.SetLeading(!option.Leading());
            break;
          case 3:
            option.SetFollowRetMark(!option.FollowRetMark());
            break;
          case 4:
            option.SetPunctuationStr(ReadText(in));
            break;
          case 5:
            option.SetLeadStr(ReadText(in));
            break;
          case 6:
            option.SetFollowStr(ReadText(in));
            break;
          case 7:
            option.SetWrapByte(in.Byte());  // clamped to 20..250
            break;
        }
        // A change of the rules refolds the text and empties the undo lists while word wrap
        // is on; while it is off, or when nothing changed, the rows and the history stay.
        if (doc.WordWrap() && settings() != before) {
          history = {model};
          at = 0;
        }
        break;
      }
      case 3:
        if (doc.UndoObj().CanUndo() != (at > 0)) Fail("undo list does not match", step);
        if (at > 0) {
          doc.Undo();
          model = history[--at];
        }
        break;
      case 4:
        if (doc.UndoObj().CanRedo() != (at + 1 < history.size())) {
          Fail("redo list does not match", step);
        }
        if (at + 1 < history.size()) {
          doc.Redo();
          model = history[++at];
        }
        break;
    }
    if (option.WrapByte() < TEditorWrapOption::kMinWrapByte ||
        option.WrapByte() > TEditorWrapOption::kMaxWrapByte) {
      Fail("fold width out of range", step);
    }
    Check(doc, model, step);
  }

  // Undo everything, then redo everything.
  while (at > 0) {
    doc.Undo();
    Check(doc, history[--at], step);
  }
  if (doc.UndoObj().CanUndo()) Fail("undo list longer than the history", step);
  while (at + 1 < history.size()) {
    doc.Redo();
    Check(doc, history[++at], step);
  }
  if (doc.UndoObj().CanRedo()) Fail("redo list longer than the history", step);
  doc.RemoveEditor(&view);
  return 0;
}
