#include "app/mx_form.h"

#include <QTabWidget>

namespace poro {

Tmx_form::Tmx_form(QWidget* parent) : QMainWindow(parent), page_control_(new QTabWidget(this)) {
  setObjectName(QStringLiteral("mx_form"));
  setWindowTitle(QStringLiteral("ぽろエディタ - 無題(1)"));
  page_control_->setObjectName(QStringLiteral("mx_PageControl"));
  page_control_->setDocumentMode(true);
  setCentralWidget(page_control_);
  resize(800, 600);
}

}  // namespace poro
