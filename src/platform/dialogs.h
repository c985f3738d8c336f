#pragma once
// What the program asks of the user through windows it does not draw itself: message boxes,
// questions and the file and folder dialogs. The Qt side implements it; tests script the answers
// (TScriptedDialogs). Texts are UTF-8; paths are the file system's bytes.

#include <optional>
#include <string>
#include <vector>

namespace poro {

enum class TMessageKind { Information, Warning, Error };
enum class TAnswer { Yes, No, Cancel };

struct TFileDialogOptions {
  std::string Title;          // empty: the platform's own caption
  std::string InitialFolder;  // empty: the folder the dialog chooses itself
  std::string FileName;       // the proposed name, without folder
  // Alternately a description and its patterns, separated by "|":
  // "テキストファイル (*.txt)|*.txt|すぺてのファイル (*.*)|*.*".
  std::string Filter;
  std::string DefaultExt;  // without the dot
  bool AllowMultiple = false;
};

class TDialogs {
 public:
  virtual ~TDialogs() = default;

  virtual void ShowMessage(const std::string& text, TMessageKind kind) = 0;
  // A question with Yes, No and Cancel; closing the box answers Cancel.
  virtual TAnswer AskYesNoCancel(const std::string& text) = 0;
  // A question with Yes and No; closing the box answers No.
  virtual bool AskYesNo(const std::string& text, TMessageKind kind) = 0;

  // The chosen files; empty when the dialog was cancelled.
  virtual std::vector<std::string> OpenFileDialog(const TFileDialogOptions& options) = 0;
  // The chosen name (the dialog itself asks before it names an existing file); nothing when
  // cancelled.
  virtual std::optional<std::string> SaveFileDialog(const TFileDialogOptions& options) = 0;
  virtual std::optional<std::string> FolderDialog(const std::string& title,
                                                  const std::string& initial_folder) = 0;
};

}  // namespace poro
