// The help window over our HTML help pages, and where those pages are found.
#include "app/help_window.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "app/program_data.h"
#include "platform/dialogs.h"

namespace poro {

// Asks HelpPage for the contents page "PORO" and returns the absolute folder that holds it. An
// empty answer from HelpPage gives an empty folder, which ShowHelp reports as missing help before
// any window is made.
QString HelpFolder() {
  const QString contents = HelpPage(QStringLiteral("PORO"));
  return contents.isEmpty() ? QString() : QFileInfo(contents).absolutePath();
}

// Back and forward start disabled; the browser's backwardAvailable and forwardAvailable signals
// switch them on and off as its history grows or is walked.
THelpWindow::THelpWindow(QWidget* parent)
    : QDialog(parent),
      browser_(new QTextBrowser(this)),
      back_(new QToolButton(this)),
      forward_(new QToolButton(this)) {
  setObjectName(QStringLiteral("HelpWindow"));
  setWindowTitle(QStringLiteral("ぽろエディタのヘルプ"));
  setWindowFlag(Qt::WindowMaximizeButtonHint, true);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  setSizeGripEnabled(true);

  auto* contents = new QToolButton(this);
  contents->setObjectName(QStringLiteral("HelpContents"));
  contents->setText(QStringLiteral("目次"));
  contents->setIcon(QIcon::fromTheme(QStringLiteral("go-home")));
  contents->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  back_->setObjectName(QStringLiteral("HelpBack"));
  back_->setText(QStringLiteral("戻る"));
  back_->setIcon(QIcon::fromTheme(QStringLiteral("go-previous")));
  back_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  back_->setEnabled(false);
  forward_->setObjectName(QStringLiteral("HelpForward"));
  forward_->setText(QStringLiteral("進む"));
  forward_->setIcon(QIcon::fromTheme(QStringLiteral("go-next")));
  forward_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  forward_->setEnabled(false);

  browser_->setObjectName(QStringLiteral("HelpBrowser"));
  // Links between our pages stay in this window; nothing is handed to the desktop.
  browser_->setOpenLinks(true);
  browser_->setOpenExternalLinks(false);

  auto* bar = new QHBoxLayout;
  bar->addWidget(back_);
  bar->addWidget(forward_);
  bar->addWidget(contents);
  bar->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addLayout(bar);
  layout->addWidget(browser_, 1);

  connect(back_, &QToolButton::clicked, browser_, &QTextBrowser::backward);
  connect(forward_, &QToolButton::clicked, browser_, &QTextBrowser::forward);
  // The contents button reloads PORO.html from folder_, the folder of the last successful
  // ShowPage. Before any page has been shown folder_ is empty, so ShowPage returns false and the
  // click does nothing.
  connect(contents, &QToolButton::clicked, this,
          [this] { ShowPage(folder_, QStringLiteral("PORO.html")); });
  connect(browser_, &QTextBrowser::backwardAvailable, back_, &QToolButton::setEnabled);
  connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QToolButton::setEnabled);
  // The title follows each new source: the page's own title plus the program's name, or the name
  // alone when the page sets no title.
  connect(browser_, &QTextBrowser::sourceChanged, this, [this] {
    const QString title = browser_->documentTitle();
    setWindowTitle(title.isEmpty() ? QStringLiteral("ぽろエディタのヘルプ")
                                   : title + QStringLiteral(" - ぽろエディタのヘルプ"));
  });
  resize(720, 560);
}

// An empty folder is refused even though QDir would resolve it against the working directory, and
// only an existing regular file is loaded. The search paths point at the page's folder, so names
// given relative to it resolve there.
bool THelpWindow::ShowPage(const QString& folder, const QString& page) {
  const QString path = QDir(folder).filePath(page);
  if (folder.isEmpty() || !QFileInfo(path).isFile()) return false;
  folder_ = folder;
  browser_->setSearchPaths({folder});
  browser_->setSource(QUrl::fromLocalFile(path));
  return true;
}

THelpWindow* ShowHelp(QWidget* parent, const QString& page, TDialogs& dialogs) {
  const QString folder = HelpFolder();
  // A help window that is a direct child of `parent` is reused, so repeated help commands share
  // one window; with no parent a new top-level window is made on every call.
  THelpWindow* window =
      parent ? parent->findChild<THelpWindow*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
  if (folder.isEmpty()) {
    dialogs.ShowMessage("ヘルプファイルが見つかりません。", TMessageKind::Error);
    return nullptr;
  }
  if (!window) window = new THelpWindow(parent);
  // When the page is missing, the error is shown and the window, new or reused, is returned
  // without being shown or raised.
  if (!window->ShowPage(folder, page)) {
    dialogs.ShowMessage("ヘルプファイル「" + page.toStdString() + "」が見つかりません。",
                        TMessageKind::Error);
    return window;
  }
  // Show, raise and activate together bring the window forward even when it is already open behind
  // the main window.
  window->show();
  window->raise();
  window->activateWindow();
  return window;
}

}  // namespace poro
