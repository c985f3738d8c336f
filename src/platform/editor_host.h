#pragma once
// What the editor control needs of its window: font metrics, the size of its drawing area,
// repaint and scroll requests, scroll bars, the caret it paints, the input method's window,
// the mouse cursor and focus. All geometry is in logical pixels.
//
// An editor without a host works on its text and caret alone; only the visual steps need one.

#include <cstdint>
#include <string>

#include "platform/canvas.h"

namespace poro {

enum class TScrollBarKind { Horizontal, Vertical };

class EditorHost {
 public:
  virtual ~EditorHost() = default;

  // ---- metrics ----
  // The metrics of a font as this window draws it (substitutes included).
  virtual TTextMetrics FontMetrics(const TFontSpec& font) = 0;
  // Size of the area the editor paints, without frame and scroll bars.
  virtual int ClientWidth() const = 0;
  virtual int ClientHeight() const = 0;
  // A system colour (the low byte of a settings colour with the system flag) as RGB.
  virtual TCanvasColor SystemColor(int index) const;

  // ---- painting ----
  // Asks for a repaint of the rectangle (clipped to the area); painting happens later, through
  // the editor's Paint, unless UpdateNow forces it.
  virtual void Invalidate(const TCanvasRect& rect) = 0;
  virtual void InvalidateAll() = 0;
  // Completes pending repaints now.
  virtual void UpdateNow() {}
  // Moves the pixels inside `rect` by (dx, dy) and invalidates the band that came into view.
  virtual void ScrollRect(int dx, int dy, const TCanvasRect& rect) = 0;

  // ---- scroll bars ----
  virtual void ShowScrollBars(bool horizontal, bool vertical) = 0;
  // Range 0..max with a page of `page` and the thumb at `pos`.
  virtual void SetScrollBar(TScrollBarKind bar, std::int64_t max, std::int64_t page,
                            std::int64_t pos) = 0;

  // ---- caret (drawn by the window; it blinks while shown) ----
  virtual void CreateCaret(int width, int height) = 0;
  virtual void DestroyCaret() = 0;
  virtual void SetCaretPos(int x, int y) = 0;
  virtual void ShowCaret() = 0;
  virtual void HideCaret() = 0;

  // ---- input method: its composition window sits at (x, y), `height` high ----
  virtual void SetCompositionWindow(int x, int y, int height) = 0;

  // ---- mouse cursor and focus ----
  // A cursor number (crDefault 0, crIBeam -4, crDrag -12, registered cursors from 1).
  virtual void SetCursor(int cursor) = 0;
  virtual bool Focused() const = 0;
  virtual void SetFocus() = 0;

  // ---- drag and drop ----
  // Runs a drag of the text (CP932) out of the editor, to itself or to other programs, and
  // returns when it is over; false when the window cannot drag.
  virtual bool StartDrag(const std::string& /*text*/) { return false; }

  // ---- feedback ----
  // The platform's beep: a key or character that could not be typed.
  virtual void Beep() {}
  // Tells the user something the editor refused (UTF-8), without stopping the work.
  virtual void ShowMessage(const std::string& /*text*/) {}
};

// The usual values of the system colours, for editors without a window.
inline TCanvasColor DefaultSystemColor(int index) {
  switch (index) {
    case 5:  // window
      return 0xFFFFFF;
    case 8:  // window text
      return 0x000000;
    case 13:  // highlight
      return 0xD77800;
    case 14:  // highlight text
      return 0xFFFFFF;
    case 15:  // button face
      return 0xF0F0F0;
    case 17:  // grey text
      return 0x6D6D6D;
    default:
      return 0x000000;
  }
}

inline TCanvasColor EditorHost::SystemColor(int index) const {
  return DefaultSystemColor(index);
}

}  // namespace poro
