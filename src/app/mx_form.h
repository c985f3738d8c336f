#pragma once
// The main window. For now it holds only its page control; documents, commands and panes
// come with the document tabs.

#include <QMainWindow>

class QTabWidget;

namespace poro {

class Tmx_form : public QMainWindow {
  Q_OBJECT

 public:
  explicit Tmx_form(QWidget* parent = nullptr);

  QTabWidget* mx_PageControl() const { return page_control_; }

 private:
  QTabWidget* page_control_;
};

}  // namespace poro
