// The built-in popup menu's items, their states from the editor and the commands they run.
#include "editor/editor_popup_menu.h"

#include "editor/editor.h"

namespace poro {

namespace {

// Builds one item; a key of 0 means the item has no shortcut, since FindIn never matches Key 0. A
// mark of -1 marks an item that is not a mark item.
TPopupMenuItem Item(std::string caption, std::string shortcut, TKeyCode key, TShiftState shift,
                    TPopupCommand command, int mark = -1) {
  TPopupMenuItem item;
  item.Caption = std::move(caption);
  item.ShortCut = std::move(shortcut);
  item.Key = key;
  item.Shift = shift;
  item.Command = command;
  item.Mark = mark;
  return item;
}

// Only the caption is set, so a separator keeps Command None and Key 0: UpdateItems skips it and
// FindIn never returns it.
TPopupMenuItem Separator() {
  TPopupMenuItem item;
  item.Caption = "-";
  return item;
}

const TPopupMenuItem* FindIn(const std::vector<TPopupMenuItem>& items, TKeyCode key,
                             TShiftState shift) {
  for (const TPopupMenuItem& item : items) {
    // Items without a shortcut never match, even for a key code of 0. The search is depth first,
    // so the first match in menu order wins, and a parent is checked before its submenu.
    if (item.Key != 0 && item.Key == key && item.Shift == shift) return &item;
    if (const TPopupMenuItem* found = FindIn(item.Items, key, shift)) return found;
  }
  return nullptr;
}

}  // namespace

TEditorPopupMenu::TEditorPopupMenu(TEditor& editor) : editor_(editor) {
  BuildItems();
}

TEditorPopupMenu::~TEditorPopupMenu() = default;

void TEditorPopupMenu::BuildItems() {
  using enum TPopupCommand;
  items_.clear();
  // Both submenu parents carry Command None, so UpdateItems leaves their own states alone and only
  // walks into their children.
  TPopupMenuItem set = Item("マーク設定", "", 0, 0, None);
  TPopupMenuItem jump = Item("マークジャンプ", "", 0, 0, None);
  // Marks 0 to 9 share the digit keys. For example, n = 3 gives a set item "Shift+Ctrl+3" (ssShift
  // | ssCtrl) and a jump item "Ctrl+3" (ssCtrl), both with Mark 3. Because the shift states
  // differ, FindIn tells them apart.
  for (int n = 0; n < 10; ++n) {
    const std::string digit(1, static_cast<char>('0' + n));
    const auto key = static_cast<TKeyCode>('0' + n);
    set.Items.push_back(Item(digit, "Shift+Ctrl+" + digit, key, ssShift | ssCtrl, MarkSet, n));
    jump.Items.push_back(Item(digit, "Ctrl+" + digit, key, ssCtrl, MarkJump, n));
  }
  items_.push_back(std::move(set));
  items_.push_back(std::move(jump));
  items_.push_back(Separator());
  items_.push_back(Item("元に戻す(&U)", "Ctrl+Z", 'Z', ssCtrl, Undo));
  items_.push_back(Item("やり直し(&R)", "Ctrl+A", 'A', ssCtrl, Redo));
  items_.push_back(Separator());
  items_.push_back(Item("切り取り(&T)", "Ctrl+X", 'X', ssCtrl, Cut));
  items_.push_back(Item("コピー(&C)", "Ctrl+C", 'C', ssCtrl, Copy));
  items_.push_back(Item("貼り付け(&P)", "Ctrl+V", 'V', ssCtrl, Paste));
  items_.push_back(Item("Box貼り付け(&B)", "Ctrl+B", 'B', ssCtrl, BoxPaste));
  items_.push_back(Item("削除(&D)", "", 0, 0, Delete));
  items_.push_back(Separator());
  items_.push_back(Item("すべて選択(&A)", "", 0, 0, SelectAll));
  items_.push_back(Separator());
  items_.push_back(Item("Box選択モード(&K)", "Ctrl+K", 'K', ssCtrl, BoxMode));
  // Until the menu first shows, the editing items are off.
  for (TPopupMenuItem& item : items_) {
    // This relies on the enum order: Undo through SelectAll covers the eight editing commands. The
    // mark submenus, BoxMode and the separators stay enabled. Only top-level items are visited.
    if (item.Command >= Undo && item.Command <= SelectAll) item.Enabled = false;
  }
}

bool TEditorPopupMenu::IsEnabled(TPopupCommand command, int mark) const {
  using enum TPopupCommand;
  const TEditor& e = editor_;
  // A read-only editor disables every editing command except Copy and SelectAll.
  const bool writable = !e.ReadOnly();
  auto clipboard_text = [&] {
    const Clipboard* c = e.GetClipboard();
    return c != nullptr && c->HasText();
  };
  switch (command) {
    case MarkSet:
    case MarkJump:
      // The default mark of -1 disables a mark command, as does any mark at or above
      // kGeneralMarkFirst.
      return mark >= 0 && mark < TEditor::kGeneralMarkFirst;
    case Undo:
      return writable && e.CanUndo();
    case Redo:
      return writable && e.CanRedo();
    case Cut:
    case Delete:
      return writable && e.HasSelectedText();
    case Copy:
      return e.HasSelectedText();
    case Paste:
    case BoxPaste:
      return writable && clipboard_text();
    case SelectAll:
      // SelectAll is off for no rows, or for a single row that is empty.
      return e.RowCount() > 0 && !(e.RowCount() == 1 && e.GetRowView(0).empty());
    case BoxMode:
      return true;
    case None:
      break;
  }
  // None reaches this point as enabled, but Execute rejects None before asking.
  return true;
}

bool TEditorPopupMenu::IsChecked(TPopupCommand command, int mark) const {
  switch (command) {
    case TPopupCommand::MarkSet:
    case TPopupCommand::MarkJump:
      // The negative test comes before the shift. Mark 3 tests bit 1u << 3 = 8 of the marked set.
      return mark >= 0 && (editor_.List().GetMarkedSet() & (1u << mark)) != 0;
    case TPopupCommand::BoxMode:
      return editor_.SelectionMode() == smBox;
    default:
      return false;
  }
}

void TEditorPopupMenu::UpdateItems(std::vector<TPopupMenuItem>& items) {
  for (TPopupMenuItem& item : items) {
    if (item.IsSeparator()) continue;
    // Items with Command None keep their states, but their submenus are still updated by the
    // recursion below.
    if (item.Command != TPopupCommand::None) {
      item.Enabled = IsEnabled(item.Command, item.Mark);
      item.Checked = IsChecked(item.Command, item.Mark);
    }
    UpdateItems(item.Items);
  }
}

void TEditorPopupMenu::Update() {
  UpdateItems(items_);
}

bool TEditorPopupMenu::Execute(TPopupCommand command, int mark) {
  using enum TPopupCommand;
  // The enabled state is checked again at run time, so a shortcut pressed while the menu's states
  // are stale does nothing; false means nothing ran.
  if (command == None || !IsEnabled(command, mark)) return false;
  TEditor& e = editor_;
  switch (command) {
    case MarkSet:
      // MarkSet toggles: if the caret row already carries this mark it is removed, otherwise it is
      // put there.
      if (e.GetRowMarks(e.Row()) & (1u << mark)) {
        e.DeleteRowMark(e.Row(), mark);
      } else {
        e.PutRowMark(e.Row(), mark);
      }
      break;
    case MarkJump:
      e.GotoRowMark(mark);
      break;
    case Undo:
      e.Undo();
      break;
    case Redo:
      e.Redo();
      break;
    case Cut:
      e.CutToClipboard();
      break;
    case Copy:
      e.CopyToClipboard();
      break;
    case Paste:
      e.PasteFromClipboard();
      break;
    case BoxPaste:
      e.BoxPasteFromClipboard();
      break;
    case Delete:
      e.DeleteSelection();
      break;
    case SelectAll:
      e.SelectAll();
      break;
    case BoxMode:
      // Box mode switches back to stream mode; any other mode switches to box mode.
      e.SetSelectionMode(e.SelectionMode() == smBox ? smStream : smBox);
      break;
    case None:
      break;
  }
  return true;
}

const TPopupMenuItem* TEditorPopupMenu::FindShortCut(TKeyCode key, TShiftState shift) const {
  // Only the Shift, Ctrl and Alt bits take part in the comparison with an item's Shift; any other
  // bits in the state are dropped.
  return FindIn(items_, key, shift & (ssShift | ssCtrl | ssAlt));
}

}  // namespace poro
