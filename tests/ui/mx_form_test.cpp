#include "app/mx_form.h"

#include <gtest/gtest.h>

#include <QTabWidget>

namespace poro {
namespace {

TEST(MainWindow, OpensWithUntitledTitleAndEmptyPageControl) {
  Tmx_form form;
  form.show();
  EXPECT_EQ(form.windowTitle(), QStringLiteral("ぽろエディタ - 無題(1)"));
  ASSERT_NE(form.mx_PageControl(), nullptr);
  EXPECT_EQ(form.mx_PageControl()->count(), 0);
  EXPECT_TRUE(form.isVisible());
}

}  // namespace
}  // namespace poro
