#pragma once
// What the document needs of a view that shows it. The editor control implements this; tests
// use a fake. Every member has a harmless default so a view implements only what it has.

#include <cstdint>

#include "text/dbcs.h"

namespace poro {

class TRowParserSource;

class TEditorView {
 public:
  virtual ~TEditorView() = default;

  // Called once at the end of the outermost update; the view reads the document's ChangeRecord.
  virtual void DoChange() {}
  // A row whose colouring changed during re-colouring.
  virtual void InvalidateRow(std::int64_t /*row*/) {}
  // Metrics, scroll bars and a full repaint.
  virtual void RefreshView() {}

  // Caret and scrolling.
  virtual std::int64_t CaretRow() const { return 0; }
  virtual std::int64_t CaretCol() const { return 0; }
  virtual void SetRow(std::int64_t /*row*/) {}
  virtual void SetCol(std::int64_t /*col*/) {}
  virtual std::int64_t TopRow() const { return 0; }
  virtual void SetTopRow(std::int64_t /*row*/) {}
  // Puts the caret `offset` bytes after the start of `row` (a raCrlf row counts its length
  // plus 2, the last row its length plus 1, a folded row its length).
  virtual void SetCaretByOffset(std::int64_t /*row*/, std::int64_t /*offset*/) {}
  virtual void CaretBeginUpdate() {}
  virtual void CaretEndUpdate() {}
  virtual bool Focused() const { return false; }

  // Selection and search hit.
  virtual bool HasSelectionOrHit() const { return false; }
  virtual void ClearSelection() {}

  // What folding and colouring take from the owner view.
  virtual TCellView CellView() const { return {}; }
  virtual TRowParserSource* ParserSource() { return nullptr; }
  // Rows that fit on the display screen; re-colouring runs at most twice this far.
  virtual std::int64_t ScreenRows() const { return 50; }
  virtual bool Loading() const { return false; }
  virtual bool InitBracketsFull() const { return false; }
};

}  // namespace poro
