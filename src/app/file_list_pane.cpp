// The file-list pane: folder tree, following the active document, masks and its buttons.
#include "app/file_list_pane.h"

#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPalette>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace poro {
namespace {

QString Path(const std::string& s) {
  return QFile::decodeName(QByteArray::fromStdString(s));
}

std::string Bytes(const QString& s) {
  return QFile::encodeName(s).toStdString();
}

}  // namespace

TFileListPane::TFileListPane(QWidget* parent)
    : QWidget(parent),
      tree_(new QTreeView(this)),
      model_(new QFileSystemModel(this)),
      settings_button_(new QPushButton(QStringLiteral("表示の設定"), this)),
      collapse_button_(new QPushButton(QStringLiteral("全て縮小"), this)),
      root_button_(new QPushButton(this)) {
  // The toggle is a later member: its caption is read once it exists.
  root_button_->setText(QString::fromStdString(toggle_.Caption()));
  setObjectName(QStringLiteral("Pnl_Exp"));
  tree_->setObjectName(QStringLiteral("mx_FolderTreeViewEx"));
  settings_button_->setObjectName(QStringLiteral("btn_expShow"));
  collapse_button_->setObjectName(QStringLiteral("Button1"));
  root_button_->setObjectName(QStringLiteral("Button2"));

  // Folders and the files of the masks; files that do not match are left out, not greyed.
  model_->setFilter(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot | QDir::Drives);
  model_->setNameFilterDisables(false);
  model_->setReadOnly(true);
  model_->setRootPath(QString());
  tree_->setModel(model_);
  for (int column = 1; column < model_->columnCount(); ++column)
    tree_->hideColumn(column);
  tree_->header()->hide();
  tree_->setIndentation(19);
  tree_->setUniformRowHeights(true);
  tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Files can be dragged onto an editor.
  tree_->setDragEnabled(true);
  tree_->setDragDropMode(QAbstractItemView::DragOnly);
  // The selection stays visible while the editor has the focus.
  QPalette pal = tree_->palette();
  pal.setColor(QPalette::Inactive, QPalette::Highlight,
               pal.color(QPalette::Active, QPalette::Highlight));
  pal.setColor(QPalette::Inactive, QPalette::HighlightedText,
               pal.color(QPalette::Active, QPalette::HighlightedText));
  tree_->setPalette(pal);
  // A double click or Enter opens a file here; the tree's own expanding of folders stays.
  tree_->setExpandsOnDoubleClick(true);
  connect(tree_, &QTreeView::activated, this, &TFileListPane::Activated);

  // The root toggle's caption ("カレントフォルダのみ表示") does not fit beside the other two at
  // the pane's usual width, so it takes a row of its own under them.
  auto* strip = new QWidget(this);
  strip->setObjectName(QStringLiteral("Pnl_ExpBtn"));
  auto* buttons = new QGridLayout(strip);
  buttons->setContentsMargins(2, 2, 2, 2);
  buttons->setSpacing(2);
  buttons->addWidget(settings_button_, 0, 0);
  buttons->addWidget(collapse_button_, 0, 1);
  buttons->addWidget(root_button_, 1, 0, 1, 2);
  for (QPushButton* b : {settings_button_, collapse_button_, root_button_})
    b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  connect(settings_button_, &QPushButton::clicked, this, &TFileListPane::btn_expShowClick);
  connect(collapse_button_, &QPushButton::clicked, this, &TFileListPane::Button1Click);
  connect(root_button_, &QPushButton::clicked, this, &TFileListPane::Button2Click);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(tree_, 1);
  layout->addWidget(strip);
  setMinimumWidth(180);
  resize(190, height());
  SetExtensions({".txt"});
}

void TFileListPane::SetExtensions(const std::vector<std::string>& extensions) {
  QStringList filters;
  for (const std::string& p : FileMaskPatterns(extensions))
    filters << QString::fromStdString(p);
  model_->setNameFilters(filters);
}

QStringList TFileListPane::NameFilters() const {
  return model_->nameFilters();
}

bool TFileListPane::SelectPath(const std::string& path) {
  const QString p = Path(path);
  if (p.isEmpty()) return false;
  const QModelIndex index = model_->index(p);
  if (!index.isValid()) return false;
  // Only entries inside the folder shown.
  const QModelIndex root = tree_->rootIndex();
  if (root.isValid()) {
    QModelIndex up = index.parent();
    while (up.isValid() && up != root)
      up = up.parent();
    if (up != root) return false;
  }
  for (QModelIndex up = index.parent(); up.isValid() && up != root; up = up.parent())
    tree_->expand(up);
  tree_->setCurrentIndex(index);
  tree_->scrollTo(index);
  return true;
}

std::string TFileListPane::SelectedPath() const {
  const QModelIndex index = tree_->currentIndex();
  if (!index.isValid()) return {};
  return Bytes(model_->filePath(index));
}

QString TFileListPane::RootFolder() const {
  return toggle_.AllFoldersShown() ? QString() : Path(toggle_.Root());
}

void TFileListPane::Activated(const QModelIndex& index) {
  if (!index.isValid() || model_->isDir(index)) return;
  // Opened as text in this program, whatever the file is (a script, a .desktop file, ...).
  const QString path = model_->filePath(index);
  if (OnOpenFile && QFileInfo(path).isFile()) OnOpenFile(Bytes(path));
}

void TFileListPane::btn_expShowClick() {
  if (OnShowSettings) OnShowSettings();
}

void TFileListPane::Button1Click() {
  tree_->collapseAll();
}

void TFileListPane::Button2Click() {
  const TFileListRootToggle::TResult r = toggle_.Press(SelectedPath());
  if (!r.Changed) return;
  root_button_->setText(QString::fromStdString(toggle_.Caption()));
  if (r.AllFolders) {
    SetRoot(QString());
    SelectPath(r.Select);
  } else {
    SetRoot(Path(r.Root));
  }
}

void TFileListPane::SetRoot(const QString& folder) {
  model_->setRootPath(folder);
  tree_->setRootIndex(folder.isEmpty() ? QModelIndex() : model_->index(folder));
}

}  // namespace poro
