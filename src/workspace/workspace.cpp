// Pages, opening, closing, saving and change detection of the main window, without the window.
#include "workspace/workspace.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "platform/file_io.h"
#include "workspace/workspace_texts.h"

namespace poro {
namespace {

std::string Str(std::string_view s) {
  return std::string(s);
}

// Names given by the user or another program are made absolute against the process's current
// folder, so the same file compares equal however it was named relative to where we started.
std::string AbsoluteName(const std::string& name) {
  // An empty name comes back as it is, and callers reject it. A name starting with "/" counts as
  // absolute. When std::filesystem::absolute fails, the given name is kept.
  if (name.empty() || name.front() == '/') return name;
  std::error_code ec;
  const std::filesystem::path p = std::filesystem::absolute(name, ec);
  return ec ? name : p.string();
}

// Keeps the busy cursor on for its lifetime. The destructor turns it off also when the work inside
// throws, and copying is deleted so it is turned off exactly once.
class TBusy {
 public:
  explicit TBusy(TWorkspaceHost& host) : host_(host) { host_.BusyCursor(true); }
  ~TBusy() { host_.BusyCursor(false); }
  TBusy(const TBusy&) = delete;
  TBusy& operator=(const TBusy&) = delete;

 private:
  TWorkspaceHost& host_;
};

}  // namespace

std::string ExtractFileName(const std::string& path) {
  // A name without "/" comes back whole.
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ExtractFileDir(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  // A file right under the root gives "/"; for example, "/a.txt" gives "/". A path without "/"
  // gives an empty folder.
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// ---- TPage ----

std::string TPage::Caption() const {
  // Only file pages lose an extension, cut at the last dot: "notes.old.txt" gives "notes.old".
  // Untitled and grep pages show the whole name.
  std::string name = ExtractFileName(file_name_);
  if (kind_ != TPageKind::File) return name;
  const std::size_t dot = name.rfind('.');
  // A leading dot names a hidden file rather than starting an extension.
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

// A split editor attached later gets the page's name and new status. Its modified flag is left as
// it is.
void TPage::SetSplitEditor(std::unique_ptr<TPageEditor> split) {
  split_ = std::move(split);
  if (split_) {
    split_->SetFileName(file_name_);
    split_->SetNewSts(new_sts_);
  }
}

// The page counts as modified when either of its views is.
bool TPage::Modified() const {
  return editor_->Modified() || (split_ && split_->Modified());
}

void TPage::SetFileName(const std::string& name) {
  file_name_ = name;
  editor_->SetFileName(name);
  if (split_) split_->SetFileName(name);
}

void TPage::SetNewSts(bool value) {
  new_sts_ = value;
  editor_->SetNewSts(value);
  if (split_) split_->SetNewSts(value);
}

// The page keeps no modified flag of its own; the flag lives only in the editors.
void TPage::SetModified(bool value) {
  editor_->SetModified(value);
  if (split_) split_->SetModified(value);
}

// ---- TWorkspace: pages ----

struct TWorkspace::TSaveFailures {
  std::vector<std::string> Lines;
};

TWorkspace::TWorkspace(TWorkspaceHost& host, TDialogs& dialogs) : host_(host), dialogs_(dialogs) {}

TWorkspace::~TWorkspace() = default;

// Compares addresses, so the page is found wherever it has moved, and -1 comes back for a page no
// longer held.
int TWorkspace::IndexOf(const TPage* page) const {
  for (std::size_t i = 0; i < pages_.size(); ++i)
    if (pages_[i].get() == page) return static_cast<int>(i);
  return -1;
}

// Null while there are no pages or while active_ is -1.
TPage* TWorkspace::ActivePage() const {
  return active_ >= 0 && active_ < PageCount() ? pages_[static_cast<std::size_t>(active_)].get()
                                               : nullptr;
}

TPageEditor* TWorkspace::ActiveEditor() const {
  TPage* page = ActivePage();
  return page ? &page->Editor() : nullptr;
}

TPage& TWorkspace::CreateEditorPage(const std::string& file_name, TPageKind kind) {
  auto page = std::make_unique<TPage>();
  // The editor is made before the page is added, with the current active editor passed to the
  // host. A null editor throws, and then no page is added.
  page->editor_ = host_.CreatePageEditor(ActiveEditor());
  if (!page->editor_) throw std::logic_error("the window made no editor for a page");
  page->kind_ = kind;
  page->SetFileName(file_name);
  // Untitled and grep pages start as new, so their first save goes through the file dialog.
  page->SetNewSts(kind != TPageKind::File);
  page->editor_->SetWordWrap(kind == TPageKind::Grep ? false : WordWrapSetting);
  if (kind == TPageKind::Grep) page->editor_->SetReadOnly(true);
  TPage& ref = *page;
  pages_.push_back(std::move(page));
  // The host hears of the page at the last index before the page becomes active.
  host_.PageAdded(ref, PageCount() - 1);
  SetActivePage(PageCount() - 1);
  return ref;
}

// Only moves the index and tells the host. Focus, title and panels are left to the caller, as
// NextPage and PrevPage do afterwards.
void TWorkspace::ActivateQuietly(int index) {
  if (index < 0 || index >= PageCount()) return;
  active_ = index;
  host_.ActivePageChanged(index);
}

// An index out of range changes nothing, not even focus or title.
void TWorkspace::SetActivePage(int index) {
  if (index < 0 || index >= PageCount()) return;
  ActivateQuietly(index);
  TPage& page = *ActivePage();
  page.Editor().SetFocus();
  UpdateTitle();
  UpdateModifiedPanel();
  // The grep results are lists of whole lines; they are never folded.
  if (page.IsGrep()) page.Editor().SetWordWrap(false);
}

// Reorders the list only, and the active page stays the same page with its index looked up again.
// For example, [a, b, c] with b active, moved from 0 to 2, gives [b, c, a] with active 0.
void TWorkspace::NotePageMoved(int from, int to) {
  if (from == to || from < 0 || to < 0 || from >= PageCount() || to >= PageCount()) return;
  TPage* active = ActivePage();
  auto moved = std::move(pages_[static_cast<std::size_t>(from)]);
  pages_.erase(pages_.begin() + from);
  pages_.insert(pages_.begin() + to, std::move(moved));
  active_ = IndexOf(active);
}

// Reorders first, then tells the host of the move and of the active index, which the move may have
// shifted.
void TWorkspace::MovePage(int from, int to) {
  if (from == to || from < 0 || to < 0 || from >= PageCount() || to >= PageCount()) return;
  NotePageMoved(from, to);
  host_.PageMoved(from, to);
  host_.ActivePageChanged(active_);
}

// At the last page the active page stays, but focus, title and panel are refreshed anyway.
void TWorkspace::NextPage() {
  if (active_ + 1 < PageCount()) ActivateQuietly(active_ + 1);
  UpdateModifiedPanel();
  if (TPageEditor* e = ActiveEditor()) e->SetFocus();
  UpdateTitle();
}

void TWorkspace::PrevPage() {
  if (active_ > 0) ActivateQuietly(active_ - 1);
  UpdateModifiedPanel();
  if (TPageEditor* e = ActiveEditor()) e->SetFocus();
  UpdateTitle();
}

std::string TWorkspace::TitleText() const {
  const TPage* page = ActivePage();
  if (!page) return Str(texts::kTitle);
  if (page->Kind() == TPageKind::File) {
    // Only file pages look at the disk; an existing read-only file gets the read-only title.
    const TFileInfo info = InspectFile(page->FileName());
    if (info.Exists && info.ReadOnly) return Str(texts::kTitleReadOnly) + page->FileName();
  }
  return Str(texts::kTitle) + page->FileName();
}

void TWorkspace::UpdateTitle() {
  host_.SetTitle(TitleText());
}

void TWorkspace::UpdateModifiedPanel() {
  const TPage* page = ActivePage();
  // Panel 4 shows the modified text only for a modified active page and is cleared otherwise.
  host_.SetPanel(4, page && page->Modified() ? Str(texts::kModified) : std::string());
}

void TWorkspace::UpdateFileCountPanel() {
  host_.SetPanel(5, Str(texts::kFileCount) + std::to_string(PageCount()));
}

// ---- new and close ----

void TWorkspace::al_NewExecute() {
  // The number only grows while pages are open and closed. ClosePage sets it back to 0 only when
  // it closes the last page, so the page made then is number 1.
  ++UntitledCount;
  CreateEditorPage(Str(texts::kUntitledPrefix) + std::to_string(UntitledCount) + ")",
                   TPageKind::Untitled);
  UpdateTitle();
  UpdateFileCountPanel();
}

void TWorkspace::RemovePage(TPage& page) {
  const int index = IndexOf(&page);
  if (index < 0) return;
  // The active page is held by address, since indices shift once the page is erased.
  TPage* active = ActivePage();
  // The host is told while the page is still held at its index.
  host_.PageRemoving(page, index);
  std::unique_ptr<TPage> doomed = std::move(pages_[static_cast<std::size_t>(index)]);
  pages_.erase(pages_.begin() + index);
  if (active == &page) {
    // The page to the right takes its place; after the last page, the first.
    active_ = pages_.empty() ? -1 : (index < PageCount() ? index : 0);
  } else {
    active_ = IndexOf(active);
  }
  // The page is destroyed only after active_ points at a page that stays, and the new active page
  // then gets focus and the title.
  doomed.reset();
  if (active_ >= 0) SetActivePage(active_);
}

bool TWorkspace::ClosePage(TPage& page) {
  if (!Contains(&page)) return false;
  if (page.Modified()) {
    const TAnswer answer =
        dialogs_.AskYesNoCancel(ExtractFileName(page.FileName()) + Str(texts::kAskSave));
    // The question is about the page captured when the command started; whatever happened
    // meanwhile, a page that is gone is not closed twice.
    if (!Contains(&page) || answer == TAnswer::Cancel) return false;
    // The page goes only once its text is safe: a failed or cancelled save keeps it.
    if (answer == TAnswer::Yes && SavePage(page) != TSaveResult::Saved) return false;
    // The save may have closed the page, so it is checked again before closing.
    if (!Contains(&page)) return false;
  }
  // Closing the only page first opens a fresh untitled page, so the workspace never has zero
  // pages; the split view is then ended on that new page.
  if (PageCount() == 1) {
    UntitledCount = 0;
    al_NewExecute();
    RemovePage(page);
    if (TPage* active = ActivePage()) host_.EndSplit(*active);
  } else {
    RemovePage(page);
  }
  UpdateTitle();
  UpdateFileCountPanel();
  host_.CloseSearchPane();
  return true;
}

void TWorkspace::al_TabCloseExecute() {
  if (TPage* page = ActivePage()) ClosePage(*page);
}

void TWorkspace::al_TabAllCloseExecute() {
  // Walks from the last page to the first, so a removal does not shift the pages still to visit.
  // The index check skips positions that earlier closes left empty, and a cancelled page simply
  // stays.
  for (int i = PageCount() - 1; i >= 0; --i) {
    if (i >= PageCount()) continue;
    SetActivePage(i);
    ClosePage(Page(i));
  }
}

bool TWorkspace::CloseQuery() {
  // Addresses are collected first because saving may change the page list; pages gone meanwhile
  // are skipped.
  std::vector<TPage*> order;
  for (auto& p : pages_)
    order.push_back(p.get());
  for (TPage* page : order) {
    if (!Contains(page) || !page->Modified()) continue;
    SetActivePage(IndexOf(page));
    const TAnswer answer =
        dialogs_.AskYesNoCancel(ExtractFileName(page->FileName()) + Str(texts::kAskSave));
    // Cancel at any page stops the whole close, and No moves on without saving.
    if (answer == TAnswer::Cancel) return false;
    // A save that did not happen keeps the window open, so its changes are not lost.
    if (answer == TAnswer::Yes && Contains(page) && SavePage(*page) != TSaveResult::Saved)
      return false;
  }
  return true;
}

// ---- opening ----

bool TWorkspace::CheckNotOpen(const std::string& file_name) {
  // Every page with that name is activated in turn, so the last match ends up active. The window
  // is restored whether or not the file was already open.
  bool result = true;
  for (int i = 0; i < PageCount(); ++i) {
    if (Page(i).FileName() == file_name) {
      SetActivePage(i);
      result = false;
    }
  }
  host_.RestoreIfMinimised();
  return result;
}

void TWorkspace::TellEofMark(const TPage& page) {
  const auto& eof = page.Document().EofMark;
  // Warns only when an end mark was found with bytes after it.
  if (!eof.Found || eof.BytesAfter == 0) return;
  dialogs_.ShowMessage(page.FileName() + Str(texts::kEofOnOpenA) + std::to_string(eof.BytesAfter) +
                           Str(texts::kEofOnOpenB),
                       TMessageKind::Warning);
}

bool TWorkspace::LoadInto(TPage& page, const std::string& name, const TFileInfo& info) {
  try {
    TBusy busy(host_);
    // Any std::exception from reading is shown as a message, and it leaves the page's stamps and
    // modified flag as they were.
    page.Editor().Lines().LoadFromFile(name);
  } catch (const std::exception& e) {
    dialogs_.ShowMessage(e.what(), TMessageKind::Error);
    return false;
  }
  // Stamped from the stat taken before reading: a change made while the file was read shows up
  // as a change at the next check instead of being missed.
  page.stamp_ = info.Stamp;
  // Clearing the answered stamp lets the next outside change be asked about again.
  page.answered_stamp_ = {};
  page.SetModified(false);
  return true;
}

TOpenResult TWorkspace::OpenDocument(const std::string& given_name) {
  const std::string name = AbsoluteName(given_name);
  if (name.empty()) return TOpenResult::Failed;
  if (!CheckNotOpen(name)) return TOpenResult::AlreadyOpen;

  TPage* active = ActivePage();
  // An untitled page with no changes is taken over instead of adding a page.
  const bool reuse = active && active->Untitled() && !active->Modified();
  // Inspected before anything is read, which gives the stamp that LoadInto stores.
  const TFileInfo info = InspectFile(name);
  TPage* page = nullptr;
  std::string old_name;
  if (reuse) {
    page = active;
    old_name = page->FileName();
    page->kind_ = TPageKind::File;
    page->SetFileName(name);
    host_.CaptionChanged(*page, active_);
  } else {
    page = &CreateEditorPage(name, TPageKind::File);
  }

  if (info.Exists) {
    if (!LoadInto(*page, name, info)) {
      // The page is not tied to a file it could not read, so a later save cannot put an empty
      // text in its place.
      if (reuse) {
        page->kind_ = TPageKind::Untitled;
        page->SetFileName(old_name);
        host_.CaptionChanged(*page, IndexOf(page));
      } else {
        // The new page is the last one, so the index of the earlier active page stays valid after
        // the removal.
        const int back = IndexOf(active);
        RemovePage(*page);
        if (back >= 0) SetActivePage(back);
      }
      UpdateTitle();
      UpdateFileCountPanel();
      return TOpenResult::Failed;
    }
    // LastFolder only follows files that were read successfully.
    LastFolder = ExtractFileDir(name);
    host_.ProcessPendingEvents();
    UpdateFileCountPanel();
    // This also clears the new status of a page taken over from an untitled one, now that it holds
    // its file.
    page->SetNewSts(false);
    UpdateTitle();
    UpdateModifiedPanel();
    host_.FileOpened(name);
    host_.RestoreIfMinimised();
    TellEofMark(*page);
    return TOpenResult::Opened;
  }
  // No such file: the page keeps the name and stays empty; saving creates the file. Should one
  // appear meanwhile, saving asks before it overwrites it.
  page->stamp_ = info.Stamp;
  UpdateTitle();
  UpdateFileCountPanel();
  host_.RestoreIfMinimised();
  // Created means only that the page names a file not yet on disk; nothing has been written.
  return TOpenResult::Created;
}

void TWorkspace::al_OpenExecute() {
  TFileDialogOptions options;
  options.InitialFolder = LastFolder;
  options.Filter = Str(texts::kOpenFilter);
  options.DefaultExt = "txt";
  options.AllowMultiple = true;
  // Each chosen name is opened in turn; a failure on one name does not stop the rest.
  for (const std::string& name : dialogs_.OpenFileDialog(options))
    OpenDocument(name);
  UpdateModifiedPanel();
}

void TWorkspace::OpenDroppedFiles(const std::vector<std::string>& names) {
  for (const std::string& given : names) {
    const std::string name = AbsoluteName(given);
    const TOpenResult result = OpenDocument(name);
    // A dropped name is a real file name even where it took over an untitled page.
    TPage* page = ActivePage();
    // Applies only when the active page is that very file page. A file already open was made
    // active by CheckNotOpen, so it matches too.
    if (result != TOpenResult::Failed && page && page->FileName() == name &&
        page->Kind() == TPageKind::File)
      page->SetNewSts(false);
  }
}

// Unlike OpenDocument, this always adds a page and never takes over an untitled one. It neither
// calls FileOpened nor moves LastFolder.
TOpenResult TWorkspace::HandOverDocument(const std::string& given_name) {
  const std::string name = AbsoluteName(given_name);
  if (name.empty()) return TOpenResult::Failed;
  if (!CheckNotOpen(name)) return TOpenResult::AlreadyOpen;
  const TFileInfo info = InspectFile(name);
  TPage* before = ActivePage();
  TPage& page = CreateEditorPage(name, TPageKind::File);
  TOpenResult result = TOpenResult::Created;
  if (info.Exists) {
    if (!LoadInto(page, name, info)) {
      RemovePage(page);
      if (Contains(before)) SetActivePage(IndexOf(before));
      UpdateTitle();
      UpdateFileCountPanel();
      return TOpenResult::Failed;
    }
    result = TOpenResult::Opened;
  } else {
    page.stamp_ = info.Stamp;
  }
  UpdateFileCountPanel();
  UpdateTitle();
  UpdateModifiedPanel();
  if (result == TOpenResult::Opened) TellEofMark(page);
  return result;
}

TPage& TWorkspace::ActivateGrepPage() {
  // The first grep page found is reused, so a search does not add a second one.
  for (int i = 0; i < PageCount(); ++i) {
    if (Page(i).IsGrep()) {
      SetActivePage(i);
      return Page(i);
    }
  }
  // A new grep page starts new and read-only and never wraps, as CreateEditorPage sets for that
  // kind.
  TPage& page = CreateEditorPage(Str(texts::kGrepDocumentName), TPageKind::Grep);
  UpdateFileCountPanel();
  return page;
}

// ---- saving ----

void TWorkspace::Report(const std::string& text, TMessageKind kind, TSaveFailures* failures,
                        const std::string& name) {
  // With a failures list, messages are collected with the name in front instead of shown at once;
  // for example, "/a.txt" and "x" give "/a.txt: x".
  if (failures)
    failures->Lines.push_back(name.empty() ? text : name + ": " + text);
  else
    dialogs_.ShowMessage(text, kind);
}

TPage* TWorkspace::FindDuplicate(const TPage& page, const std::string& name) const {
  for (const auto& p : pages_)
    if (p.get() != &page && p->FileName() == name) return p.get();
  return nullptr;
}

bool TWorkspace::ConfirmOverwrite(TPage& page, const std::string& target, const TFileInfo& info) {
  // Stamps and end marks are checked only when saving onto the page's own file; a different target
  // is written without these questions.
  if (target != page.FileName()) return true;
  const TFileStamp& known = page.Stamp();
  // Asks only when a stamp was known, it differs from the file's current one, and the file exists;
  // a file that has vanished is written without asking.
  if (known.Known && info.Stamp != known && (info.Exists || known.Exists)) {
    // Only a file that is there can be overwritten; one that vanished is simply written anew.
    if (info.Exists &&
        !dialogs_.AskYesNo(page.FileName() + Str(texts::kChangedOverwrite), TMessageKind::Warning))
      return false;
  }
  const auto& eof = page.Document().EofMark;
  // Writing the text drops the bytes after the end mark, so an existing file is not overwritten
  // without asking.
  if (eof.Found && eof.BytesAfter > 0 && info.Exists) {
    if (!dialogs_.AskYesNo(page.FileName() + Str(texts::kEofOnOpenA) +
                               std::to_string(eof.BytesAfter) + Str(texts::kEofOnSaveB),
                           TMessageKind::Warning))
      return false;
  }
  // The questions may have given time for the page to be closed; a page that is gone is not saved.
  return Contains(&page);
}

TSaveResult TWorkspace::WriteText(TPage& page, const std::string& target, bool convert,
                                  TSaveFailures* failures) {
  TPageEditor& editor = page.Editor();
  // Caret and top row are taken before the conversion and the save and put back afterwards, so
  // saving leaves the view where it was.
  const std::int64_t row = editor.Row(), col = editor.Col(), top = editor.TopRow();
  {
    TBusy busy(host_);
    try {
      if (convert) ConvertOnSave(editor.Lines(), Conversions, editor.Layout());
      editor.Lines().SaveToFile(target);
    } catch (const std::exception& e) {
      Report(e.what(), TMessageKind::Error, failures, {});
      return TSaveResult::Failed;
    }
  }
  // The stamp comes from the written file, so the next CheckFileUpdate does not take this save for
  // an outside change.
  page.stamp_ = StampFile(target);
  page.answered_stamp_ = {};
  // The file now holds exactly the text; nothing is left after an end mark.
  page.Document().EofMark = {};
  editor.SetCol(col);
  editor.SetRow(row);
  editor.SetTopRow(top);
  editor.SetFocus();
  return TSaveResult::Saved;
}

TSaveResult TWorkspace::SaveWithDialog(TPage& page, bool save_as, TSaveFailures* failures) {
  TFileDialogOptions options;
  options.FileName = ExtractFileName(page.FileName());
  // File pages start in their own folder, while untitled and grep pages start in LastFolder.
  options.InitialFolder =
      page.Kind() == TPageKind::File ? ExtractFileDir(page.FileName()) : LastFolder;
  options.Filter = Str(texts::kSaveFilter);
  options.DefaultExt = "txt";
  const std::optional<std::string> chosen = dialogs_.SaveFileDialog(options);
  // A cancelled dialog, an empty name and a page closed during the dialog all count as cancelled.
  if (!chosen || chosen->empty() || !Contains(&page)) return TSaveResult::Cancelled;
  const std::string name = AbsoluteName(*chosen);

  // Two pages on one file are refused; the other page is brought to the front before the warning.
  if (TPage* other = FindDuplicate(page, name)) {
    SetActivePage(IndexOf(other));
    Report(name + Str(save_as ? texts::kRefuseSaveAsDuplicate : texts::kRefuseSaveDuplicate),
           TMessageKind::Warning, failures);
    return TSaveResult::Refused;
  }
  const TFileInfo info = InspectFile(name);
  bool converted = false;
  if (!save_as) {
    // The overwrite-save converts before it looks at the file, so a refused save still leaves
    // the converted text in the editor.
    TBusy busy(host_);
    ConvertOnSave(page.Editor().Lines(), Conversions, page.Editor().Layout());
    converted = true;
  }
  if (info.Exists && info.ReadOnly) {
    Report(Str(texts::kReadOnly), TMessageKind::Warning, failures, name);
    return TSaveResult::Refused;
  }
  if (!ConfirmOverwrite(page, name, info)) return TSaveResult::Cancelled;
  // WriteText converts only when this function has not already converted, so no line is converted
  // twice.
  const TSaveResult result = WriteText(page, name, !converted, failures);
  if (result != TSaveResult::Saved) return result;
  // Saved under a name, the grep results are an ordinary document from now on.
  if (page.IsGrep()) page.Editor().SetReadOnly(false);
  // From here on, the page is a file page with the chosen name and a new caption.
  page.kind_ = TPageKind::File;
  page.SetFileName(name);
  host_.CaptionChanged(page, IndexOf(&page));
  return TSaveResult::Saved;
}

TSaveResult TWorkspace::SaveR(TPage& page, TSaveFailures* failures) {
  TSaveResult result;
  // The grep results have a name but no file: they are never written without asking.
  if (page.NewSts() || page.Kind() != TPageKind::File) {
    result = SaveWithDialog(page, false, failures);
  } else {
    const TFileInfo info = InspectFile(page.FileName());
    if (info.Exists && info.ReadOnly) {
      Report(Str(texts::kReadOnly), TMessageKind::Warning, failures, page.FileName());
      return TSaveResult::Refused;
    }
    // A stamp or end-mark question that is answered No ends as Cancelled, not as Refused.
    if (!ConfirmOverwrite(page, page.FileName(), info)) return TSaveResult::Cancelled;
    result = WriteText(page, page.FileName(), true, failures);
  }
  // The modified and new flags are cleared only after a save that left the page open.
  if (result != TSaveResult::Saved || !Contains(&page)) return result;
  page.SetModified(false);
  page.SetNewSts(false);
  if (&page == ActivePage()) {
    UpdateTitle();
    UpdateModifiedPanel();
  }
  return result;
}

TSaveResult TWorkspace::SavePage(TPage& page) {
  return SaveR(page, nullptr);
}

TSaveResult TWorkspace::SavePageAs(TPage& page) {
  const TSaveResult result = SaveWithDialog(page, true, nullptr);
  if (result != TSaveResult::Saved || !Contains(&page)) return result;
  page.SetModified(false);
  page.SetNewSts(false);
  if (&page == ActivePage()) {
    UpdateTitle();
    UpdateModifiedPanel();
  }
  return result;
}

void TWorkspace::al_SaveRExecute() {
  if (TPage* page = ActivePage()) SavePage(*page);
}

void TWorkspace::al_SaveAsExecute() {
  if (TPage* page = ActivePage()) SavePageAs(*page);
}

void TWorkspace::al_SaveALLExecute() {
  TPage* was_active = ActivePage();
  std::vector<TPage*> order;
  for (auto& p : pages_)
    order.push_back(p.get());
  TSaveFailures failures;
  for (TPage* page : order) {
    // Each page is one document, split or not; unchanged ones are left alone.
    if (!Contains(page) || !page->Modified()) continue;
    // Each page becomes active before it is saved, so any question or dialog of its save comes
    // while it is shown.
    SetActivePage(IndexOf(page));
    const std::size_t before = failures.Lines.size();
    const TSaveResult result = SaveR(*page, &failures);
    // A failure that left no message of its own is still listed by its file name.
    if (result == TSaveResult::Failed && failures.Lines.size() == before)
      failures.Lines.push_back(page->FileName());
  }
  // Returns to the page that was active before, if it is still open.
  if (Contains(was_active)) SetActivePage(IndexOf(was_active));
  if (!failures.Lines.empty()) {
    std::string text = Str(texts::kSaveAllFailed);
    for (const std::string& line : failures.Lines)
      text += "\n" + line;
    dialogs_.ShowMessage(text, TMessageKind::Error);
  }
}

// ---- change detection ----

void TWorkspace::CheckFileUpdate() {
  TPage* page = ActivePage();
  // Only file pages with a known stamp are checked.
  if (!page || page->Kind() != TPageKind::File || !page->Stamp().Known) return;
  const TFileInfo info = InspectFile(page->FileName());
  if (!info.Exists) return;  // a vanished file is not checked; saving writes it anew
  // A change already asked about is not asked about again until the file changes once more.
  if (info.Stamp == page->Stamp() || info.Stamp == page->answered_stamp_) return;
  // The answer is recorded before the question, so a check during the dialog does not ask a second
  // time.
  page->answered_stamp_ = info.Stamp;
  const bool reload =
      dialogs_.AskYesNo(page->FileName() + Str(texts::kChangedReload), TMessageKind::Warning);
  // The page may have closed during the question; then nothing more is done with it.
  if (!Contains(page)) return;
  if (reload) {
    // A failed reload keeps the document as it was, and the old stamp, so a save still asks.
    if (LoadInto(*page, page->FileName(), info)) {
      if (page == ActivePage()) {
        UpdateModifiedPanel();
        UpdateTitle();
      }
      TellEofMark(*page);
    }
  }
  // Pending events run whether or not the reload happened.
  host_.ProcessPendingEvents();
}

}  // namespace poro
