#pragma once
// A fake page editor over a real document, a recording window host, scripted dialogs and a
// temporary folder: what the workspace tests drive.

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/scripted_dialogs.h"
#include "text/editor_screen_strings.h"
#include "text/editor_strings.h"
#include "workspace/workspace.h"

namespace poro::testing {

class FakePageEditor : public TPageEditor, public TEditorView {
 public:
  // A shared document is reused for a split view; otherwise the editor owns a fresh one, and
  // registering with it lets the document call back into DoChange.
  explicit FakePageEditor(std::shared_ptr<TEditorScreenStrings> doc = nullptr)
      : doc_(doc ? std::move(doc) : std::make_shared<TEditorScreenStrings>()), lines_(*doc_, this) {
    doc_->AddEditor(this);
  }
  // Unregisters so a document still shared with another editor never calls back into this
  // destroyed view.
  ~FakePageEditor() override { doc_->RemoveEditor(this); }

  std::shared_ptr<TEditorScreenStrings> SharedDocument() const { return doc_; }

  // TEditorView: a change of the text marks the editor modified, as the editor control does.
  void DoChange() override {
    // Only a recorded change sets the flag, so clearing modified afterwards stays clear until the
    // text really changes.
    if (doc_->ChangeRecord.Changed) modified = true;
  }
  std::int64_t CaretRow() const override { return row; }
  std::int64_t CaretCol() const override { return col; }
  void SetRow(std::int64_t r) override { row = r; }
  void SetCol(std::int64_t c) override { col = c; }
  std::int64_t TopRow() const override { return top; }
  void SetTopRow(std::int64_t r) override { top = r; }

  // TPageEditor
  TEditorScreenStrings& Document() override { return *doc_; }
  TEditorStrings& Lines() override { return lines_; }
  bool Modified() const override { return modified; }
  void SetModified(bool value) override { modified = value; }
  void SetFileName(const std::string& name) override { file_name = name; }
  void SetNewSts(bool value) override { new_sts = value; }
  std::int64_t Row() const override { return row; }
  std::int64_t Col() const override { return col; }
  TLineLayout Layout() const override { return layout; }
  void SetWordWrap(bool value) override { word_wrap = value; }
  void SetReadOnly(bool value) override { read_only = value; }
  void SetFocus() override { ++focused; }

  // Types text at the end of the document, as a user would.
  void Type(const std::string& text) {
    // A negative index means an empty document.
    const std::int64_t last = doc_->Count() - 1;
    // After a row ending in a line break, the text starts a new row; otherwise it is appended to
    // the last row, so typing "x" after "ab" gives "abx".
    if (last < 0 || doc_->GetRowAttribute(last) == raCrlf)
      doc_->ReplaceRows(last + 1, 0, text);  // on the empty row after the last line break
    else
      doc_->ReplaceRows(last, 1, std::string(doc_->GetView(last)) + text);
  }
  std::string Text() const { return lines_.GetTextStr(); }

  bool modified = false;
  std::string file_name;
  bool new_sts = false;
  bool word_wrap = false;
  bool read_only = false;
  int focused = 0;
  std::int64_t row = 0, col = 0, top = 0;
  TLineLayout layout;

 private:
  std::shared_ptr<TEditorScreenStrings> doc_;
  TEditorStrings lines_;
};

class FakeHost : public TWorkspaceHost {
 public:
  std::unique_ptr<TPageEditor> CreatePageEditor(TPageEditor* settings_from) override {
    auto editor = std::make_unique<FakePageEditor>();
    // Only the layout is copied, and only from another fake; a null or different editor leaves the
    // default layout.
    if (auto* from = dynamic_cast<FakePageEditor*>(settings_from)) editor->layout = from->layout;
    ++created;
    return editor;
  }
  void SetTitle(const std::string& t) override { title = t; }
  void SetPanel(int panel, const std::string& text) override { panels[panel] = text; }
  // Records the file name as it is at the moment of removal.
  void PageRemoving(TPage& page, int) override { removed.push_back(page.FileName()); }
  void FileOpened(const std::string& path) override { opened.push_back(path); }
  void CloseSearchPane() override { ++search_pane_closed; }

  std::string title;
  std::map<int, std::string> panels;
  std::vector<std::string> removed, opened;
  int created = 0;
  int search_pane_closed = 0;
};

class TempDir {
 public:
  TempDir() {
    std::string pattern = std::filesystem::temp_directory_path().string() + "/poro-ws.XXXXXX";
    // mkdtemp replaces the XXXXXX with a unique suffix and creates the folder.
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempDir() {
    std::error_code ec;
    // Owner permissions are restored first so a test that locked the folder cannot stop its
    // removal; the error code keeps the destructor from throwing.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
  }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

inline void WriteFile(const std::string& path, const std::string& bytes) {
  // Binary mode writes CRLF and Shift-JIS bytes exactly as given.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // Reads every byte; a file that cannot be opened gives an empty string.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::string ExtractName(const std::string& path) {
  // "/a/b.txt" gives "b.txt"; a path without a slash is returned whole.
  return path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
}

inline bool Exists(const std::string& path) {
  struct stat st {};
  // lstat counts a dangling symbolic link as existing.
  return ::lstat(path.c_str(), &st) == 0;
}

// The workspace with one untitled page "無題(1)", as the window starts.
struct WorkspaceFixture {
  // ws is built after host and dialogs because they are declared before it; the first
  // al_NewExecute gives the starting page.
  WorkspaceFixture() : ws(host, dialogs) { ws.al_NewExecute(); }
  FakePageEditor& Editor(int index) {
    // The cast holds because the fake host only creates FakePageEditor objects.
    return static_cast<FakePageEditor&>(ws.Page(index).Editor());
  }
  FakePageEditor& Active() { return static_cast<FakePageEditor&>(*ws.ActiveEditor()); }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (int i = 0; i < ws.PageCount(); ++i)
      names.push_back(ws.Page(i).FileName());
    return names;
  }

  FakeHost host;
  TScriptedDialogs dialogs;
  TWorkspace ws;
  TempDir dir;
};

}  // namespace poro::testing
