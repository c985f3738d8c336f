#include <QApplication>
#include <QMessageBox>

#include "app/mx_form.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("PoroEditor"));
  poro::Tmx_form form;
  form.show();
  const QStringList args = QApplication::arguments();
  if (args.size() > 1) {
    if (auto error = form.OpenFile(args.at(1)))
      QMessageBox::warning(&form, QStringLiteral("ぽろエディタ"), *error);
  }
  return QApplication::exec();
}
