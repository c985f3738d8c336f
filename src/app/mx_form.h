#pragma once
// The main window. For now it holds its page control with one editor page; documents,
// commands and panes come with the document tabs.

#include <QMainWindow>
#include <QString>
#include <optional>

class QTabWidget;

namespace poro {

class TEditorWidget;

class Tmx_form : public QMainWindow {
  Q_OBJECT

 public:
  explicit Tmx_form(QWidget* parent = nullptr);

  QTabWidget* mx_PageControl() const { return page_control_; }
  TEditorWidget* mx_Editor() const { return editor_; }

  // Shows the file in the editor. A file that cannot be read leaves an empty editor and gives
  // the message to show.
  std::optional<QString> OpenFile(const QString& path);

 private:
  QTabWidget* page_control_;
  TEditorWidget* editor_;
};

}  // namespace poro
