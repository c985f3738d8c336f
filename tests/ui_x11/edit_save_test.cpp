// End to end under a real X server: the built program opens a Shift-JIS file, text is typed
// through xdotool, Ctrl+S saves, and the bytes on disk are exactly the old ones plus the typing.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

namespace poro {
namespace {

// Runs xdotool and gives its output; empty on failure.
QString XDoTool(const QStringList& args, int timeout_ms = 20000) {
  QProcess p;
  p.start(QStringLiteral("xdotool"), args);
  if (!p.waitForFinished(timeout_ms) || p.exitCode() != 0) return {};
  return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

ino_t InodeOf(const QString& path) {
  struct stat st {};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(EndToEnd, TypeAndSaveKeepsEveryByte) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("x11-edit.txt"));
  // "abc", "日本語" in Shift-JIS, a byte with no character (0x80), and a last line without a
  // line break.
  const QByteArray before(
      "abc\r\n\x93\xfa\x96\x7b\x8c\xea\r\n\x80"
      "end",
      16);
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(before);
  }
  QProcess app;
  app.setProcessChannelMode(QProcess::ForwardedChannels);
  app.start(QStringLiteral(PORO_APP_PATH), {path});
  ASSERT_TRUE(app.waitForStarted(10000));

  const QString window =
      XDoTool({QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
               QStringLiteral("--name"), QStringLiteral("x11-edit.txt")})
          .section(QLatin1Char('\n'), 0, 0);
  ASSERT_FALSE(window.isEmpty()) << "the main window did not appear";
  XDoTool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
  QThread::msleep(300);
  const ino_t old_inode = InodeOf(path);
  XDoTool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"),
           QStringLiteral("xyz")});
  XDoTool({QStringLiteral("key"), QStringLiteral("ctrl+s")});

  // A save replaces the file by a new one renamed over it.
  bool saved = false;
  for (QDeadlineTimer deadline(15000); !deadline.hasExpired() && !saved; QThread::msleep(100))
    saved = InodeOf(path) != old_inode;
  app.terminate();
  app.waitForFinished(5000);
  EXPECT_TRUE(saved) << "Ctrl+S did not save";
  EXPECT_EQ(ReadAll(path).toHex(' ').toStdString(), ("xyz" + before).toHex(' ').toStdString());
}

}  // namespace
}  // namespace poro
