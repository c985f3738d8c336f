#pragma once
// Dialogs with scripted answers, for tests and for running without a window: every message and
// question is recorded, every answer is taken from a queue. A question with no answer left
// throws, so a test notices a question it did not expect.

#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/dialogs.h"

namespace poro {

class EUnexpectedDialog : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

class TScriptedDialogs : public TDialogs {
 public:
  struct TShown {
    std::string What;  // "message", "yesnocancel", "yesno", "open", "save", "folder"
    std::string Text;  // the message or question; the proposed name for a save dialog
    TMessageKind Kind = TMessageKind::Information;
    TFileDialogOptions Options;
  };

  // Answers, taken in order by the questions and dialogs of their kind.
  std::deque<TAnswer> YesNoCancelAnswers;
  std::deque<bool> YesNoAnswers;
  std::deque<std::vector<std::string>> OpenAnswers;    // empty vector: cancelled
  std::deque<std::optional<std::string>> SaveAnswers;  // nothing: cancelled
  std::deque<std::optional<std::string>> FolderAnswers;

  // Everything shown, in order.
  std::vector<TShown> Shown;
  // Called whenever something is shown, before it is answered (tests use it to act "during"
  // a modal question).
  std::function<void(const TShown&)> OnShow;

  void ShowMessage(const std::string& text, TMessageKind kind) override;
  TAnswer AskYesNoCancel(const std::string& text) override;
  bool AskYesNo(const std::string& text, TMessageKind kind) override;
  std::vector<std::string> OpenFileDialog(const TFileDialogOptions& options) override;
  std::optional<std::string> SaveFileDialog(const TFileDialogOptions& options) override;
  std::optional<std::string> FolderDialog(const std::string& title,
                                          const std::string& initial_folder) override;

  // The texts of everything shown with the given kind of box ("message", "yesno", ...).
  std::vector<std::string> Texts(const std::string& what) const;
  // True when every scripted answer was used.
  bool AllAnswersUsed() const;

 private:
  void Record(TShown shown);
};

}  // namespace poro
