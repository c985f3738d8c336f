#pragma once
// What the workspace needs of the editor on a document page. The editor control implements it
// for the window; tests use a fake over a real document.

#include <cstdint>
#include <string>

#include "text/editor_screen_strings.h"
#include "text/editor_strings.h"
#include "workspace/save_conversions.h"

namespace poro {

class TPageEditor {
 public:
  virtual ~TPageEditor() = default;

  // The document this editor shows (shared with the split view) and its Lines facade.
  virtual TEditorScreenStrings& Document() = 0;
  virtual TEditorStrings& Lines() = 0;

  // Per-document state the editor carries for everybody who reads it (macros, printing). The
  // workspace keeps the page's own record and mirrors it here.
  virtual bool Modified() const = 0;
  virtual void SetModified(bool value) = 0;
  virtual void SetFileName(const std::string& name) = 0;
  virtual void SetNewSts(bool value) = 0;

  // The caret and the first visible row.
  virtual std::int64_t Row() const = 0;
  virtual std::int64_t Col() const = 0;
  virtual std::int64_t TopRow() const = 0;
  virtual void SetRow(std::int64_t row) = 0;
  virtual void SetCol(std::int64_t col) = 0;
  virtual void SetTopRow(std::int64_t row) = 0;

  // How lines are laid out, for the save-time conversions.
  virtual TLineLayout Layout() const = 0;
  virtual void SetWordWrap(bool value) = 0;

  // Keys and typing change nothing (the grep results).
  virtual void SetReadOnly(bool /*value*/) {}
  virtual void SetFocus() {}
};

}  // namespace poro
