// The main window's key-macro commands: recording that follows the focused editor, input-method
// commits recorded as characters, playback that Esc stops, and the ".pma" files.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QKeyEvent>

#include "app/mx_form.h"
#include "editor/editor.h"
#include "editor/ui/editor_widget.h"
#include "platform/cp932_codec.h"
#include "settings/settings_location.h"
#include "text/dbcs.h"
#include "workspace/editor_key_macro.h"

namespace poro {
namespace {

// The description and the file pattern are separated by '|'.
constexpr std::string_view kMacroFilter = "ぽろエディタマクロファイル(*.pma)|*.pma";

// While a macro plays, user input waits; Esc stops the playback.
class TPlaybackInput : public QObject {
 public:
  // Only a reference is kept, so the macro must outlive the filter; al_Macro_ExcecExecute makes
  // the filter a local and removes it before it goes out of scope.
  explicit TPlaybackInput(TKeyMacro& macro) : macro_(macro) {}

 protected:
  // Installed on the whole application, this filter sees every object's events before the widgets
  // do, and returning true discards them. Every key press is discarded, Esc included, after Esc
  // has asked the macro to stop. Key releases, shortcuts, input-method commits, mouse clicks and
  // wheel turns are also dropped, so none of them can reach the editor during playback. All other
  // events, such as paints and timers, pass on, so the window still redraws.
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) macro_.StopPlaying();
        return true;
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
      case QEvent::Shortcut:
      case QEvent::InputMethod:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::Wheel:
        return true;
      default:
        return QObject::eventFilter(watched, event);
    }
  }

 private:
  TKeyMacro& macro_;
};

// completeBaseName drops only the last suffix: "/x/PMacro/a.b.pma" gives "a.b".
std::string BaseName(const std::string& path) {
  return QFileInfo(QFile::decodeName(QByteArray::fromStdString(path)))
      .completeBaseName()
      .toStdString();
}

// The ".pma" dialogs start in the "PMacro" folder, made if it is missing.
TFileDialogOptions MacroFileDialogOptions() {
  // mkpath also creates any missing parent folders and does nothing if the folder exists; a
  // failure is ignored, and the dialog is still pointed at the folder.
  const std::string folder = Tmx_form::MacroFolder();
  QDir().mkpath(QFile::decodeName(QByteArray::fromStdString(folder)));
  TFileDialogOptions o;
  o.InitialFolder = folder;
  o.Filter = std::string(kMacroFilter);
  o.DefaultExt = "pma";
  return o;
}

}  // namespace

std::string Tmx_form::MacroFolder() {
  // encodeName keeps the path as file-system bytes, like the other std::string paths here.
  const std::string exe = QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString();
  const std::string ini = SettingsFilePath(exe, kMainIniName);
  const std::size_t slash = ini.find_last_of('/');
  // The folder sits beside the main settings file: "/c/poro/main.ini" gives "/c/poro/PMacro", and
  // a name with no '/' gives "./PMacro".
  return (slash == std::string::npos ? std::string(".") : ini.substr(0, slash)) + "/PMacro";
}

void Tmx_form::CreateKeyMacro() {
  key_macro_ = std::make_unique<TKeyMacro>();
  key_macro_->ShowDialog = true;
  key_macro_->Dialogs = dialogs_;
  SetCommandHandler("al_Macro_Rec", [this] { al_Macro_RecExecute(); });
  SetCommandHandler("al_Macro_Excec", [this] { al_Macro_ExcecExecute(); });
  SetCommandHandler("al_Macro_save", [this] { al_Macro_saveExecute(); });
  SetCommandHandler("al_Macro_Load", [this] { al_Macro_LoadExecute(); });
  SetCommandHandler("al_ZAD", [this] { al_ZADExecute(); });
  // The timer sits behind a shared_ptr so each copy of the lambda keeps it alive and uses the same
  // one. On the first call the timer is not yet valid, so events are processed at once.
  key_macro_->OnPoll = [timer = std::make_shared<QElapsedTimer>()] {
    // Events are served at most every 30 ms: often enough for Esc, rarely enough for speed.
    if (timer->isValid() && timer->elapsed() < 30) return;
    QCoreApplication::processEvents();
    // The timer restarts after processEvents, so the 30 ms gap is measured from the end of the
    // previous pass.
    timer->start();
  };
}

// Points the macro at the widget's editor through a new control. Nothing changes if that editor is
// already wrapped, so a recording goes on. Nothing changes during playback either, so the target
// stays fixed while keys are replayed.
void Tmx_form::MacroFollowFocus(TEditorWidget* widget) {
  if (!key_macro_ || !widget) return;
  if (macro_control_ && &macro_control_->Editor() == &widget->Editor()) return;
  if (key_macro_->State() == TKeyMacroState::Playing) return;
  auto next = std::make_unique<TEditorMacroControl>(widget->Editor());
  // SetControl runs before the move destroys the old control, so the macro never holds a freed
  // control.
  key_macro_->SetControl(next.get());
  macro_control_ = std::move(next);
}

// A null widget drops whatever editor is attached; a widget with a different editor leaves the
// macro alone.
void Tmx_form::MacroForget(TEditorWidget* widget) {
  if (!key_macro_ || !macro_control_) return;
  if (widget && &macro_control_->Editor() != &widget->Editor()) return;
  // Playback is stopped and the control detached before the reset, so the macro keeps no pointer
  // to the destroyed control.
  key_macro_->StopPlaying();
  key_macro_->SetControl(nullptr);
  macro_control_.reset();
}

// Returns false on every path, so the event still reaches the editor, which types the commit
// itself; only a copy goes into the recording.
bool Tmx_form::MacroInputMethod(QEvent* event) {
  if (!key_macro_ || key_macro_->State() != TKeyMacroState::Recording) return false;
  const QString commit = static_cast<QInputMethodEvent*>(event)->commitString();
  if (commit.isEmpty()) return false;
  const std::optional<std::string> bytes = Cp932::EncodeUtf32(commit.toStdU32String());
  if (!bytes) return false;  // refused by the editor as well: nothing is typed
  const std::string& b = *bytes;
  // One record per committed character, as the input method hands them over.
  for (std::size_t i = 0; i < b.size(); ++i) {
    const auto lead = static_cast<unsigned char>(b[i]);
    // A lead byte L followed by T becomes one record L*256+T, so 0x82,0xA0 gives 0x82A0. Any other
    // byte is a record of its own. A lead byte at the very end is also recorded alone.
    if (IsLeadByte(lead) && i + 1 < b.size()) {
      key_macro_->RecordImeChar(
          static_cast<std::uint16_t>(lead << 8 | static_cast<unsigned char>(b[i + 1])), 0);
      ++i;
    } else {
      key_macro_->RecordImeChar(lead, 0);
    }
  }
  return false;
}

// Toggles recording. If the macro is recording or playing, StopRecording is called and panel 7
// shows that a macro is recorded; otherwise recording starts, first attaching the active editor if
// none is attached.
void Tmx_form::al_Macro_RecExecute() {
  SetPanel(7, {});
  const TKeyMacroState s = key_macro_->State();
  if (s == TKeyMacroState::Recording || s == TKeyMacroState::Playing) {
    key_macro_->StopRecording();
    SetPanel(6, {});
    SetPanel(7, "KEYマクロが記録されています");
    return;
  }
  if (!key_macro_->Control()) MacroFollowFocus(ActiveEditorWidget());
  key_macro_->StartRecording();
  SetPanel(6, "KEYマクロの記録中！");
}

void Tmx_form::al_Macro_ExcecExecute() {
  // Only a finished recording can play; MacroFollowFocus then moves it onto the active editor.
  if (key_macro_->State() != TKeyMacroState::Recorded) return;
  MacroFollowFocus(ActiveEditorWidget());
  SetPanel(6, "KEYマクロの実行中");
  // Lets the status text paint before playback starts, without running any waiting user input.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  BusyCursor(true);
  TPlaybackInput input(*key_macro_);
  qApp->installEventFilter(&input);
  // On an exception the filter, cursor and panel are restored before it is rethrown, matching the
  // normal exit below.
  try {
    key_macro_->Play();
  } catch (...) {
    qApp->removeEventFilter(&input);
    BusyCursor(false);
    SetPanel(6, {});
    throw;
  }
  qApp->removeEventFilter(&input);
  BusyCursor(false);
  SetPanel(6, {});
}

void Tmx_form::al_Macro_saveExecute() {
  if (key_macro_->State() != TKeyMacroState::Recorded) return;
  // A cancelled dialog returns no path.
  const std::optional<std::string> path = dialogs_->SaveFileDialog(MacroFileDialogOptions());
  if (!path) return;
  try {
    key_macro_->SaveToFile(*path);
  } catch (const std::exception& e) {
    dialogs_->ShowMessage(e.what(), TMessageKind::Error);
    return;
  }
  SetPanel(7, "アクティブKEYマクロ：" + BaseName(*path));
}

void Tmx_form::al_Macro_LoadExecute() {
  // Loading is refused during playback, because the loaded macro would replace the one being
  // played.
  if (key_macro_->State() == TKeyMacroState::Playing) return;
  const std::vector<std::string> files = dialogs_->OpenFileDialog(MacroFileDialogOptions());
  if (files.empty()) return;
  if (!key_macro_->Control()) MacroFollowFocus(ActiveEditorWidget());
  // Only the first chosen file is used; a failed load clears the macro name from panel 7.
  if (key_macro_->LoadFromFile(files.front()))
    SetPanel(7, "アクティブKEYマクロ：" + BaseName(files.front()));
  else
    SetPanel(7, {});
}

}  // namespace poro
