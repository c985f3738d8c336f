#pragma once
// The grep window: folder, expression and mask, the run on a worker thread whose hits fill the
// "ぽろ★Grep" page in batches, キャンセル, the elapsed time, the hit count and the warnings.

#include <QDialog>
#include <functional>
#include <string>

#include "search/grep_job.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace poro {

class TDialogs;
class TPage;
class TWorkspace;

class Tfm_Grep : public QDialog {
  Q_OBJECT

 public:
  Tfm_Grep(TWorkspace& workspace, TGrepResults& results, TDialogs& dialogs,
           QWidget* parent = nullptr);
  ~Tfm_Grep() override;

  // Told the grep page and the expression before a run fills it (reserved words, no wrap).
  std::function<void(TPage& page, const std::string& expression)> OnPreparePage;

  QLineEdit* Edit1() const { return edit1_; }
  QLineEdit* Edit2() const { return edit2_; }
  QLineEdit* ed_FileMSK() const { return mask_; }
  QPushButton* GrepBtn() const { return grep_btn_; }
  QPushButton* Button3() const { return cancel_btn_; }
  QPushButton* Button4() const { return close_btn_; }
  QLabel* lbl_time() const { return lbl_time_; }
  QLabel* lblFileCount() const { return lbl_count_; }
  QLabel* lblWarnings() const { return lbl_warnings_; }
  const TGrepJob& Job() const { return job_; }
  bool Running() const;
  const std::vector<std::string>& Warnings() const { return warnings_; }

  void GrepBtnClick();
  // Hits the worker found but the page has not shown yet are dropped: the run ends at once
  // however far the page is behind.
  void Button3Click() {
    stopping_ = true;
    job_.Cancel();
  }
  // Takes what the worker found so far onto the page; ends the run once the worker ended.
  void Drain();
  // Cancels a run and waits for its end (closing the window or the program).
  void StopRun();

  // Grep page lines are cut after this many bytes.
  static constexpr size_t kPageLineCap = 65536;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void Browse();
  void Finish(bool tell);
  void Unmodified();
  TPage* GrepPage() const;

  TWorkspace& ws_;
  TGrepResults& results_;
  TDialogs& dialogs_;
  TGrepJob job_;
  QLineEdit* edit1_;
  QLineEdit* edit2_;
  QLineEdit* mask_;
  QPushButton* browse_btn_;
  QPushButton* grep_btn_;
  QPushButton* cancel_btn_;
  QPushButton* close_btn_;
  QLabel* lbl_time_;
  QLabel* lbl_count_;
  QLabel* lbl_warnings_;
  QTimer* timer_;
  TPage* page_ = nullptr;
  int64_t matches_ = 0;
  std::vector<std::string> warnings_;
  bool finishing_ = false;
  bool stopping_ = false;  // キャンセル pressed or the window closing
  bool dropped_ = false;   // hits of this run were left off the page
  bool quiet_ = false;     // a run stopped by closing ends without a message
};

}  // namespace poro
