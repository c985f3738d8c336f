/*
 * Supplies document tests with a view double and a row parser, so edits can be watched without a
 * screen. CommentParser carries one bit of state from row to row through BracketIndex, and
 * CommentParserSource hands out a new one through FakeView::ParserSource, which gives null when
 * parse is false. FakeView records each change notification and each invalidated row, and answers
 * caret, scroll and focus queries from plain fields. DocFixture points the view at the document
 * before registering it, so DoChange can read doc->ChangeRecord, and unregisters it on
 * destruction.
 */
#pragma once
// A fake view and a small block-comment parser for document tests.

#include <memory>
#include <string>
#include <vector>

#include "text/editor_screen_strings.h"
#include "text/row_parser.h"

namespace poro::testing {

// Tracks "/*" ... "*/" across rows: BracketIndex 0 inside a comment, -1 outside.
class CommentParser : public TRowParser {
 public:
  void UpdateRowAttributeData(std::int64_t row, const TRowAttributeStringList& rows,
                              TRowAttributeData& data) override {
    std::string_view t = rows.GetView(row);
    // The state entering the row is whatever the previous row left in the data.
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

class CommentParserSource : public TRowParserSource {
 public:
  std::unique_ptr<TRowParser> CreateRowParser() override {
    return std::make_unique<CommentParser>();
  }
};

class FakeView : public TEditorView {
 public:
  void DoChange() override { changes.push_back(doc->ChangeRecord); }
  void InvalidateRow(std::int64_t row) override { invalidated.push_back(row); }
  std::int64_t CaretRow() const override { return row; }
  std::int64_t CaretCol() const override { return col; }
  void SetRow(std::int64_t r) override { row = r; }
  void SetCol(std::int64_t c) override { col = c; }
  std::int64_t TopRow() const override { return top; }
  void SetTopRow(std::int64_t r) override { top = r; }
  bool Focused() const override { return focused; }
  TRowParserSource* ParserSource() override { return parse ? &source : nullptr; }
  std::int64_t ScreenRows() const override { return screen_rows; }

  TEditorScreenStrings* doc = nullptr;
  std::vector<TChangeRecord> changes;
  std::vector<std::int64_t> invalidated;
  std::int64_t row = 0, col = 0, top = 0, screen_rows = 5;
  bool focused = true;
  bool parse = true;
  CommentParserSource source;
};

struct DocFixture {
  DocFixture() {
    view.doc = &doc;
    doc.AddEditor(&view);
    // Raises the undo list limit so tests that undo every step of a long run are not cut short.
    doc.UndoObj().SetUndoListMax(100000);
  }
  ~DocFixture() { doc.RemoveEditor(&view); }
  std::string Text() const { return doc.RangeText(0, doc.Count()).Text; }
  std::vector<std::string> Rows() const {
    std::vector<std::string> r;
    for (std::int64_t i = 0; i < doc.Count(); ++i)
      r.emplace_back(doc.GetView(i));
    return r;
  }
  std::string Attrs() const {
    std::string a;
    for (std::int64_t i = 0; i < doc.Count(); ++i)
      a += "CWEI"[doc.GetRowAttribute(i)];
    return a;
  }

  TEditorScreenStrings doc;
  FakeView view;
};

}  // namespace poro::testing
