// Dialogs with scripted answers: records what is shown and answers from queues.
#include "platform/scripted_dialogs.h"

namespace poro {
namespace {

// Answers are used first in, first out. An empty queue throws with the dialog kind and its text,
// so an unplanned dialog stops the test.
template <typename T>
T Take(std::deque<T>& answers, const std::string& what, const std::string& text) {
  if (answers.empty()) throw EUnexpectedDialog("no scripted answer for " + what + ": " + text);
  T answer = std::move(answers.front());
  answers.pop_front();
  return answer;
}

}  // namespace

// Stores a copy, then passes the stored entry to OnShow. This runs before any answer is taken, so
// OnShow can still queue the answer.
void TScriptedDialogs::Record(TShown shown) {
  Shown.push_back(shown);
  if (OnShow) OnShow(Shown.back());
}

// A message is only recorded; it uses no answer.
void TScriptedDialogs::ShowMessage(const std::string& text, TMessageKind kind) {
  Record({"message", text, kind, {}});
}

TAnswer TScriptedDialogs::AskYesNoCancel(const std::string& text) {
  Record({"yesnocancel", text, TMessageKind::Information, {}});
  return Take(YesNoCancelAnswers, "yesnocancel", text);
}

bool TScriptedDialogs::AskYesNo(const std::string& text, TMessageKind kind) {
  Record({"yesno", text, kind, {}});
  return Take(YesNoAnswers, "yesno", text);
}

std::vector<std::string> TScriptedDialogs::OpenFileDialog(const TFileDialogOptions& options) {
  // File dialogs record FileName as their text, together with the whole options.
  Record({"open", options.FileName, TMessageKind::Information, options});
  return Take(OpenAnswers, "open", options.FileName);
}

std::optional<std::string> TScriptedDialogs::SaveFileDialog(const TFileDialogOptions& options) {
  Record({"save", options.FileName, TMessageKind::Information, options});
  return Take(SaveAnswers, "save", options.FileName);
}

std::optional<std::string> TScriptedDialogs::FolderDialog(const std::string& title,
                                                          const std::string& initial_folder) {
  // Only Title and InitialFolder are filled in, so the entry has the same shape as a file
  // dialog's, with the title as its text.
  TFileDialogOptions options;
  options.Title = title;
  options.InitialFolder = initial_folder;
  Record({"folder", title, TMessageKind::Information, options});
  return Take(FolderAnswers, "folder", title);
}

// Texts in the order they were shown, for one kind string.
std::vector<std::string> TScriptedDialogs::Texts(const std::string& what) const {
  std::vector<std::string> texts;
  for (const TShown& s : Shown)
    if (s.What == what) texts.push_back(s.Text);
  return texts;
}

// True only when every one of the five queues is empty, so planned answers that no dialog used can
// be found.
bool TScriptedDialogs::AllAnswersUsed() const {
  return YesNoCancelAnswers.empty() && YesNoAnswers.empty() && OpenAnswers.empty() &&
         SaveAnswers.empty() && FolderAnswers.empty();
}

}  // namespace poro
