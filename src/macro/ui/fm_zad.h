#pragma once
// The macro window: the ZAD program's editor, the output box, run and stop, opening and saving
// programs, and the interpreter with its host routines bound to the main window's documents.

#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "macro/dazu_davore.h"

class QPlainTextEdit;
class QPushButton;

namespace poro {

class TDialogs;
class TEditorWidget;
class TWorkspace;
class TEditor;

class Tfm_ZAD : public QWidget {
  Q_OBJECT

 public:
  // `active_editor` gives the main window's active document editor at each call.
  Tfm_ZAD(TWorkspace& workspace, std::function<TEditor*()> active_editor, TDialogs& dialogs,
          QWidget* parent = nullptr);
  ~Tfm_ZAD() override;

  TEditorWidget* mx_ZADEditor() const { return editor_; }
  QPlainTextEdit* Memo1() const { return memo_; }
  QPushButton* Button1() const { return run_btn_; }
  QPushButton* StopButton() const { return stop_btn_; }
  TDazuDavore& mx_DazuDavore() { return zad_; }

  // Runs the program in the editor; an error is shown in a message box.
  void Button1Click();
  void Stop();
  bool Running() const { return zad_.Running(); }
  // Stops a run; `then` is called once it has ended (at once when nothing runs).
  void StopThen(std::function<void()> then);
  void OpenProgram();
  void SaveProgram();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class Host;
  class Docs;
  void FirstShow();

  TWorkspace& ws_;
  std::function<TEditor*()> active_editor_;
  TDialogs& dialogs_;
  TDazuDavore zad_;
  std::unique_ptr<Host> host_;
  std::unique_ptr<Docs> docs_;
  TEditorWidget* editor_;
  QPlainTextEdit* memo_;
  QPushButton* run_btn_;
  QPushButton* stop_btn_;
  QPushButton* open_btn_;
  QPushButton* save_btn_;
  bool first_show_ = true;
  std::function<void()> after_run_;
  std::string stop_text_;  // the interpreter's message for a run stopped from the window
};

}  // namespace poro
