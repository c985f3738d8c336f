#include <QApplication>

#include "app/mx_form.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("PoroEditor"));
  poro::Tmx_form form;
  form.show();
  return QApplication::exec();
}
