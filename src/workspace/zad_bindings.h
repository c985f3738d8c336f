#pragma once
// The macro window's host side of the ZAD interpreter without the window: the routines,
// functions and objects through which a program reads and changes the open documents, and the
// messages of their error codes.

#include <cstdint>
#include <string>

namespace poro {

class TDazuDavore;
class TEditor;

// What the bindings reach; the macro window implements it over the main window.
class TZadDocuments {
 public:
  virtual ~TZadDocuments() = default;
  virtual int PageCount() const = 0;
  virtual void ActivatePage(int index) = 0;
  // The editor of the active document, taken at each call; null when there is none.
  virtual TEditor* ActiveEditor() = 0;
  // Appends a line to the output box.
  virtual void Print(const std::string& line) = 0;
  // Shows a text in a message box (DelStr).
  virtual void ShowText(const std::string& text) = 0;
  // The macro editor's own colours (RGB).
  virtual std::int64_t ForeColor() const = 0;
  virtual void SetForeColor(std::int64_t color) = 0;
  virtual std::int64_t BackColor() const = 0;
  virtual void SetBackColor(std::int64_t color) = 0;
};

// Error codes of the host routines.
inline constexpr int kZadInternalError = -1;
inline constexpr int kZadBadPage = -2;
inline constexpr int kZadBadLine = -3;
inline constexpr int kZadBadRow = -4;

// The message of an error code; empty for a code of no routine.
std::string ZadHostErrorMessage(int code);

// Declares the host routines and objects and assigns the interpreter's callbacks to `docs`.
// Done once; the definitions stay for the interpreter's life.
void BindZadHost(TDazuDavore& zad, TZadDocuments& docs);

// The bytes DelStr shows: `count` bytes of the row from the byte under display column `col`
// (tabs and double-byte characters counted in cells), never splitting a character at either
// end. Empty when the column lies past the text.
std::string ZadDelStrText(const TEditor& editor, std::int64_t row, std::int64_t col,
                          std::int64_t count);

}  // namespace poro
