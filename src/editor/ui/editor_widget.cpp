// The editor control's window: Qt events in, TEditor calls out; painting and the caret.
#include "editor/ui/editor_widget.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QStyleHints>
#include <QToolTip>
#include <QUrl>
#include <QWheelEvent>
#include <cmath>

#include "editor/editor_popup_menu.h"
#include "platform/cp932_codec.h"
#include "platform/dialogs.h"
#include "platform/qt/qt_key_codes.h"

namespace poro {

// Takes ownership of the given editor, or makes a default one when none is passed. The viewport is
// set up before the editor is wired in, and the host and clipboard are handed over last, once
// every member they reach exists.
TEditorWidget::TEditorWidget(QWidget* parent, std::unique_ptr<TEditor> editor)
    : QAbstractScrollArea(parent),
      editor_(editor ? std::move(editor) : std::make_unique<TEditor>()) {
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled, true);
  // Qt neither erases nor fills the viewport before a paint, so the editor's Paint must cover
  // every pixel of each rectangle it is given.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent, true);
  viewport()->setAutoFillBackground(false);
  viewport()->setCursor(Qt::IBeamCursor);
  // The cursor changes over the margins and the selection without a button held.
  viewport()->setMouseTracking(true);
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
  // Both bars stay hidden until the editor asks for them through ShowScrollBars.
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  resize(185, 89);
  connect(&blink_, &QTimer::timeout, this, [this] { Blink(); });
  // From here on the editor calls back into this widget for metrics, painting, the caret and
  // scroll bars.
  editor_->SetHost(this);
  editor_->SetClipboard(&clipboard_);
}

// clipboard_ is declared after editor_, so it is destroyed first. Detaching the clipboard and host
// here keeps the editor, which dies last, from reaching either one.
TEditorWidget::~TEditorWidget() {
  blink_.stop();
  editor_->SetClipboard(nullptr);
  editor_->SetHost(nullptr);
}

// ---- metrics ----

TTextMetrics TEditorWidget::FontMetrics(const TFontSpec& font) {
  return DisplayFontMetrics(font);
}
int TEditorWidget::ClientWidth() const {
  return viewport()->width();
}
int TEditorWidget::ClientHeight() const {
  return viewport()->height();
}

// Packs a palette colour with red in the low byte: red 0x12, green 0x34 and blue 0x56 give
// 0x563412. Only the listed indices come from the widget's palette; every other index goes to
// DefaultSystemColor.
TCanvasColor TEditorWidget::SystemColor(int index) const {
  auto from = [](const QColor& c) {
    return static_cast<TCanvasColor>(c.red() | (c.green() << 8) | (c.blue() << 16));
  };
  const QPalette& p = palette();
  switch (index) {
    case 5:
      return from(p.color(QPalette::Base));
    case 8:
      return from(p.color(QPalette::Text));
    case 13:
      return from(p.color(QPalette::Highlight));
    case 14:
      return from(p.color(QPalette::HighlightedText));
    case 15:
      return from(p.color(QPalette::Button));
    case 17:
      return from(p.color(QPalette::Disabled, QPalette::Text));
    default:
      return DefaultSystemColor(index);
  }
}

// ---- painting ----

void TEditorWidget::Invalidate(const TCanvasRect& rect) {
  // Empty rectangles are dropped. Others are also kept in dirty_, so UpdateNow and ScrollRect know
  // what is still waiting to be painted.
  if (rect.Empty()) return;
  const QRect r(rect.Left, rect.Top, rect.Width(), rect.Height());
  dirty_ += r;
  viewport()->update(r);
}

void TEditorWidget::InvalidateAll() {
  // Replaces rather than adds, since the whole viewport now covers any earlier region.
  dirty_ = QRegion(viewport()->rect());
  viewport()->update();
}

void TEditorWidget::UpdateNow() {
  // Paints the pending region at once instead of waiting for the event loop.
  viewport()->repaint(dirty_);
}

// Example: r is 400 by 300 at the origin and dy is -16. The translated rectangle spans y -16 to
// 283, so exposed is the 16-pixel strip at y 284 to 299. A pending area at y 100 to 119 moves to y
// 84 to 103.
void TEditorWidget::ScrollRect(int dx, int dy, const TCanvasRect& rect) {
  const QRect r(rect.Left, rect.Top, rect.Width(), rect.Height());
  // What was asked for but not painted yet moves with the pixels.
  const QRegion moved = dirty_.intersected(r).translated(dx, dy).intersected(r);
  const QRegion exposed = QRegion(r).subtracted(QRegion(r.translated(dx, dy)));
  viewport()->scroll(dx, dy, r);
  dirty_ += moved;
  dirty_ += exposed;
  // Qt's scroll already repaints the strip it uncovers. Only the moved pending area needs its own
  // update.
  if (!moved.isEmpty()) viewport()->update(moved);
}

void TEditorWidget::paintEvent(QPaintEvent* event) {
  // Cleared before painting, since this paint is taken to satisfy what was pending.
  dirty_ = QRegion();
  QPainter painter(viewport());
  TQtCanvas canvas(painter, glyphs_);
  const QRect r = event->rect();
  // QRect's right() and bottom() are inclusive, so 1 is added to make an exclusive edge: a rect 10
  // wide at x 0 has right() 9 and passes 10.
  editor_->Paint(canvas, {r.left(), r.top(), r.right() + 1, r.bottom() + 1});
  if (CaretVisible() && r.intersects(CaretRect())) {
    // The caret inverts what it covers.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    // Drawn after the editor's paint so the XOR inverts the finished pixels underneath.
    painter.fillRect(CaretRect(), Qt::white);
  }
}

// ---- scroll bars ----

void TEditorWidget::ShowScrollBars(bool horizontal, bool vertical) {
  setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void TEditorWidget::SetScrollBar(TScrollBarKind bar, std::int64_t max, std::int64_t page,
                                 std::int64_t pos) {
  QScrollBar* b = bar == TScrollBarKind::Vertical ? verticalScrollBar() : horizontalScrollBar();
  // While set, scrollContentsBy ignores the value changes made here, so the editor's own update
  // does not come back to it as a user scroll.
  setting_bars_ = true;
  // QScrollBar holds int values, so the range is capped at INT32_MAX. The page step is at least 1.
  b->setRange(0, static_cast<int>(std::min<std::int64_t>(max, INT32_MAX)));
  b->setPageStep(static_cast<int>(std::max<std::int64_t>(1, page)));
  b->setSingleStep(1);
  b->setValue(static_cast<int>(pos));
  setting_bars_ = false;
}

void TEditorWidget::scrollContentsBy(int dx, int dy) {
  if (setting_bars_) return;
  // Only the axis that moved is reported, as a track to the bar's new value.
  if (dy != 0) editor_->VScroll(scTrack, verticalScrollBar()->value());
  if (dx != 0) editor_->HScroll(scTrack, horizontalScrollBar()->value());
}

void TEditorWidget::wheelEvent(QWheelEvent* event) {
  const bool shift = event->modifiers() & Qt::ShiftModifier;
  const int lines = std::max(1, QApplication::wheelScrollLines());
  double rows = 0, cols = 0;
  // Touchpad example: RowHeight 16 and a pixel y of -24 add 1.5 to pixel_rows_. One row scrolls
  // now and 0.5 waits for the next event.
  if (!event->pixelDelta().isNull()) {
    // A touchpad: pixels, gathered until they make whole rows or columns.
    QPoint px = event->pixelDelta();
    // With Shift held and no sideways motion, the vertical motion scrolls sideways instead.
    if (shift && px.x() == 0) px = QPoint(px.y(), 0);
    pixel_rows_ -= static_cast<double>(px.y()) / std::max(1, editor_->RowHeight());
    pixel_cols_ -= static_cast<double>(px.x()) / std::max(1, editor_->CharWidth());
    rows = std::trunc(pixel_rows_);
    cols = std::trunc(pixel_cols_);
    pixel_rows_ -= rows;
    pixel_cols_ -= cols;
  } else {
    // A wheel: the platform's lines per notch of 120.
    QPoint a = event->angleDelta();
    if (shift && a.x() == 0) a = QPoint(a.y(), 0);
    wheel_rows_ -= a.y() * lines;
    wheel_cols_ -= a.x() * lines;
    // Integer division truncates toward zero, so the remainder keeps its sign. One notch up (120)
    // at 3 lines makes wheel_rows_ -360, giving rows -3. A half notch (60) gives -180, which is
    // rows -1 with -60 kept.
    rows = wheel_rows_ / 120;
    cols = wheel_cols_ / 120;
    wheel_rows_ -= static_cast<int>(rows) * 120;
    wheel_cols_ -= static_cast<int>(cols) * 120;
  }
  if (rows != 0 || cols != 0)
    editor_->ScrollView(static_cast<std::int64_t>(rows), static_cast<std::int64_t>(cols));
  event->accept();
}

// ---- caret ----

void TEditorWidget::SetCaretBlink(bool on) {
  // Turning blinking on starts no timer here; ShowCaret starts it. caret_on_ is set so a steady
  // caret is drawn visible.
  blink_enabled_ = on;
  caret_on_ = true;
  if (!on) blink_.stop();
  UpdateCaretArea();
}

void TEditorWidget::UpdateCaretArea() {
  // Only asks for a repaint of the caret's rectangle. Whether it is drawn is decided in paintEvent
  // by CaretVisible.
  if (caret_created_)
    Invalidate({caret_pos_.x(), caret_pos_.y(), caret_pos_.x() + caret_size_.width(),
                caret_pos_.y() + caret_size_.height()});
}

void TEditorWidget::Blink() {
  caret_on_ = !caret_on_;
  UpdateCaretArea();
}

void TEditorWidget::CreateCaret(int width, int height) {
  // Invalidates with the old size first, so a caret drawn at the old size gets painted over. The
  // new caret starts hidden until ShowCaret.
  UpdateCaretArea();
  caret_created_ = true;
  caret_shown_ = false;
  caret_size_ = QSize(width, height);
}

void TEditorWidget::DestroyCaret() {
  // The old area is repainted while caret_created_ is still true, so the last drawn caret
  // disappears.
  UpdateCaretArea();
  caret_created_ = false;
  caret_shown_ = false;
  blink_.stop();
}

void TEditorWidget::SetCaretPos(int x, int y) {
  if (caret_pos_ == QPoint(x, y)) return;
  // Repaints the old place, then the new one. caret_on_ is reset so a moved caret shows at once
  // instead of mid-blink.
  if (caret_shown_) UpdateCaretArea();
  caret_pos_ = QPoint(x, y);
  if (caret_shown_) {
    caret_on_ = true;
    UpdateCaretArea();
  }
}

void TEditorWidget::ShowCaret() {
  if (!caret_created_) return;
  caret_shown_ = true;
  caret_on_ = true;
  UpdateCaretArea();
  // The flash time is the whole on-and-off cycle, so each toggle waits half of it. A time of 0 or
  // less means no blinking.
  const int flash = QGuiApplication::styleHints()->cursorFlashTime();
  if (blink_enabled_ && flash > 0) {
    blink_.start(flash / 2);
  } else {
    blink_.stop();
  }
}

void TEditorWidget::HideCaret() {
  if (!caret_shown_) return;
  UpdateCaretArea();
  caret_shown_ = false;
  blink_.stop();
}

// ---- input method ----

void TEditorWidget::SetCompositionWindow(int x, int y, int height) {
  // One character wide, and at least 1 pixel. The input method is told only while this widget has
  // focus.
  composition_ = QRect(x, y, std::max(1, editor_->CharWidth()), height);
  if (hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle | Qt::ImFont);
}

QVariant TEditorWidget::inputMethodQuery(Qt::InputMethodQuery query) const {
  switch (query) {
    case Qt::ImCursorRectangle:
      // The stored rectangle is in viewport coordinates; it is shifted by the viewport's offset
      // into the widget's coordinates.
      return composition_.translated(viewport()->pos());
    case Qt::ImFont:
      return DisplayFont(editor_->Font().Face());
    case Qt::ImEnabled:
      // A read-only editor turns the input method off for this widget.
      return !editor_->ReadOnly();
    default:
      return QAbstractScrollArea::inputMethodQuery(query);
  }
}

// ---- cursor and focus ----

QCursor TEditorWidget::CursorFor(int cursor, qreal device_pixel_ratio) {
  switch (cursor) {
    case crRightArrow:
      // The image cursors carry their hot spots: (11, 0) for the right arrow and (0, 0) for the
      // copy drag.
      return QCursor(EditorImage(QStringLiteral("RightArrow"), device_pixel_ratio), 11, 0);
    case crDragSelCopy:
      return QCursor(EditorImage(QStringLiteral("DragSelCopy"), device_pixel_ratio), 0, 0);
    case crIBeam:
      return QCursor(Qt::IBeamCursor);
    case crDrag:
      return QCursor(Qt::DragMoveCursor);
    case crHourGlass:
      return QCursor(Qt::WaitCursor);
    default:
      return QCursor(Qt::ArrowCursor);
  }
}

void TEditorWidget::SetCursor(int cursor) {
  viewport()->setCursor(CursorFor(cursor, devicePixelRatioF()));
}

bool TEditorWidget::Focused() const {
  return hasFocus();
}
void TEditorWidget::SetFocus() {
  setFocus(Qt::MouseFocusReason);
}

// The base handler runs first, then the editor reacts. focusOutEvent keeps the same order.
void TEditorWidget::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  editor_->FocusIn();
}

void TEditorWidget::hideEvent(QHideEvent* event) {
  // Frees the glyph cache's row pictures while the widget cannot be seen.
  glyphs_.DropPictures();
  QAbstractScrollArea::hideEvent(event);
}

void TEditorWidget::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  editor_->FocusOut();
}

// ---- size, keys, mouse ----

void TEditorWidget::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  editor_->Resized();
}

void TEditorWidget::keyPressEvent(QKeyEvent* event) {
  // The key-down, then the character messages the key gives, as on the system's keyboards.
  const TKeyStroke k = TranslateKeyEvent(*event);
  bool used = false;
  // Auto-repeat is passed on, so the editor can tell held keys from fresh presses.
  if (k.Key != 0) used = editor_->KeyDown(k.Key, k.Shift, event->isAutoRepeat());
  for (char c : k.Chars)
    used = editor_->KeyPress(static_cast<std::uint8_t>(c), k.Shift) || used;
  if (k.Unencodable) {
    // A key whose character has no Shift-JIS form is refused by the editor and still counts as
    // handled.
    editor_->RefuseKey(k.Refused);
    used = true;
  }
  if (used) {
    event->accept();
  } else {
    // Unused keys go to the base class, so parents and shortcuts still see them.
    QAbstractScrollArea::keyPressEvent(event);
  }
}

void TEditorWidget::inputMethodEvent(QInputMethodEvent* event) {
  // The result goes in as one typed edit; the composition is only drawn, at the caret.
  if (!event->commitString().isEmpty()) editor_->CommitText(event->commitString().toStdU32String());
  // The default cursor is the end of the preedit, counted in UTF-16 units.
  int cursor = static_cast<int>(event->preeditString().size());
  for (const QInputMethodEvent::Attribute& a : event->attributes()) {
    if (a.type == QInputMethodEvent::Cursor) cursor = a.start;
  }
  const std::u32string preedit = event->preeditString().toStdU32String();
  // The cursor counts UTF-16 units; the composition is kept in characters.
  int chars = 0, units = 0;
  // Example: for "a" plus a character above U+FFFF plus "b" with the cursor at 3 units, the loop
  // counts 1 and then 3 units and stops at 2 characters.
  for (char32_t ch : preedit) {
    if (units >= cursor) break;
    units += ch > 0xFFFF ? 2 : 1;
    ++chars;
  }
  editor_->SetPreedit(preedit, chars);
  event->accept();
}

bool TEditorWidget::focusNextPrevChild(bool next) {
  // Returning false keeps Tab and Shift+Tab as key presses for the editor.
  if (editor_->WantTabs) return false;
  return QAbstractScrollArea::focusNextPrevChild(next);
}

void TEditorWidget::Beep() {
  QApplication::beep();
}

void TEditorWidget::ShowMessage(const std::string& text) {
  const QString message = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  if (dialogs_) {
    dialogs_->ShowMessage(text, TMessageKind::Warning);
    return;
  }
  // Without dialogs the text shows as a tool tip at the lower left of the composition rectangle,
  // mapped to screen coordinates.
  QToolTip::showText(viewport()->mapToGlobal(composition_.bottomLeft()), message, this);
}

void TEditorWidget::keyReleaseEvent(QKeyEvent* event) {
  // Releasing Ctrl is reported to the editor's drag handling.
  if (event->key() == Qt::Key_Control) editor_->DragKey(VK_CONTROL, false);
  // Repeats while a key is held also send releases; only a real release reaches KeyUp.
  if (!event->isAutoRepeat()) editor_->KeyUp();
  QAbstractScrollArea::keyReleaseEvent(event);
}

namespace {

TMouseButton ToButton(Qt::MouseButton b) {
  // Any button other than right or middle is treated as left.
  switch (b) {
    case Qt::RightButton:
      return TMouseButton::Right;
    case Qt::MiddleButton:
      return TMouseButton::Middle;
    default:
      return TMouseButton::Left;
  }
}

}  // namespace

void TEditorWidget::mousePressEvent(QMouseEvent* event) {
  // The position is rounded to whole logical pixels. The move and release handlers do the same.
  const QPoint p = event->position().toPoint();
  editor_->MouseDown(ToButton(event->button()), event->modifiers() & Qt::ShiftModifier,
                     event->modifiers() & Qt::ControlModifier, p.x(), p.y());
}

void TEditorWidget::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  editor_->MouseMove(event->modifiers() & Qt::ShiftModifier,
                     event->modifiers() & Qt::ControlModifier, p.x(), p.y());
}

void TEditorWidget::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  editor_->MouseUp(ToButton(event->button()), event->modifiers() & Qt::ShiftModifier,
                   event->modifiers() & Qt::ControlModifier, p.x(), p.y());
}

// ---- the popup menu ----

namespace {

// Builds submenus recursively. Each action copies its command and mark, because the item list may
// not outlive the menu.
void AddItems(QMenu& menu, TEditorPopupMenu& model, const std::vector<TPopupMenuItem>& items) {
  for (const TPopupMenuItem& item : items) {
    if (item.IsSeparator()) {
      menu.addSeparator();
      continue;
    }
    const QString caption = QString::fromStdString(item.Caption);
    if (!item.Items.empty()) {
      QMenu* sub = menu.addMenu(caption);
      AddItems(*sub, model, item.Items);
      continue;
    }
    // The shortcut is shown beside the caption; the key itself reaches the editor as a key.
    QString text = caption;
    if (!item.ShortCut.empty()) text += QLatin1Char('\t') + QString::fromStdString(item.ShortCut);
    QAction* action = menu.addAction(text);
    action->setEnabled(item.Enabled);
    // Only these commands get a check box; the others are never checkable.
    const bool tick = item.Command == TPopupCommand::BoxMode ||
                      item.Command == TPopupCommand::MarkSet ||
                      item.Command == TPopupCommand::MarkJump;
    action->setCheckable(tick);
    action->setChecked(item.Checked);
    const TPopupCommand command = item.Command;
    const int mark = item.Mark;
    // The connection's context is the menu, so it goes away with the menu. The model is captured
    // by reference, so it must outlive the menu.
    QObject::connect(action, &QAction::triggered, &menu,
                     [&model, command, mark] { model.Execute(command, mark); });
  }
}

}  // namespace

std::unique_ptr<QMenu> TEditorWidget::BuildPopupMenu() {
  TEditorPopupMenu& model = editor_->PopupMenu();
  // Refreshes the model first, so enabled and checked states are those of this moment.
  model.Update();
  auto menu = std::make_unique<QMenu>(this);
  AddItems(*menu, model, model.Items());
  return menu;
}

void TEditorWidget::contextMenuEvent(QContextMenuEvent* event) {
  std::unique_ptr<QMenu> menu = BuildPopupMenu();
  // exec blocks until the menu closes. The unique_ptr then deletes the menu and its connections.
  menu->exec(event->globalPos());
  event->accept();
}

// ---- drag and drop ----

TEditorWidget::TDropOffer TEditorWidget::ReadDropOffer(const QMimeData* data) {
  TDropOffer offer;
  // A null pointer or unknown data gives dkNone.
  if (!data) return offer;
  if (data->hasUrls()) {
    for (const QUrl& url : data->urls()) {
      if (url.isLocalFile())
        offer.Files.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
    }
    // A uri-list counts as files only if it names at least one local file; otherwise it is read as
    // text below.
    if (!offer.Files.empty()) {
      offer.Kind = TDropOffer::dkFiles;
      return offer;
    }
  }
  const QString raw_type = QString::fromLatin1(kMimeCp932.data(), kMimeCp932.size());
  std::string raw, unicode;
  const bool has_raw = data->hasFormat(raw_type);
  if (has_raw) raw = data->data(raw_type).toStdString();
  if (data->hasText()) {
    unicode = data->text().toStdString();
  } else if (data->hasUrls()) {
    // Web addresses alone: their text, one a line.
    QStringList lines;
    for (const QUrl& url : data->urls())
      lines << url.toString();
    unicode = lines.join(QStringLiteral("\r\n")).toStdString();
  } else if (!has_raw) {
    return offer;
  }
  const TClipboardPaste paste =
      ReadClipboardOffer(has_raw ? &raw : nullptr, has_raw ? nullptr : &unicode, false);
  offer.Kind = TDropOffer::dkText;
  if (paste.Status == TClipboardPaste::Unencodable) {
    offer.Unencodable = true;
    offer.Refused = paste.Refused;
  } else {
    offer.Text = paste.Bytes;
  }
  return offer;
}

QMimeData* TEditorWidget::MakeDragData(const std::string& text) {
  auto* data = new QMimeData;
  // Both forms are offered, so other programs get Unicode and this editor gets the exact bytes
  // back.
  const std::string utf8 = Cp932::DecodeToUtf8(text);
  data->setText(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
  data->setData(QString::fromLatin1(kMimeCp932.data(), kMimeCp932.size()),
                QByteArray(text.data(), static_cast<qsizetype>(text.size())));
  return data;
}

bool TEditorWidget::StartDrag(const std::string& text) {
  QMimeData* data = MakeDragData(text);
  // Remembered for the length of the blocking drag, so dragEnterEvent can recognise its own data
  // by address.
  own_drag_data_ = data;
  RunDrag(data);
  own_drag_data_ = nullptr;
  return true;
}

void TEditorWidget::RunDrag(QMimeData* data) {
  auto* drag = new QDrag(this);
  drag->setMimeData(data);
  // A move to another program leaves our text as it is: only a drop here moves it.
  drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
}

void TEditorWidget::dragEnterEvent(QDragEnterEvent* event) {
  drop_ = ReadDropOffer(event->mimeData());
  // The drag counts as ours only when it carries the very data object StartDrag made.
  drop_from_self_ = own_drag_data_ != nullptr && event->mimeData() == own_drag_data_;
  // Files go to the editor's handler, or without one to the window around it.
  if (drop_.Kind == TDropOffer::dkNone ||
      (drop_.Kind == TDropOffer::dkFiles && !editor_->OnDropFiles)) {
    // Ignored file drags, and anything unreadable, are left for the widgets around this one.
    event->ignore();
    return;
  }
  event->accept();
  // The editor follows only text drags it can take. Unencodable text is still accepted here and
  // refused at the drop.
  if (drop_.Kind == TDropOffer::dkText && editor_->AcceptsDrop()) {
    const QPoint p = event->position().toPoint();
    editor_->DragEnter(drop_from_self_, p.x(), p.y());
  }
}

void TEditorWidget::dragMoveEvent(QDragMoveEvent* event) {
  if (drop_.Kind == TDropOffer::dkFiles) {
    event->acceptProposedAction();
    return;
  }
  // A read-only editor takes no text: the pointer shows that nothing would happen.
  if (drop_.Kind != TDropOffer::dkText || !editor_->AcceptsDrop()) {
    event->ignore();
    return;
  }
  const QPoint p = event->position().toPoint();
  editor_->DragOver(p.x(), p.y());
  // Text from elsewhere is always copied. Our own text is moved unless Ctrl is held.
  const bool copy = !drop_from_self_ || (event->modifiers() & Qt::ControlModifier);
  event->setDropAction(copy ? Qt::CopyAction : Qt::MoveAction);
  event->accept();
}

void TEditorWidget::dragLeaveEvent(QDragLeaveEvent* event) {
  if (drop_.Kind == TDropOffer::dkText && editor_->AcceptsDrop()) editor_->DragLeave();
  // Cleared so the next drag starts from dkNone.
  drop_ = TDropOffer{};
  event->accept();
}

void TEditorWidget::dropEvent(QDropEvent* event) {
  // The offer is taken and drop_ reset before any return, so no path leaves a stale offer behind.
  const TDropOffer offer = std::move(drop_);
  drop_ = TDropOffer{};
  const QPoint p = event->position().toPoint();
  if (offer.Kind == TDropOffer::dkFiles && editor_->OnDropFiles) {
    event->acceptProposedAction();
    editor_->OnDropFiles(*editor_, offer.Files, ShiftStateFromQt(event->modifiers()), p.x(), p.y());
    return;
  }
  if (offer.Kind != TDropOffer::dkText || !editor_->AcceptsDrop()) {
    event->ignore();
    return;
  }
  if (offer.Unencodable) {
    // The drop caret is cleared before the message. Ignoring the drop leaves the source's text
    // untouched.
    editor_->DragLeave();
    ShowMessage(UnencodableMessage(offer.Refused));
    event->ignore();
    return;
  }
  // The same copy rule as dragMoveEvent is applied again with the modifiers held at the drop.
  const bool copy = !drop_from_self_ || (event->modifiers() & Qt::ControlModifier);
  event->setDropAction(copy ? Qt::CopyAction : Qt::MoveAction);
  event->accept();
  editor_->DropText(offer.Text, drop_from_self_, p.x(), p.y(), copy);
}

}  // namespace poro
