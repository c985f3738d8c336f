#pragma once
// The help window: our HTML help pages in a QTextBrowser with back, forward and contents,
// and the one lookup of the folder that holds them.

#include <QDialog>
#include <QString>

class QTextBrowser;
class QToolButton;

namespace poro {

class TDialogs;

// The folder of the help pages: "<program folder>/../share/poro-editor/help" when installed,
// else the source tree's share/help; empty when neither holds the pages.
QString HelpFolder();

class THelpWindow : public QDialog {
  Q_OBJECT

 public:
  explicit THelpWindow(QWidget* parent = nullptr);

  // Shows `page` ("PORO.html", "ZAD.html", "PORO_ZAD.html", ...) of `folder`; false when the
  // page is not there.
  bool ShowPage(const QString& folder, const QString& page);
  QTextBrowser* Browser() const { return browser_; }

 private:
  QTextBrowser* browser_;
  QToolButton* back_;
  QToolButton* forward_;
  QString folder_;
};

// The help command: the help window (one per parent, made on first use) on `page`; the pages
// not found is reported through `dialogs`.
THelpWindow* ShowHelp(QWidget* parent, const QString& page, TDialogs& dialogs);

}  // namespace poro
