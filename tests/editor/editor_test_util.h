#pragma once
// A fake window for TEditor (fixed metrics, calls kept as short strings) and a canvas that
// records what is drawn, glyph by glyph.

#include <cstdio>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "platform/canvas.h"
#include "platform/cp932_codec.h"
#include "platform/editor_host.h"

namespace poro::testing {

inline std::string RectText(const TCanvasRect& r) {
  char b[64];
  std::snprintf(b, sizeof b, "%d,%d,%d,%d", r.Left, r.Top, r.Right, r.Bottom);
  return b;
}

inline std::string ColorText(TCanvasColor c) {
  char b[16];
  std::snprintf(b, sizeof b, "%06X", c);
  return b;
}

// Cells 8 x 16 pixels. With the default settings the text starts at (31, 2): margin 19 plus
// the image bar of 12.
class FakeHost : public EditorHost {
 public:
  TTextMetrics Metrics{16, 0, 8, 13};
  int Width = 31 + 4 + 80 * 8;   // 80 visible columns
  int Height = 2 + 5 + 10 * 16;  // 10 visible rows
  bool HasFocus = true;
  std::vector<std::string> Log;  // "inv L,T,R,B", "scroll DX,DY L,T,R,B", "all", ...
  int CaretX = -1, CaretY = -1, CaretW = 0, CaretH = 0;
  bool CaretShown = false;
  int ImeX = -1, ImeY = -1;
  int Cursor = 0;
  std::int64_t VMax = -1, VPos = -1, HMax = -1, HPos = -1;

  TTextMetrics FontMetrics(const TFontSpec&) override { return Metrics; }
  int ClientWidth() const override { return Width; }
  int ClientHeight() const override { return Height; }
  void Invalidate(const TCanvasRect& r) override { Log.push_back("inv " + RectText(r)); }
  void InvalidateAll() override { Log.push_back("all"); }
  void ScrollRect(int dx, int dy, const TCanvasRect& r) override {
    Log.push_back("scroll " + std::to_string(dx) + "," + std::to_string(dy) + " " + RectText(r));
  }
  void ShowScrollBars(bool, bool) override {}
  void SetScrollBar(TScrollBarKind bar, std::int64_t max, std::int64_t, std::int64_t pos) override {
    (bar == TScrollBarKind::Vertical ? VMax : HMax) = max;
    (bar == TScrollBarKind::Vertical ? VPos : HPos) = pos;
  }
  void CreateCaret(int w, int h) override {
    CaretW = w;
    CaretH = h;
    CaretShown = false;
  }
  void DestroyCaret() override { CaretShown = false; }
  void SetCaretPos(int x, int y) override {
    CaretX = x;
    CaretY = y;
  }
  void ShowCaret() override { CaretShown = true; }
  void HideCaret() override { CaretShown = false; }
  void SetCompositionWindow(int x, int y, int) override {
    ImeX = x;
    ImeY = y;
  }
  void SetCursor(int cursor) override { Cursor = cursor; }
  bool Focused() const override { return HasFocus; }
  void SetFocus() override { HasFocus = true; }
};

// Keeps every call; DrawRowText is kept glyph by glyph as "x:glyph:colour[:b][:i]" (the glyph in
// UTF-8, blanks left out), so tests see where each character lands and how it looks.
class RecordingCanvas : public Canvas {
 public:
  std::vector<std::string> Calls;
  std::vector<std::string> Glyphs;
  std::vector<std::int64_t> Keys;

  void SetFont(const TFontSpec&) override {}
  void FillRect(const TCanvasRect& r, TCanvasColor c) override {
    Calls.push_back("fill " + RectText(r) + " " + ColorText(c));
  }
  void DrawRowText(const TRowText& row) override {
    Calls.push_back("text " + std::to_string(row.X) + "," + std::to_string(row.Y) + " " +
                    std::string(row.Text));
    Keys.push_back(row.Key);
    for (const TTextSpan& s : row.Spans) {
      for (std::int32_t i = s.Start; i < s.Start + s.Length;) {
        const std::string_view rest = row.Text.substr(static_cast<std::size_t>(i));
        const DecodedChar d = Cp932::DecodeOne(rest);
        if (d.code != U' ') {
          std::string g = std::to_string(row.X + i * row.CellWidth) + ":" +
                          Cp932::DecodeToUtf8(rest.substr(0, static_cast<std::size_t>(d.bytes))) +
                          ":" + ColorText(s.Color);
          if (s.Style & kStyleBold) g += ":b";
          if (s.Style & kStyleItalic) g += ":i";
          Glyphs.push_back(g);
        }
        i += d.bytes;
      }
    }
  }
  void Line(int x1, int y1, int x2, int y2, TCanvasColor c) override {
    Calls.push_back("line " + std::to_string(x1) + "," + std::to_string(y1) + "," +
                    std::to_string(x2) + "," + std::to_string(y2) + " " + ColorText(c));
  }
  void DrawImage(int x, int y, int list, int index) override {
    Calls.push_back("image " + std::to_string(x) + "," + std::to_string(y) + " " +
                    std::to_string(list) + ":" + std::to_string(index));
  }
  void DottedLine(int x1, int y, int x2, TCanvasColor back, TCanvasColor dot) override {
    Calls.push_back("dots " + std::to_string(x1) + "," + std::to_string(y) + "," +
                    std::to_string(x2) + " " + ColorText(back) + " " + ColorText(dot));
  }
};

// An editor on a fake window, with its text given as rows joined by CR LF.
struct EditorFixture {
  TEditor editor;
  FakeHost host;
  EditorFixture() { editor.SetHost(&host); }
  ~EditorFixture() { editor.SetHost(nullptr); }
  void SetText(std::string_view text) {
    editor.Lines().SetTextStr(text);
    host.Log.clear();
  }
};

}  // namespace poro::testing
