#pragma once
// The main window's documents without the window: the list of pages and their documents, page
// names and untitled numbering, opening with the reuse rule, the close flows, the save
// commands with their refusals and conversions, and the detection of changes made by other
// programs. The window implements TWorkspaceHost and mirrors what happens here.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "workspace/file_stamp.h"
#include "workspace/page_editor.h"
#include "workspace/save_conversions.h"

namespace poro {

class TWorkspace;

enum class TPageKind { Untitled, File, Grep };

// One document page: its editor (two when split, both on one document) and what the page
// knows of the document's file.
class TPage {
 public:
  const std::string& FileName() const { return file_name_; }
  // The tab caption: the name without folder and extension (an untitled or grep name whole).
  std::string Caption() const;
  // No file yet: saving asks for a name. Untitled pages and the grep page always ask.
  bool NewSts() const { return new_sts_; }
  // Made by the new-document command and not yet tied to a file.
  bool Untitled() const { return kind_ == TPageKind::Untitled; }
  bool IsGrep() const { return kind_ == TPageKind::Grep; }
  TPageKind Kind() const { return kind_; }

  TPageEditor& Editor() const { return *editor_; }
  TPageEditor* SplitEditor() const { return split_.get(); }
  void SetSplitEditor(std::unique_ptr<TPageEditor> split);
  TEditorScreenStrings& Document() const { return editor_->Document(); }
  // Any editor of the page has unsaved changes (a split page is one document).
  bool Modified() const;

  // The file as it was at the last load or save; Known false when there was none.
  const TFileStamp& Stamp() const { return stamp_; }
  // Room for the window's own record of the page (its tab widget).
  void* HostData = nullptr;

 private:
  friend class TWorkspace;
  void SetFileName(const std::string& name);
  void SetNewSts(bool value);
  void SetModified(bool value);

  std::string file_name_;
  TPageKind kind_ = TPageKind::File;
  bool new_sts_ = false;
  TFileStamp stamp_;
  // The change on disk the user has already been asked about (no reload, or a failed one);
  // change detection does not ask again for it, while saving still does.
  TFileStamp answered_stamp_;
  std::unique_ptr<TPageEditor> editor_;
  std::unique_ptr<TPageEditor> split_;
};

// What the workspace needs of its window. Every member but CreatePageEditor has a harmless
// default.
class TWorkspaceHost {
 public:
  virtual ~TWorkspaceHost() = default;
  // Makes the editor of a new page, copying the settings of `settings_from` (the active page's
  // editor; null for the first page).
  virtual std::unique_ptr<TPageEditor> CreatePageEditor(TPageEditor* settings_from) = 0;
  virtual void PageAdded(TPage& /*page*/, int /*index*/) {}
  // Before the page and its editors are destroyed.
  virtual void PageRemoving(TPage& /*page*/, int /*index*/) {}
  virtual void PageMoved(int /*from*/, int /*to*/) {}
  virtual void ActivePageChanged(int /*index*/) {}
  virtual void CaptionChanged(TPage& /*page*/, int /*index*/) {}
  virtual void SetTitle(const std::string& /*title*/) {}
  virtual void SetPanel(int /*panel*/, const std::string& /*text*/) {}
  virtual void BusyCursor(bool /*busy*/) {}
  virtual void ProcessPendingEvents() {}
  virtual void RestoreIfMinimised() {}
  // A file was opened from a dialog, a drop or the command line (the recent-files list).
  virtual void FileOpened(const std::string& /*path*/) {}
  virtual void EndSplit(TPage& /*page*/) {}
  virtual void CloseSearchPane() {}
};

enum class TSaveResult { Saved, Cancelled, Refused, Failed };
enum class TOpenResult { Opened, Created, AlreadyOpen, Failed };

class TWorkspace {
 public:
  TWorkspace(TWorkspaceHost& host, TDialogs& dialogs);
  ~TWorkspace();
  TWorkspace(const TWorkspace&) = delete;
  TWorkspace& operator=(const TWorkspace&) = delete;

  // Settings in effect.
  TSaveConversions Conversions;
  bool WordWrapSetting = false;  // "折返しの実行", given to every new page but the grep page
  int UntitledCount = 0;
  // The folder of the file opened last; the open dialog starts there.
  std::string LastFolder;

  // ---- pages ----
  int PageCount() const { return static_cast<int>(pages_.size()); }
  TPage& Page(int index) const { return *pages_.at(static_cast<std::size_t>(index)); }
  int IndexOf(const TPage* page) const;
  bool Contains(const TPage* page) const { return IndexOf(page) >= 0; }
  int ActiveIndex() const { return active_; }
  TPage* ActivePage() const;
  TPageEditor* ActiveEditor() const;

  // Makes a page and its editor for the name, last in the list, and activates it.
  TPage& CreateEditorPage(const std::string& file_name, TPageKind kind);
  // The page switch: activates the page and updates title, panel 4 and focus.
  void SetActivePage(int index);
  // The window already moved a tab; the list follows.
  void NotePageMoved(int from, int to);
  // Moves a page (the window's tab follows).
  void MovePage(int from, int to);
  // Ctrl+PageUp: the page to the right, unless the last is active; Ctrl+PageDown: to the left.
  void NextPage();
  void PrevPage();

  // ---- commands ----
  void al_NewExecute();
  // Closes a page, asking about unsaved changes; the page closes only once its save succeeded.
  // True when it was closed.
  bool ClosePage(TPage& page);
  void al_TabCloseExecute();
  void al_TabAllCloseExecute();
  // The save questions of the window's close: false when the window must stay open.
  bool CloseQuery();

  // False when a page already shows the name exactly (that page is made active).
  bool CheckNotOpen(const std::string& file_name);
  TOpenResult OpenDocument(const std::string& file_name);
  void al_OpenExecute();
  void OpenDroppedFiles(const std::vector<std::string>& names);
  // A file handed over by a second start: always a page of its own.
  TOpenResult HandOverDocument(const std::string& file_name);
  // The grep results page, made when there is none, and active.
  TPage& ActivateGrepPage();

  TSaveResult SavePage(TPage& page);
  TSaveResult SavePageAs(TPage& page);
  void al_SaveRExecute();
  void al_SaveAsExecute();
  void al_SaveALLExecute();

  // Change detection: one stat of the active page's file, a question when it changed.
  void CheckFileUpdate();

  // "ぽろエディタ - " and the active file name (the read-only form for a read-only file).
  std::string TitleText() const;
  void UpdateTitle();
  void UpdateModifiedPanel();
  void UpdateFileCountPanel();

 private:
  struct TSaveFailures;
  TSaveResult SaveR(TPage& page, TSaveFailures* failures);
  TSaveResult SaveWithDialog(TPage& page, bool save_as, TSaveFailures* failures);
  // Asks before a save overwrites the page's own file when it changed on disk or had bytes
  // after its end mark. False when the user said No.
  bool ConfirmOverwrite(TPage& page, const std::string& target, const TFileInfo& info);
  TSaveResult WriteText(TPage& page, const std::string& target, bool convert,
                        TSaveFailures* failures);
  // Shows a refusal or an error, or collects it (with the name in front) for Save All.
  void Report(const std::string& text, TMessageKind kind, TSaveFailures* failures,
              const std::string& name = {});
  TPage* FindDuplicate(const TPage& page, const std::string& name) const;
  void RemovePage(TPage& page);
  // Loads the file into the page; false (with the error shown) when it could not be read.
  bool LoadInto(TPage& page, const std::string& name, const TFileInfo& info);
  void TellEofMark(const TPage& page);
  void ActivateQuietly(int index);

  TWorkspaceHost& host_;
  TDialogs& dialogs_;
  std::vector<std::unique_ptr<TPage>> pages_;
  int active_ = -1;
};

// The name without its folder.
std::string ExtractFileName(const std::string& path);
// The folder part, without the last separator; empty when there is none.
std::string ExtractFileDir(const std::string& path);

}  // namespace poro
