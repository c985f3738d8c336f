#pragma once
// The editor control's window: a scroll area that owns a TEditor, turns Qt events into its
// calls, paints it through a QPainter canvas, and draws and blinks its caret.

#include <QAbstractScrollArea>
#include <QMenu>
#include <QRect>
#include <QRegion>
#include <QTimer>
#include <memory>

#include "editor/editor.h"
#include "platform/editor_host.h"
#include "platform/qt/qt_canvas.h"
#include "platform/qt/qt_clipboard.h"

namespace poro {

class TDialogs;

class TEditorWidget : public QAbstractScrollArea, public EditorHost {
  Q_OBJECT

 public:
  // Shows `editor` (a new TEditor when null); the widget owns it.
  explicit TEditorWidget(QWidget* parent = nullptr, std::unique_ptr<TEditor> editor = nullptr);
  ~TEditorWidget() override;

  TEditor& Editor() { return *editor_; }
  TGlyphCache& GlyphCache() { return glyphs_; }

  // Blinking: on at the platform's cursor flash time; off shows a steady caret (tests).
  void SetCaretBlink(bool on);
  // Whether the caret is drawn now, and where (logical pixels of the viewport).
  bool CaretVisible() const {
    return caret_shown_ && caret_on_ && (hasFocus() || editor_->DropCaretActive());
  }
  QRect CaretRect() const { return QRect(caret_pos_, caret_size_); }

  // ---- EditorHost ----
  TTextMetrics FontMetrics(const TFontSpec& font) override;
  int ClientWidth() const override;
  int ClientHeight() const override;
  TCanvasColor SystemColor(int index) const override;
  void Invalidate(const TCanvasRect& rect) override;
  void InvalidateAll() override;
  void UpdateNow() override;
  void ScrollRect(int dx, int dy, const TCanvasRect& rect) override;
  void ShowScrollBars(bool horizontal, bool vertical) override;
  void SetScrollBar(TScrollBarKind bar, std::int64_t max, std::int64_t page,
                    std::int64_t pos) override;
  void CreateCaret(int width, int height) override;
  void DestroyCaret() override;
  void SetCaretPos(int x, int y) override;
  void ShowCaret() override;
  void HideCaret() override;
  void SetCompositionWindow(int x, int y, int height) override;
  void SetCursor(int cursor) override;
  bool StartDrag(const std::string& text) override;
  bool Focused() const override;
  void SetFocus() override;
  void Beep() override;
  void ShowMessage(const std::string& text) override;

  // Where refusals are told (a paste with a character that has no Shift-JIS form); without
  // dialogs they show as a tool tip at the caret.
  void SetDialogs(TDialogs* dialogs) { dialogs_ = dialogs; }
  QtClipboard& Clipboard() { return clipboard_; }

  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

  // The built-in popup menu, made from the editor's menu model with its states of now; a right
  // click shows it unless the application has a menu of its own (a custom context-menu
  // policy).
  std::unique_ptr<QMenu> BuildPopupMenu();
  // The shape a cursor number stands for: the platform's shapes and the editor's own
  // "RightArrow" (1) and "DragSelCopy" (2).
  static QCursor CursorFor(int cursor, qreal device_pixel_ratio = 1.0);

  // What a drag brings (for the drop handlers and their tests): files named by a uri-list with
  // a local file among them; otherwise text (a uri-list of web addresses only is text).
  struct TDropOffer {
    enum TKind { dkNone, dkFiles, dkText } Kind = dkNone;
    std::vector<std::string> Files;  // local names as the file system spells them
    std::string Text;                // CP932; our private raw type first, as a paste
    bool Unencodable = false;        // text/plain with a character without a Shift-JIS form
    char32_t Refused = 0;
  };
  static TDropOffer ReadDropOffer(const QMimeData* data);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  // Tab types into the editor while it wants tabs, instead of moving the focus.
  bool focusNextPrevChild(bool next) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  // Our own drag's data (text/plain and the raw CP932 bytes), and the drag loop that carries it
  // to wherever it is dropped; returns when it is over.
  static QMimeData* MakeDragData(const std::string& text);
  virtual void RunDrag(QMimeData* data);
  // A hidden page gives back the memory of its row pictures.
  void hideEvent(QHideEvent* event) override;

 private:
  void Blink();
  void UpdateCaretArea();

  std::unique_ptr<TEditor> editor_;
  QtClipboard clipboard_;
  TDialogs* dialogs_ = nullptr;
  TGlyphCache glyphs_;
  QRegion dirty_;  // asked for but not painted yet; scrolls move it along
  bool setting_bars_ = false;
  // Caret.
  QTimer blink_;
  bool blink_enabled_ = true;
  bool caret_created_ = false, caret_shown_ = false, caret_on_ = true;
  QPoint caret_pos_;
  QSize caret_size_;
  // Input method's composition window.
  QRect composition_;
  // Wheel deltas not yet worth a whole row or column.
  int wheel_rows_ = 0, wheel_cols_ = 0;
  double pixel_rows_ = 0, pixel_cols_ = 0;
  // The drag over the editor now: what it brings and whether it is ours.
  TDropOffer drop_;
  bool drop_from_self_ = false;
  const QMimeData* own_drag_data_ = nullptr;  // while our own drag runs
};

}  // namespace poro
