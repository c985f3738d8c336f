// The main window as the program starts it: one untitled editor page.
#include "app/mx_form.h"

#include <gtest/gtest.h>

#include <QTabWidget>

#include "editor/ui/editor_widget.h"

namespace poro {
namespace {

TEST(MainWindow, OpensWithUntitledTitleAndOneEditorPage) {
  Tmx_form form;
  form.show();
  EXPECT_EQ(form.windowTitle(), QStringLiteral("ぽろエディタ - 無題(1)"));
  ASSERT_NE(form.mx_PageControl(), nullptr);
  EXPECT_EQ(form.mx_PageControl()->count(), 1);
  ASSERT_NE(form.mx_Editor(), nullptr);
  EXPECT_EQ(form.mx_PageControl()->widget(0), form.mx_Editor()->parentWidget());
  EXPECT_TRUE(form.isVisible());
}

}  // namespace
}  // namespace poro
