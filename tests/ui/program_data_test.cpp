// The built program's icon and help pages, found beside the executable in the build folder.
#include "app/program_data.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>

namespace poro {
namespace {

TEST(ProgramData, TheBuildFolderHoldsTheIconAtEverySize) {
  // The tests run from BUILD/tests; the build's share folder is BUILD/share.
  const QString share = ProgramShareFolder();
  ASSERT_FALSE(share.isEmpty()) << QCoreApplication::applicationDirPath().toStdString();
  EXPECT_EQ(
      QDir(share).absolutePath(),
      QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../share")).absolutePath());
  const QIcon icon = ProgramIcon();
  ASSERT_FALSE(icon.isNull());
  const QList<QSize> sizes = icon.availableSizes();
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
    EXPECT_TRUE(sizes.contains(QSize(size, size))) << size;
  // Drawn, not empty: the tile is opaque in the middle and clear at the rounded corner.
  const QImage image = icon.pixmap(QSize(256, 256)).toImage();
  ASSERT_EQ(image.size(), QSize(256, 256));
  EXPECT_EQ(qAlpha(image.pixel(128, 20)), 255);
  EXPECT_EQ(qAlpha(image.pixel(1, 1)), 0);
}

TEST(ProgramData, AHelpPageThatIsNotThereIsEmpty) {
  EXPECT_TRUE(HelpPage(QStringLiteral("no-such-page")).isEmpty());
  EXPECT_TRUE(HelpPage(QStringLiteral("../../CMakeCache")).isEmpty());
}

}  // namespace
}  // namespace poro
