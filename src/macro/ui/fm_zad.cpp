// The macro window: program editor, output, run and stop, program files, and the desktop side
// of the interpreter (events, message and input boxes, the shell).
#include "macro/ui/fm_zad.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFile>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QUrl>
#include <QVBoxLayout>

#include "editor/editor.h"
#include "editor/ui/editor_widget.h"
#include "fountain/fountain_color_types.h"
#include "platform/cp932_codec.h"
#include "platform/dialogs.h"
#include "workspace/workspace.h"
#include "workspace/zad_bindings.h"

namespace poro {
namespace {

QString FromCp932(const std::string& s) {
  // Decodes through UTF-8, because Qt takes UTF-8 and the interpreter's texts are CP932.
  const std::string u = Cp932::DecodeToUtf8(s);
  return QString::fromUtf8(u.data(), qsizetype(u.size()));
}

// Each description is followed by its patterns, with every part separated by '|', in the form the
// file dialog options take.
constexpr std::string_view kProgramFilter =
    "ZADプログラム (*.zad;*.txt)|*.zad;*.txt|すべてのファイル (*.*)|*.*";

}  // namespace

// The desktop for the interpreter. Texts from and to programs are CP932.
class Tfm_ZAD::Host : public TZadHost {
 public:
  // The timer starts at construction, so a call within 30 ms of creating the host returns without
  // serving events.
  explicit Host(QWidget* window) : window_(window) { timer_.start(); }
  void ProcessMessages() override {
    // At most every 30 ms: a loop of cheap statements is not slowed by the event loop.
    if (timer_.elapsed() < 30) return;
    // Serving events here can re-enter the window, for example through Stop from Esc or the stop
    // button, or through closeEvent. The timer restarts afterwards, so the 30 ms count begins
    // after the events have been handled.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    timer_.restart();
  }
  int64_t MessageBox(const std::string& text, const std::string& caption, int64_t flags) override {
    QMessageBox box(window_);
    box.setText(FromCp932(text));
    box.setWindowTitle(FromCp932(caption));
    // The button sets of the system's message box and its answers (IDOK 1 ... IDNO 7).
    switch (flags & 0xF) {
      case 1:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
      case 3:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
      case 4:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
      default:
        box.setStandardButtons(QMessageBox::Ok);
    }
    switch (box.exec()) {
      case QMessageBox::Cancel:
        return 2;
      case QMessageBox::Yes:
        return 6;
      case QMessageBox::No:
        return 7;
      default:
        return 1;
    }
  }
  std::string InputBox(const std::string& caption, const std::string& prompt,
                       const std::string& default_value) override {
    bool ok = false;
    const QString text = QInputDialog::getText(window_, FromCp932(caption), FromCp932(prompt),
                                               QLineEdit::Normal, FromCp932(default_value), &ok);
    // Cancelling returns the default. So does text that cannot be encoded in CP932, through
    // value_or.
    if (!ok) return default_value;
    return Cp932::EncodeUtf8(text.toUtf8().toStdString()).value_or(default_value);
  }
  // The second argument is ignored. A path without "://" is taken as a local file, so "C:\a.txt"
  // gets the file scheme. The result is 42 when the system opened the target and 2 otherwise.
  int64_t Shell(const std::string& path, const std::string&) override {
    // Local files and web addresses only, never a command line.
    const QString p = FromCp932(path);
    const QUrl url = p.contains(QStringLiteral("://")) ? QUrl(p) : QUrl::fromLocalFile(p);
    const QString scheme = url.scheme();
    if (scheme != QLatin1String("file") && scheme != QLatin1String("http") &&
        scheme != QLatin1String("https") && scheme != QLatin1String("mailto"))
      return 2;
    return QDesktopServices::openUrl(url) ? 42 : 2;
  }

 private:
  QWidget* window_;
  QElapsedTimer timer_;
};

class Tfm_ZAD::Docs : public TZadDocuments {
 public:
  explicit Docs(Tfm_ZAD& w) : w_(w) {}
  // Page calls go to the workspace, and the active editor comes from the main window's callback.
  // The colour calls act on this window's own program editor.
  int PageCount() const override { return w_.ws_.PageCount(); }
  void ActivatePage(int index) override { w_.ws_.SetActivePage(index); }
  // Null when no callback was given or the callback itself returns null.
  TEditor* ActiveEditor() override { return w_.active_editor_ ? w_.active_editor_() : nullptr; }
  void Print(const std::string& line) override { w_.memo_->appendPlainText(FromCp932(line)); }
  void ShowText(const std::string& text) override {
    w_.dialogs_.ShowMessage(Cp932::DecodeToUtf8(text), TMessageKind::Information);
  }
  std::int64_t ForeColor() const override { return E().Font().Color(); }
  void SetForeColor(std::int64_t c) override {
    E().Font().SetColor(static_cast<TColor>(c));
    // The viewport is repainted so the new colour shows without waiting for another paint.
    w_.editor_->viewport()->update();
  }
  std::int64_t BackColor() const override { return E().Color(); }
  void SetBackColor(std::int64_t c) override {
    E().SetColor(static_cast<TColor>(c));
    w_.editor_->viewport()->update();
  }

 private:
  TEditor& E() const { return w_.editor_->Editor(); }
  Tfm_ZAD& w_;
};

// Members are built in declaration order. Docs only keeps a reference to the window and reads
// editor_ when it is called, so it may be created before editor_. The widgets are parented to this
// window, while the host and docs belong to the unique_ptrs.
Tfm_ZAD::Tfm_ZAD(TWorkspace& workspace, std::function<TEditor*()> active_editor, TDialogs& dialogs,
                 QWidget* parent)
    : QWidget(parent, Qt::Window),
      ws_(workspace),
      active_editor_(std::move(active_editor)),
      dialogs_(dialogs),
      host_(std::make_unique<Host>(this)),
      docs_(std::make_unique<Docs>(*this)),
      editor_(new TEditorWidget(this)),
      memo_(new QPlainTextEdit(this)),
      run_btn_(new QPushButton(QStringLiteral("ZAD実行"), this)),
      stop_btn_(new QPushButton(QStringLiteral("停止"), this)),
      open_btn_(new QPushButton(QStringLiteral("開く..."), this)),
      save_btn_(new QPushButton(QStringLiteral("保存..."), this)) {
  setObjectName(QStringLiteral("fm_ZAD"));
  setWindowTitle(QStringLiteral("ZADエディタ（仮）"));
  resize(696, 480);
  editor_->setObjectName(QStringLiteral("mx_ZADEditor"));
  memo_->setObjectName(QStringLiteral("Memo1"));
  run_btn_->setObjectName(QStringLiteral("Button1"));
  stop_btn_->setObjectName(QStringLiteral("StopButton"));
  memo_->setReadOnly(true);
  memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
  memo_->setMinimumHeight(40);
  // The stop button stays disabled until a run starts and is disabled again when the run ends.
  stop_btn_->setEnabled(false);

  TEditor& e = editor_->Editor();
  e.SetColor(clBlack);
  e.Font().SetColor(clYellow);
  e.SetWordWrap(true);
  e.Ruler().SetVisible(true);
  e.Leftbar().SetVisible(true);
  e.Leftbar().SetShowNumber(true);
  // The language's keywords and built-in routines are painted as reserved words.
  for (const char* word :
       {"AND",        "BEGIN",      "BREAK",    "CASE",       "CONTINUE",   "DIV",
        "DO",         "DOWNTO",     "ELSE",     "END",        "EXIT",       "FOR",
        "IF",         "INTEGER",    "MOD",      "NOT",        "OF",         "OR",
        "REAL",       "REPEAT",     "SHL",      "SHR",        "STRING",     "THEN",
        "TO",         "UNTIL",      "VAR",      "WHILE",      "XOR",        "ProcessMessages",
        "Sleep",      "Pause",      "Copy",     "Delete",     "InputBox",   "Insert",
        "IntToStr",   "LowerCase",  "Trim",     "TrimLeft",   "TrimRight",  "UpperCase",
        "FloatToStr", "CompareStr", "Exec",     "Length",     "MessageBox", "Pos",
        "Shell",      "StrToInt",   "IsDefine", "Trunc",      "Round",      "Frac",
        "Int",        "StrToFloat", "Print",    "PageActive", "LineSet",    "LineAdd",
        "DelStr",     "Lines",      "Sqrt"})
    e.ReserveWordList().Add(word);

  auto* splitter = new QSplitter(Qt::Vertical, this);
  splitter->setObjectName(QStringLiteral("Splitter2"));
  splitter->addWidget(editor_);
  splitter->addWidget(memo_);
  splitter->setStretchFactor(0, 1);
  // The splitter starts with 328 pixels for the editor and 112 for the output. With stretch factor
  // 1 on the editor, any later resizing goes to the editor.
  splitter->setSizes({480 - 112 - 40, 112});
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(open_btn_);
  buttons->addWidget(save_btn_);
  buttons->addStretch(1);
  buttons->addWidget(run_btn_);
  buttons->addWidget(stop_btn_);
  auto* top = new QVBoxLayout(this);
  top->setContentsMargins(0, 0, 0, 4);
  top->addWidget(splitter, 1);
  top->addLayout(buttons);

  zad_.Define = {"ZAD For PoroEditor", "VER124"};
  // The host is set here, but the document bindings wait for FirstShow.
  zad_.Host = host_.get();

  connect(run_btn_, &QPushButton::clicked, this, &Tfm_ZAD::Button1Click);
  connect(stop_btn_, &QPushButton::clicked, this, &Tfm_ZAD::Stop);
  connect(open_btn_, &QPushButton::clicked, this, &Tfm_ZAD::OpenProgram);
  connect(save_btn_, &QPushButton::clicked, this, &Tfm_ZAD::SaveProgram);
}

Tfm_ZAD::~Tfm_ZAD() = default;

void Tfm_ZAD::FirstShow() {
  // Binding happens once, at the first show or the first run, whichever comes first.
  if (!first_show_) return;
  first_show_ = false;
  BindZadHost(zad_, *docs_);
}

void Tfm_ZAD::showEvent(QShowEvent* event) {
  FirstShow();
  QWidget::showEvent(event);
}

// Execute runs synchronously and returns only when the program ends, while events are served
// through Host::ProcessMessages. The Running guard stops a click delivered during those events
// from starting a nested run.
void Tfm_ZAD::Button1Click() {
  if (zad_.Running()) return;
  FirstShow();
  TEditor& e = editor_->Editor();
  // The program is copied line by line when the run starts, so editing or saving during the run
  // does not affect it.
  zad_.Source.clear();
  for (std::int64_t i = 0; i < e.Lines().Count(); ++i)
    zad_.Source.push_back(e.Lines().Get(i));
  run_btn_->setEnabled(false);
  stop_btn_->setEnabled(true);
  // Opening is disabled so the program cannot be replaced mid-run. Saving stays enabled because
  // the run uses its own copy.
  open_btn_->setEnabled(false);
  // Esc from any control of this window stops the run.
  qApp->installEventFilter(this);
  std::string error;
  stop_text_.clear();
  try {
    zad_.Execute();
  } catch (const EZadError& ex) {
    error = ex.what();
  } catch (const std::exception& ex) {
    error = ex.what();
  }
  qApp->removeEventFilter(this);
  run_btn_->setEnabled(true);
  stop_btn_->setEnabled(false);
  open_btn_->setEnabled(true);
  // A callback from StopThen, such as closing the window, runs in place of the error message. It
  // is moved out and cleared first, so the callback may set a new one.
  if (after_run_) {
    auto then = std::move(after_run_);
    after_run_ = nullptr;
    then();
    return;
  }
  // A stop from the window shows the interpreter's stop message in place of any other error from
  // the same run.
  if (!stop_text_.empty()) error = std::move(stop_text_);
  stop_text_.clear();
  if (!error.empty()) dialogs_.ShowMessage(error, TMessageKind::Error);
}

void Tfm_ZAD::Stop() {
  // Nothing happens when no program runs.
  if (!zad_.Running()) return;
  // The interpreter raises its stop message for the caller; here the caller is an event
  // handler, which must not throw into the event loop. The run ends at its next check, and the
  // message is shown once it has.
  try {
    zad_.Stop();
  } catch (const EZadError& ex) {
    stop_text_ = ex.what();
  }
}

void Tfm_ZAD::StopThen(std::function<void()> then) {
  // When idle, `then` runs at once. A second call during a run replaces the callback stored by the
  // first.
  if (!zad_.Running()) {
    if (then) then();
    return;
  }
  after_run_ = std::move(then);
  Stop();
}

bool Tfm_ZAD::eventFilter(QObject* watched, QEvent* event) {
  // The filter is application-wide, but it acts only on Esc presses aimed at this window or one of
  // its children. Those presses are consumed, so the editor never sees them, and Esc in other
  // windows passes through.
  if (event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && watched->isWidgetType() &&
      (watched == this || isAncestorOf(static_cast<QWidget*>(watched)))) {
    Stop();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void Tfm_ZAD::closeEvent(QCloseEvent* event) {
  // The window stays open while the program runs. The stored close() runs after Execute returns,
  // when Running is false and the close goes through.
  if (zad_.Running()) {
    // The run ends first; the window closes once it has.
    event->ignore();
    StopThen([this] { close(); });
    return;
  }
  QWidget::closeEvent(event);
}

void Tfm_ZAD::OpenProgram() {
  // The Open button is already disabled during a run; this guard covers direct calls as well.
  if (zad_.Running()) return;
  TFileDialogOptions o;
  o.Filter = std::string(kProgramFilter);
  o.DefaultExt = "zad";
  const std::vector<std::string> files = dialogs_.OpenFileDialog(o);
  if (files.empty()) return;
  try {
    // Shown only: an opened program never runs by itself.
    editor_->Editor().Lines().LoadFromFile(files.front());
  } catch (const std::exception& ex) {
    dialogs_.ShowMessage(ex.what(), TMessageKind::Error);
  }
}

void Tfm_ZAD::SaveProgram() {
  TFileDialogOptions o;
  o.Filter = std::string(kProgramFilter);
  o.DefaultExt = "zad";
  const std::optional<std::string> file = dialogs_.SaveFileDialog(o);
  if (!file) return;
  try {
    editor_->Editor().Lines().SaveToFile(*file);
    // The modified flag is cleared only when saving succeeded; a failed save leaves it set and
    // shows the error.
    editor_->Editor().Modified = false;
  } catch (const std::exception& ex) {
    dialogs_.ShowMessage(ex.what(), TMessageKind::Error);
  }
}

}  // namespace poro
