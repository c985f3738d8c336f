// The grep window: its controls, the run on a worker thread and the filling of the grep page.
#include "search/ui/fm_grep.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/cp932_codec.h"
#include "platform/dialogs.h"
#include "search/grep_scan.h"
#include "search/re_scanner.h"
#include "workspace/workspace.h"

namespace poro {
namespace {

// Turns UTF-8 bytes into a QString; the elapsed-time text reaches the label through it.
QString U(std::string_view s) {
  return QString::fromUtf8(s.data(), qsizetype(s.size()));
}
// Gives the UTF-8 form of a field's text, which is used for the dialog messages, the mask and the
// starting point of the CP932 encoding.
std::string Utf8(const QString& s) {
  return s.toUtf8().toStdString();
}

// How often the window takes the worker's hits: often enough to feel live, rarely enough that
// a million hits arrive in a few hundred page updates.
constexpr int kDrainMs = 30;

}  // namespace

Tfm_Grep::Tfm_Grep(TWorkspace& workspace, TGrepResults& results, TDialogs& dialogs, QWidget* parent)
    : QDialog(parent),
      ws_(workspace),
      results_(results),
      dialogs_(dialogs),
      edit1_(new QLineEdit(this)),
      edit2_(new QLineEdit(this)),
      mask_(new QLineEdit(QStringLiteral("*.txt"), this)),
      browse_btn_(new QPushButton(QStringLiteral("参照"), this)),
      grep_btn_(new QPushButton(QStringLiteral("Ｇｒｅｐ"), this)),
      cancel_btn_(new QPushButton(QStringLiteral("キャンセル"), this)),
      close_btn_(new QPushButton(QStringLiteral("閉じる"), this)),
      lbl_time_(new QLabel(this)),
      lbl_count_(new QLabel(this)),
      lbl_warnings_(new QLabel(this)),
      timer_(new QTimer(this)) {
  setObjectName(QStringLiteral("fm_Grep"));
  setWindowTitle(QStringLiteral("ぽろエディタ　Grep"));
  setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
  edit1_->setObjectName(QStringLiteral("Edit1"));
  edit2_->setObjectName(QStringLiteral("Edit2"));
  mask_->setObjectName(QStringLiteral("ed_FileMSK"));
  browse_btn_->setObjectName(QStringLiteral("Button1"));
  grep_btn_->setObjectName(QStringLiteral("GrepBtn"));
  cancel_btn_->setObjectName(QStringLiteral("Button3"));
  close_btn_->setObjectName(QStringLiteral("Button4"));
  lbl_time_->setObjectName(QStringLiteral("lbl_time"));
  lbl_count_->setObjectName(QStringLiteral("lblFileCount"));
  lbl_warnings_->setObjectName(QStringLiteral("lblWarnings"));
  cancel_btn_->setEnabled(false);
  // Enter in any field presses Grep; the other buttons have auto-default off, so giving them focus
  // does not take the default role away.
  grep_btn_->setDefault(true);
  grep_btn_->setAutoDefault(true);
  browse_btn_->setAutoDefault(false);
  cancel_btn_->setAutoDefault(false);
  close_btn_->setAutoDefault(false);

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("検索対象フォルダ"), this), 0, 0);
  grid->addWidget(edit1_, 0, 1);
  grid->addWidget(browse_btn_, 0, 2);
  grid->addWidget(new QLabel(QStringLiteral("検索語"), this), 1, 0);
  grid->addWidget(edit2_, 1, 1, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("ファイル検索マスク"), this), 2, 0);
  grid->addWidget(mask_, 2, 1, 1, 2);
  grid->setColumnStretch(1, 1);
  auto* status = new QHBoxLayout;
  status->addWidget(lbl_time_, 1);
  status->addWidget(lbl_count_, 1);
  lbl_warnings_->setWordWrap(true);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(grep_btn_);
  buttons->addWidget(cancel_btn_);
  buttons->addWidget(close_btn_);
  auto* top = new QVBoxLayout(this);
  top->addLayout(grid);
  top->addLayout(status);
  top->addWidget(lbl_warnings_);
  top->addLayout(buttons);
  resize(520, sizeHint().height());

  connect(browse_btn_, &QPushButton::clicked, this, &Tfm_Grep::Browse);
  connect(grep_btn_, &QPushButton::clicked, this, &Tfm_Grep::GrepBtnClick);
  connect(cancel_btn_, &QPushButton::clicked, this, &Tfm_Grep::Button3Click);
  connect(close_btn_, &QPushButton::clicked, this, &Tfm_Grep::reject);
  // While a run lasts, Drain is called every kDrainMs; GrepBtnClick starts the timer and Finish
  // stops it.
  timer_->setInterval(kDrainMs);
  connect(timer_, &QTimer::timeout, this, &Tfm_Grep::Drain);
}

// Cancel comes before Wait, so destroying the window does not sit through the rest of a long run.
Tfm_Grep::~Tfm_Grep() {
  job_.Cancel();
  job_.Wait();
}

// The folder picker opens at the folder typed so far; if it is dismissed, the field is left
// unchanged.
void Tfm_Grep::Browse() {
  const std::optional<std::string> folder =
      dialogs_.FolderDialog("フォルダーを選択して下さい。", Utf8(edit1_->text()));
  if (folder) edit1_->setText(QFile::decodeName(QByteArray::fromStdString(*folder)));
}

// This also reports true while the timer still has hits to take and while Finish shows its
// message, so GrepBtnClick cannot start a second run over one that is still ending.
bool Tfm_Grep::Running() const {
  return job_.Running() || timer_->isActive() || finishing_;
}

// The user may close the grep page during a run; page_ is returned only while the workspace still
// holds it, so nothing writes to a closed page.
TPage* Tfm_Grep::GrepPage() const {
  return page_ && ws_.Contains(page_) ? page_ : nullptr;
}

// The results are cleared and the grep page is activated and prepared before the checks, but the
// page text is only emptied once the mask and expression have passed.
void Tfm_Grep::GrepBtnClick() {
  if (Running()) return;
  results_.Clear();
  stopping_ = false;
  dropped_ = false;
  page_ = &ws_.ActivateGrepPage();
  const std::string expression_utf8 = Utf8(edit2_->text());
  std::optional<std::string> expression = Cp932::EncodeUtf8(expression_utf8);
  if (OnPreparePage) OnPreparePage(*page_, expression.value_or(std::string()));

  // An empty mask is refused before the page is cleared, so the previous results stay on the page.
  if (mask_->text().trimmed().isEmpty()) {
    dialogs_.ShowMessage("ファイル検索マスクを入力してください", TMessageKind::Information);
    mask_->setFocus();
    mask_->selectAll();
    return;
  }
  if (!expression) {
    dialogs_.ShowMessage("検索語にShift-JISで表せない文字があります", TMessageKind::Error);
    return;
  }
  // An empty folder field leaves an emptied page and starts no run, without any message.
  page_->Editor().Lines().SetTextStr("");
  page_->Document().UndoObj().Clear();
  if (edit1_->text().isEmpty()) return;

  matches_ = 0;
  warnings_.clear();
  lbl_count_->clear();
  lbl_warnings_->clear();
  lbl_warnings_->setToolTip({});
  // The folder is passed in the local file-name encoding; the expression was already encoded as
  // CP932.
  const std::string folder = QFile::encodeName(edit1_->text()).toStdString();
  try {
    // A bad regular expression or a missing folder throws here, and the run never starts. In that
    // case the buttons, cursor and timer stay idle, and only the emptied page is marked
    // unmodified.
    job_.Start(folder, *expression, Utf8(mask_->text().trimmed()), kPageLineCap + 2);
  } catch (const ERegExpParser& e) {
    dialogs_.ShowMessage(std::string("検索語の正規表現が正しくありません\r\n") + e.what() + "（" +
                             std::to_string(e.ErrorPos) + "文字目）",
                         TMessageKind::Error);
    Unmodified();
    return;
  } catch (const EFileError&) {
    dialogs_.ShowMessage("検索対象フォルダが見つかりません\r\n" + Utf8(edit1_->text()),
                         TMessageKind::Error);
    Unmodified();
    return;
  }
  // Finish undoes each of these four steps.
  grep_btn_->setEnabled(false);
  cancel_btn_->setEnabled(true);
  setCursor(Qt::BusyCursor);
  timer_->start();
}

void Tfm_Grep::Drain() {
  const bool ended = !job_.Running();  // read before taking: what came before the end is in
  TGrepBatch batch = job_.Take();
  TPage* page = GrepPage();
  // The job is cancelled but not finished here: a later tick sees that the worker has ended and
  // calls Finish. The hits of this batch are not kept anywhere.
  if (!page && !ended) job_.Cancel();  // the page was closed under the run
  // After キャンセル or a close, any hits still arriving are thrown away, and dropped_ makes Finish
  // report the run as stopped.
  if (stopping_ && !batch.Hits.empty()) {
    dropped_ = true;
    batch.Hits.clear();
  }
  if (page && !batch.Hits.empty()) {
    std::string text;
    // Every page line gets one entry in GrepLineList (the zero-based line) and one in
    // GrepFileList. Because the page was emptied at the start, row i of the page belongs to entry
    // i of the lists.
    for (TGrepHit& hit : batch.Hits) {
      text += GrepPageLine(hit, kPageLineCap);
      text += "\r\n";
      results_.GrepLineList.push_back(hit.LineNo - 1);
      results_.GrepFileList.push_back(std::move(hit.Path));
    }
    TEditorScreenStrings& doc = page->Document();
    // Each batch is added to the end of the page in a single call, not line by line.
    doc.ReplaceRows(doc.Count(), 0, text);
    // The results are not an edit the user could take back.
    doc.UndoObj().Clear();
    matches_ += static_cast<int64_t>(batch.Hits.size());
    lbl_count_->setText(QStringLiteral("マッチ数:%1").arg(matches_));
  }
  // Warnings build up across batches. For example, with 45 unreadable files the label shows 45,
  // and the tooltip lists the first 30 followed by "…".
  if (!batch.Warnings.empty()) {
    for (std::string& w : batch.Warnings)
      warnings_.push_back(std::move(w));
    lbl_warnings_->setText(QStringLiteral("読めなかったファイル:%1").arg(warnings_.size()));
    QString tip;
    for (size_t i = 0; i < warnings_.size() && i < 30; ++i)
      tip += QFile::decodeName(QByteArray::fromStdString(warnings_[i])) + QLatin1Char('\n');
    if (warnings_.size() > 30) tip += QStringLiteral("…");
    lbl_warnings_->setToolTip(tip.trimmed());
  }
  lbl_time_->setText(U(GrepElapsedText(job_.Elapsed())));
  // quiet_ is set only by StopRun, so a run ended by closing the window finishes without a message
  // box.
  if (ended) Finish(!quiet_);
}

// The filled grep page must not count as an unsaved edit, so its modified flag is cleared and the
// panel is refreshed.
void Tfm_Grep::Unmodified() {
  // The results are not the user's edit: nothing asks to save them.
  TPage* page = GrepPage();
  if (!page) return;
  page->Editor().SetModified(false);
  ws_.UpdateModifiedPanel();
}

// finishing_ makes a second call do nothing while the first is still running (its message box is
// modal), and it keeps Running() true until the end.
void Tfm_Grep::Finish(bool tell) {
  if (finishing_) return;
  finishing_ = true;
  timer_->stop();
  // The worker has already ended or been cancelled; waiting makes its state and elapsed time final
  // before they are read.
  job_.Wait();
  lbl_time_->setText(U(GrepElapsedText(job_.Elapsed())));
  unsetCursor();
  grep_btn_->setEnabled(true);
  cancel_btn_->setEnabled(false);
  Unmodified();
  if (tell) {
    // A run whose last hits were dropped is reported as stopped, even if the worker ended
    // before it saw the cancel: the page does not hold every hit.
    const TGrepJobState state =
        dropped_ && job_.State() == TGrepJobState::Done ? TGrepJobState::Cancelled : job_.State();
    switch (state) {
      case TGrepJobState::Done: {
        std::string text = "検索を完了しました";
        if (!warnings_.empty())
          text += "\r\n読めなかったファイルまたはフォルダが " + std::to_string(warnings_.size()) +
                  " 件あります";
        dialogs_.ShowMessage(text, TMessageKind::Information);
        break;
      }
      case TGrepJobState::Cancelled:
        dialogs_.ShowMessage("検索を中断しました", TMessageKind::Information);
        break;
      case TGrepJobState::Failed:
        dialogs_.ShowMessage("検索が失敗しました\r\n" + job_.FailText(), TMessageKind::Error);
        break;
      // Any other state ends the run without a message.
      default:
        break;
    }
  }
  finishing_ = false;
}

// Wait comes before Drain, so this Drain sees the worker as ended and takes the last batch with
// its hits dropped. It then calls Finish quietly, and the run has fully ended when this returns.
void Tfm_Grep::StopRun() {
  if (!job_.Running() && !timer_->isActive()) return;
  stopping_ = true;
  job_.Cancel();
  job_.Wait();
  quiet_ = true;
  Drain();
  quiet_ = false;
}

// Closing the window and pressing Escape or 閉じる (through reject) both stop a running grep first.
void Tfm_Grep::closeEvent(QCloseEvent* event) {
  StopRun();
  QDialog::closeEvent(event);
}

void Tfm_Grep::reject() {
  StopRun();
  QDialog::reject();
}

}  // namespace poro
