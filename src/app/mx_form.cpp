#include "app/mx_form.h"

#include <QFileInfo>
#include <QTabWidget>

#include "editor/ui/editor_widget.h"
#include "fountain/editor_fountain.h"
#include "platform/cp932_codec.h"
#include "platform/file_io.h"

namespace poro {

Tmx_form::Tmx_form(QWidget* parent)
    : QMainWindow(parent), page_control_(new QTabWidget(this)), editor_(nullptr) {
  setObjectName(QStringLiteral("mx_form"));
  setWindowTitle(QStringLiteral("ぽろエディタ - 無題(1)"));
  page_control_->setObjectName(QStringLiteral("mx_PageControl"));
  page_control_->setDocumentMode(true);
  setCentralWidget(page_control_);

  editor_ = new TEditorWidget(page_control_);
  editor_->setObjectName(QStringLiteral("mx_Editor"));
  TEditor& e = editor_->Editor();
  SetMainWindowDefaults(e.View().Fountain());
  e.Caret().SetTabSpaceCount(2);
  e.Marks().EofMark().SetVisible(true);
  e.Marks().RetMark().SetVisible(true);
  e.Marks().WrapMark().SetVisible(true);
  e.SetScrollBars(ssBoth);
  e.FileName = "無題(1)";
  e.NewSts = true;
  page_control_->addTab(editor_, QStringLiteral("無題(1)"));
  resize(800, 600);
  editor_->setFocus();
}

std::optional<QString> Tmx_form::OpenFile(const QString& path) {
  TEditor& e = editor_->Editor();
  const QString name = QFileInfo(path).fileName();
  try {
    e.Lines().LoadFromFile(path.toStdString());
  } catch (const std::exception& error) {
    e.Lines().Clear();
    e.Modified = false;
    return QStringLiteral("%1 を開けません。\n%2").arg(path, QString::fromLocal8Bit(error.what()));
  }
  e.FileName = QFileInfo(path).absoluteFilePath().toStdString();
  e.NewSts = false;
  e.Modified = false;
  e.SetRowCol(0, 0);
  page_control_->setTabText(0, name);
  setWindowTitle(QStringLiteral("ぽろエディタ - %1").arg(name));
  return std::nullopt;
}

}  // namespace poro
