#pragma once
// The help window: our HTML help pages in a QTextBrowser with back, forward and contents,
// and the one lookup of the folder that holds them.

#include <QDialog>
#include <QString>

class QTextBrowser;
class QToolButton;

namespace poro {

class TDialogs;

// The folder of the help pages (share/poroeditor/help of the install or of the build folder),
// found through the contents page "PORO.html"; empty when the pages are not there.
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
