#pragma once
// The page editor the workspace sees, on the main window's editor widget.

#include "editor/editor.h"
#include "editor/ui/editor_widget.h"
#include "workspace/page_editor.h"

namespace poro {

// What the workspace needs of a page's editor, on the editor widget. The widget belongs to its
// tab; this object never outlives the page and never deletes the widget.
class TEditorPage : public TPageEditor {
 public:
  explicit TEditorPage(TEditorWidget* widget) : widget_(widget) {}
  TEditorWidget* Widget() const { return widget_; }
  TEditor& E() const { return widget_->Editor(); }

  TEditorScreenStrings& Document() override { return E().List(); }
  TEditorStrings& Lines() override { return E().Lines(); }
  bool Modified() const override { return E().Modified; }
  void SetModified(bool value) override { E().Modified = value; }
  void SetFileName(const std::string& name) override { E().FileName = name; }
  void SetNewSts(bool value) override { E().NewSts = value; }
  std::int64_t Row() const override { return E().Row(); }
  std::int64_t Col() const override { return E().Col(); }
  std::int64_t TopRow() const override { return E().TopRow(); }
  void SetRow(std::int64_t row) override { E().SetRow(row); }
  void SetCol(std::int64_t col) override { E().SetCol(col); }
  void SetTopRow(std::int64_t row) override { E().SetTopRow(row); }
  TLineLayout Layout() const override {
    return {E().Caret().TabSpaceCount(), E().WordWrap(), E().WrapOption().WrapByte()};
  }
  void SetWordWrap(bool value) override { E().SetWordWrap(value); }
  void SetReadOnly(bool value) override { E().SetReadOnly(value); }
  void SetFocus() override { widget_->setFocus(); }

 private:
  TEditorWidget* widget_;
};

inline TEditorWidget* WidgetOf(const TPageEditor& editor) {
  return static_cast<const TEditorPage&>(editor).Widget();
}

}  // namespace poro
