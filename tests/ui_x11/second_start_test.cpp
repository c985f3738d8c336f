// Two real starts of the built program under an X server: the second hands its file to the
// first, ends with exit code 0 without a window of its own, and the first shows the file.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

namespace poro {
namespace {

QString WindowNamed(const QString& name, int timeout_ms = 20000) {
  QProcess p;
  p.start(QStringLiteral("xdotool"),
          {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
           QStringLiteral("--name"), name});
  if (!p.waitForFinished(timeout_ms) || p.exitCode() != 0) {
    p.kill();
    p.waitForFinished(1000);
    return {};
  }
  return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

TEST(SecondStart, HandsItsFileToTheRunningWindowAndEnds) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString first = dir.filePath(QStringLiteral("first-start.txt"));
  const QString second = dir.filePath(QStringLiteral("second-start.txt"));
  for (const QString& f : {first, second}) {
    QFile out(f);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("text\r\n");
  }
  QProcess app;
  app.setProcessChannelMode(QProcess::ForwardedChannels);
  app.start(QStringLiteral(PORO_APP_PATH), {first});
  ASSERT_TRUE(app.waitForStarted(10000));
  ASSERT_FALSE(WindowNamed(QStringLiteral("first-start.txt")).isEmpty())
      << "the first window did not appear";

  QProcess again;
  again.setProcessChannelMode(QProcess::ForwardedChannels);
  again.start(QStringLiteral(PORO_APP_PATH), {second});
  const bool ended = again.waitForFinished(20000);
  EXPECT_TRUE(ended) << "the second start did not end";
  EXPECT_EQ(again.exitCode(), 0);
  // The running window shows the handed-over file as its active page.
  EXPECT_FALSE(WindowNamed(QStringLiteral("second-start.txt")).isEmpty())
      << "the handed-over file was not shown";
  EXPECT_EQ(app.state(), QProcess::Running);
  if (!ended) again.kill();
  app.terminate();
  app.waitForFinished(5000);
}

}  // namespace
}  // namespace poro
