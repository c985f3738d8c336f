#pragma once
// The replace dialog: a modeless window with the text to find and its replacement, and the
// buttons Find, Replace, Replace All and Cancel. What the buttons do belongs to the window that
// shows it.

#include <QDialog>
#include <functional>
#include <string>

class QLineEdit;
class QPushButton;

namespace poro {

class TReplaceDialog : public QDialog {
  Q_OBJECT

 public:
  explicit TReplaceDialog(QWidget* parent = nullptr);

  // The texts in Shift-JIS; nothing when a character has no Shift-JIS form.
  bool FindText(std::string& out) const;
  bool ReplaceText(std::string& out) const;
  void SetFindText(const std::string& sjis);

  std::function<void()> OnFind;
  std::function<void()> OnReplace;
  std::function<void()> OnReplaceAll;
  std::function<void()> OnClosed;

  QLineEdit* FindEdit = nullptr;
  QLineEdit* ReplaceEdit = nullptr;
  QPushButton* FindButton = nullptr;
  QPushButton* ReplaceButton = nullptr;
  QPushButton* ReplaceAllButton = nullptr;
  QPushButton* CancelButton = nullptr;

 protected:
  void done(int result) override;
};

}  // namespace poro
