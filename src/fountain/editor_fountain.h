#pragma once
// The editor's default fountain: reserved words, one line-comment marker, one quotation
// character, numbers with an optional hexadecimal prefix, "#" control codes, URLs, mail
// addresses, bracket regions, words, double-byte text and symbols.
// Its parts live in their own files; this header brings them all in, so one include gives the
// fountain with its colours, brackets, parser and the main window's defaults.

#include <memory>
#include <string>

#include "fountain/editor_brackets.h"
#include "fountain/editor_colors.h"
#include "fountain/editor_parser.h"
#include "fountain/fountain.h"
#include "fountain/fountain_parser.h"
#include "fountain/main_window_defaults.h"

namespace poro {

class TEditorFountain : public TFountain {
 public:
  // Plain values, stored without notification (the view settings notify when they change them).
  // A parser takes them when it is created.
  std::string Commenter;     // starts a comment to the end of the line (case-sensitive)
  bool ControlCode = false;  // "#" digits and "#$" hexadecimal digits
  std::string HexPrefix;     // prefix of hexadecimal numbers (ASCII letter case ignored)
  bool Mail = false;
  std::string Quotation;  // its first byte is the quotation character
  bool Url = false;

  TEditorColors& Colors() { return *FColors; }
  void SetColors(TEditorColors& value) { FColors->Assign(value); }
  TEditorBracketCollection& EditorBrackets() {
    return static_cast<TEditorBracketCollection&>(*FBrackets);
  }

  std::unique_ptr<TFountainParser> CreateParser() override;

  // Set the background, text colour or style of every token colour (all of Colors but Select
  // and Hit); listeners hear one change.
  virtual void SetAllBkColor(TColor value);
  virtual void SetAllColor(TColor value);
  virtual void SetAllStyle(TFontStyles value);

  void ForEachColor(TColorVisitor& visitor) override;

 protected:
  TEditorFountain() = default;
  void Construct() override;
  std::unique_ptr<TFountainBracketCollection> CreateBrackets() override;
  virtual std::unique_ptr<TEditorColors> CreateColors();
  // Skips the colours named "Select" and "Hit".
  void SetColorProc(std::string_view name, TFountainColor& color) override;

  std::unique_ptr<TEditorColors> FColors;

 private:
  void SetAll(int flag, const TFountainColor& value);

  template <class T, class... A>
  friend std::unique_ptr<T> MakeComponent(A&&... args);
};

}  // namespace poro
