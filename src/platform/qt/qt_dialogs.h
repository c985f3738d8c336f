#pragma once
// Message boxes, questions and file dialogs through Qt, for the windows of the program.

#include <QPointer>
#include <QString>
#include <QWidget>

#include "platform/dialogs.h"

namespace poro {

class TQtDialogs : public TDialogs {
 public:
  explicit TQtDialogs(QWidget* parent = nullptr) : parent_(parent) {}
  void SetParent(QWidget* parent) { parent_ = parent; }

  void ShowMessage(const std::string& text, TMessageKind kind) override;
  TAnswer AskYesNoCancel(const std::string& text) override;
  bool AskYesNo(const std::string& text, TMessageKind kind) override;
  std::vector<std::string> OpenFileDialog(const TFileDialogOptions& options) override;
  std::optional<std::string> SaveFileDialog(const TFileDialogOptions& options) override;
  std::optional<std::string> FolderDialog(const std::string& title,
                                          const std::string& initial_folder) override;

  // "desc|pattern|desc|pattern" as Qt's ";;"-separated filters. A pattern "*.*" means every
  // file, also those without a dot.
  static QString QtFilter(const std::string& filter);

 private:
  QPointer<QWidget> parent_;
};

}  // namespace poro
