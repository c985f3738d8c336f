// TEditor: the key-code entry points (key-down and character messages, as key macros replay
// them) and the input method's composition and result.
#include <algorithm>

#include "editor/editor.h"
#include "editor/editor_key_map.h"
#include "editor/editor_popup_menu.h"
#include "platform/cp932_codec.h"

namespace poro {

// Returns true when the editor handled the key and false to leave it to the window. If the key is
// 0 after OnKeyDown has run, the key counts as handled.
bool TEditor::KeyDown(TKeyCode key, TShiftState shift, bool auto_repeat) {
  if (OnKeyDown) {
    OnKeyDown(*this, key, shift);
    if (key == 0) return true;
  }
  if (FMouseDown) return true;  // keys wait while the left button is held
  // While a selection is dragged Ctrl switches between move and copy and Escape cancels.
  if (FDragState != TDragState::None) {
    DragKey(key, true);
    return true;
  }
  const TEditorCommand command = FindEditorCommand(TEditorKeyMessage::KeyDown, key, shift);
  // Keys that are not in the key map go back to the window.
  if (command == TEditorCommand::ecNone) return false;
  if (IsMenuShortcut(command)) {
    // With menu shortcuts off, these keys go back to the window as well.
    if (!PopupMenuShortcuts) return false;
    RunMenuShortcut(static_cast<int>(command), key);
    return true;
  }
  if (command == TEditorCommand::ecDelete) {
    DeleteChar();
    return true;
  }
  const bool extend = (shift & ssShift) != 0;
  // A hit, or a selection moved without Shift, is dropped before the move. With Shift held, the
  // anchor is set at the old caret so that ExtendSelection after the move covers the span in
  // between.
  if (FSel.State == TSelectState::Hit || (FSel.Selected() && !extend)) ClearSelection();
  if (extend && !FSel.Selected()) StartSelection();
  const bool ctrl = (shift & ssCtrl) != 0;
  using enum TEditorCommand;
  // Each plain/Ctrl pair maps to the same TCaretKey. The `ctrl` flag passed to MoveCaret is what
  // tells word, scroll and text-start moves apart from plain ones.
  switch (command) {
    case ecLeft:
    case ecWordLeft:
      MoveCaret(TCaretKey::Left, ctrl, auto_repeat);
      break;
    case ecRight:
    case ecWordRight:
      MoveCaret(TCaretKey::Right, ctrl, auto_repeat);
      break;
    case ecUp:
    case ecScrollUp:
      MoveCaret(TCaretKey::Up, ctrl, auto_repeat);
      break;
    case ecDown:
    case ecScrollDown:
      MoveCaret(TCaretKey::Down, ctrl, auto_repeat);
      break;
    case ecHome:
    case ecTextStart:
      MoveCaret(TCaretKey::Home, ctrl, auto_repeat);
      break;
    case ecEnd:
    case ecTextEnd:
      MoveCaret(TCaretKey::End, ctrl, auto_repeat);
      break;
    case ecPageUp:
      MoveCaret(TCaretKey::PageUp, ctrl, auto_repeat);
      break;
    case ecPageDown:
      MoveCaret(TCaretKey::PageDown, ctrl, auto_repeat);
      break;
    default:
      break;
  }
  if (extend) ExtendSelection();
  return true;
}

// `command` is one of the popup-menu shortcut commands. For mark shortcuts the digit key gives
// mark 0 to 9, since the key map only binds '0'..'9'. Any other command returns without running
// anything.
void TEditor::RunMenuShortcut(int command, TKeyCode key) {
  // What the built-in popup menu's items do, each enabled as the menu enables it now.
  TPopupCommand c = TPopupCommand::None;
  int mark = -1;
  switch (static_cast<TEditorCommand>(command)) {
    case TEditorCommand::ecUndo:
      c = TPopupCommand::Undo;
      break;
    case TEditorCommand::ecRedo:
      c = TPopupCommand::Redo;
      break;
    case TEditorCommand::ecCut:
      c = TPopupCommand::Cut;
      break;
    case TEditorCommand::ecCopy:
      c = TPopupCommand::Copy;
      break;
    case TEditorCommand::ecPaste:
      c = TPopupCommand::Paste;
      break;
    case TEditorCommand::ecBoxPaste:
      c = TPopupCommand::BoxPaste;
      break;
    case TEditorCommand::ecBoxMode:
      c = TPopupCommand::BoxMode;
      break;
    case TEditorCommand::ecMarkSet:
      c = TPopupCommand::MarkSet;
      mark = static_cast<int>(key) - '0';
      break;
    case TEditorCommand::ecMarkJump:
      c = TPopupCommand::MarkJump;
      mark = static_cast<int>(key) - '0';
      break;
    default:
      return;
  }
  PopupMenu().Execute(c, mark);
}

// Nothing happens without a clipboard or in read-only mode. Text that cannot be encoded is refused
// with the offending character. Any other status pastes nothing.
void TEditor::BoxPasteFromClipboard() {
  if (!FClipboard || FReadOnly) return;
  const TClipboardPaste paste = FClipboard->GetText();
  if (paste.Status == TClipboardPaste::Unencodable) {
    Refuse(paste.Refused, true);
  } else if (paste.Status == TClipboardPaste::Text) {
    BoxPaste(paste.Bytes);
  }
}

// OnKeyPress may replace the byte. A 0 cancels the character and also drops a waiting lead byte,
// so the next character is not paired with it.
bool TEditor::KeyPress(std::uint8_t ch, TShiftState shift) {
  if (OnKeyPress) {
    char c = static_cast<char>(ch);
    OnKeyPress(*this, c);
    ch = static_cast<std::uint8_t>(c);
    if (ch == 0) {
      FPendingLead = -1;
      return true;
    }
  }
  if (FMouseDown || FDragState != TDragState::None) return true;
  if (FPendingLead >= 0) {
    // A lead byte is typed together with the next character when that can be its trail byte.
    const int lead = FPendingLead;
    FPendingLead = -1;
    // A byte of 0x40 or more completes the pair: lead 0x82 followed by 0xA0 inserts both bytes
    // together. A smaller byte (such as 8, 9 or 13) drops the lead and is then handled on its own
    // below.
    if (ch >= 0x40) {
      if (!FReadOnly) {
        const char pair[2] = {static_cast<char>(lead), static_cast<char>(ch)};
        InsertString(std::string_view(pair, 2));
      }
      return true;
    }
  }
  using enum TEditorCommand;
  switch (FindEditorCommand(TEditorKeyMessage::Char, ch, shift)) {
    case ecBackSpace:
      BackSpace();
      break;
    case ecTab:
      TypeTab();
      break;
    case ecNewLine:
      NewLine(false);
      break;
    case ecNewLineAbove:
      NewLine(true);
      break;
    case ecTypeChar: {
      const char c = static_cast<char>(ch);
      InsertString(std::string_view(&c, 1));
      break;
    }
    case ecLeadByte:
      // Nothing is inserted yet; the lead waits here for KeyPress to receive the next byte.
      FPendingLead = ch;
      break;
    default:
      // A character with no binding is reported as unhandled.
      return false;
  }
  return true;
}

void TEditor::ImeChar(std::uint16_t code, TShiftState shift) {
  // A double-byte code is fed high byte first, so the high byte becomes the pending lead and the
  // low byte its trail: 0x82A0 is fed as 0x82, then 0xA0.
  if (code > 0xFF) {
    KeyPress(static_cast<std::uint8_t>(code >> 8), shift);
    KeyPress(static_cast<std::uint8_t>(code & 0xFF), shift);
  } else {
    KeyPress(static_cast<std::uint8_t>(code), shift);
  }
}

void TEditor::SetPreedit(std::u32string_view text, int cursor) {
  // Shown only: a character without a Shift-JIS form is shown as a full-width question mark
  // until the commit refuses it.
  std::string shown;
  std::int64_t cursor_bytes = 0;
  int i = 0;
  for (char32_t ch : text) {
    // `cursor` counts characters. It becomes the byte offset at which the cursor-th character
    // starts; a cursor at or past the end becomes the byte length.
    if (i++ == cursor) cursor_bytes = static_cast<std::int64_t>(shown.size());
    auto bytes = Cp932::FromUnicode(ch);
    // CR, LF, and characters with no encoding are shown as the placeholder pair, so the preedit
    // always stays on one row.
    shown += bytes && !bytes->empty() && (*bytes)[0] != '\r' && (*bytes)[0] != '\n' ? *bytes
                                                                                    : "\x81\x48";
  }
  if (cursor >= static_cast<int>(text.size()))
    cursor_bytes = static_cast<std::int64_t>(shown.size());
  const bool was = !FPreedit.empty();
  // An unchanged preedit does not cause a repaint.
  if (shown == FPreedit && cursor_bytes == FPreeditCursor) return;
  if (!was && !shown.empty()) {
    if (FSel.State == TSelectState::Hit) ClearSelection();
    CaretBeginUpdate();
  }
  FPreedit = std::move(shown);
  FPreeditCursor = cursor_bytes;
  InvalidateRowText(FRow);
  if (was && FPreedit.empty()) CaretEndUpdate();
}

// Splices the preedit into the row at the caret column and rebuilds the spans around it. Spans
// that end before the caret are kept. A span crossing the caret is split in two. The underlined
// preedit span is inserted once, and every span after it moves right by the preedit length. For
// example, span [2,8) with the caret at 5 and a preedit of 3 bytes becomes [2,5), preedit [5,8),
// then [8,11).
void TEditor::ApplyPreedit(std::int64_t row, std::string& text, std::size_t& row_len,
                           std::vector<TTextSpan>& spans) {
  if (FPreedit.empty() || row != FRow) return;
  // This cuts off any lookahead text from the next row that PaintRow appended past `row_len`.
  text.resize(row_len);
  const auto at = static_cast<std::size_t>(std::max<std::int64_t>(0, FCol));
  const std::uint8_t style = FFont->Face().Style;
  // When the caret is past the row's end, the gap is filled with spaces that get a span in the
  // font colour.
  if (at > text.size()) {
    spans.push_back({static_cast<std::int32_t>(text.size()),
                     static_cast<std::int32_t>(at - text.size()), FontColor(), kCanvasTransparent,
                     style});
    text.append(at - text.size(), ' ');
  }
  text.insert(at, FPreedit);
  const auto n = static_cast<std::int32_t>(FPreedit.size());
  const auto a = static_cast<std::int32_t>(at);
  std::vector<TTextSpan> out;
  out.reserve(spans.size() + 2);
  bool placed = false;
  const TTextSpan preedit{a, n, FontColor(), kCanvasTransparent,
                          static_cast<std::uint8_t>(style | kStyleUnderline)};
  for (const TTextSpan& s : spans) {
    if (s.Start + s.Length <= a) {
      out.push_back(s);
      continue;
    }
    if (!placed && s.Start < a) {
      TTextSpan left = s;
      left.Length = a - s.Start;
      out.push_back(left);
    }
    if (!placed) {
      out.push_back(preedit);
      placed = true;
    }
    TTextSpan right = s;
    if (right.Start < a) {
      right.Length -= a - right.Start;
      right.Start = a;
    }
    right.Start += n;
    out.push_back(right);
  }
  if (!placed) out.push_back(preedit);
  spans.swap(out);
  // `row_len` now includes the preedit, so callers draw and select across it.
  row_len = text.size();
}

// Draws the preedit alone on a row that has no document text. The empty starting text makes
// ApplyPreedit pad with spaces up to the caret column. Key -1 marks a row that is not in the
// document.
void TEditor::PaintPreeditRow(Canvas& canvas, std::int64_t row, const TCanvasRect& rect) {
  std::string text;
  std::size_t row_len = 0;
  std::vector<TTextSpan> spans;
  ApplyPreedit(row, text, row_len, spans);
  TRowText out;
  out.Key = -1;
  out.X = static_cast<int>(TextLeft() - FScrollPixels);
  out.Y = rect.Top;
  out.CellWidth = FCharWidth;
  out.Height = FCharHeight;
  out.Clip = rect;
  out.Text = text;
  out.Spans = spans;
  canvas.DrawRowText(out);
  for (const TTextSpan& s : spans) {
    // Only the underlined span, the preedit itself, gets a dotted line.
    if (!(s.Style & kStyleUnderline)) continue;
    const int xa = std::max(rect.Left, out.X + s.Start * FCharWidth);
    const int xb = std::min(rect.Right, out.X + (s.Start + s.Length) * FCharWidth) - 1;
    const int uy = rect.Top + FCharHeight - 1;
    if (xb >= xa && uy < rect.Bottom) canvas.DottedLine(xa, uy, xb, BackColor(), s.Color);
  }
}

void TEditor::RefuseKey(char32_t ch) {
  // A pending lead byte is dropped so that it cannot be paired with a later character.
  FPendingLead = -1;
  Refuse(ch, false);
}

bool TEditor::CommitText(std::u32string_view text) {
  // The preedit is cleared before anything else, so a refused or read-only commit still removes
  // it.
  SetPreedit({}, 0);
  if (text.empty()) return true;
  char32_t refused = 0;
  // All of the text is encoded or none of it is. On failure, `refused` holds the character that
  // could not be encoded.
  auto bytes = Cp932::EncodeUtf32(text, &refused);
  if (!bytes) {
    Refuse(refused, false);
    return false;
  }
  if (FReadOnly) return false;
  // A pending lead byte is cleared so that it is not joined with the committed bytes.
  FPendingLead = -1;
  InsertString(*bytes);
  return true;
}

}  // namespace poro
