// End to end on the installed program under a real X server, driven as a user drives it:
// xdotool types and presses keys in its window, xclip owns the clipboard as another program
// does, a second start hands a file over, and the bytes on disk are compared after each save.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

namespace poro {
namespace {

const QString kApp = QStringLiteral(PORO_INSTALLED_APP);

// Runs a program to its end and gives its output, or a null string when it failed.
QString Run(const QString& program, const QStringList& args, int timeout_ms = 20000) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(timeout_ms) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
    return {};
  return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

QString XDoTool(const QStringList& args) {
  return Run(QStringLiteral("xdotool"), args);
}

// Presses the keys given, separated by blanks ("ctrl+z ctrl+z").
void Keys(const QString& keys) {
  XDoTool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60")} +
          keys.split(QLatin1Char(' ')));
}

void Type(const QString& text) {
  XDoTool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text});
}

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

void WriteAll(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  ASSERT_EQ(f.write(bytes), bytes.size());
}

// Waits until the file holds exactly the bytes expected and gives what it holds then, in hex.
std::string BytesOnceSaved(const QString& path, const QByteArray& expected) {
  QByteArray now;
  for (QDeadlineTimer deadline(15000); !deadline.hasExpired(); QThread::msleep(100)) {
    now = ReadAll(path);
    if (now == expected) break;
  }
  return now.toHex(' ').toStdString();
}

std::string Hex(const QByteArray& bytes) {
  return bytes.toHex(' ').toStdString();
}

// The installed program, started with files; ended when the test ends.
class TRunningProgram {
 public:
  explicit TRunningProgram(const QStringList& files) {
    process_.setProcessChannelMode(QProcess::ForwardedChannels);
    process_.start(kApp, files);
  }
  ~TRunningProgram() {
    process_.terminate();
    if (!process_.waitForFinished(5000)) process_.kill();
    process_.waitForFinished(5000);
  }
  // The main window once its caption names title_part, focused for typing; empty when it did
  // not come.
  QString Window(const QString& title_part) {
    if (!process_.waitForStarted(10000)) return {};
    const QString window =
        XDoTool({QStringLiteral("search"), QStringLiteral("--sync"),
                 QStringLiteral("--onlyvisible"), QStringLiteral("--name"), title_part})
            .section(QLatin1Char('\n'), 0, 0);
    if (window.isEmpty()) return {};
    XDoTool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    QThread::msleep(300);
    return window;
  }

 private:
  QProcess process_;
};

// "abc", "日本語" in Shift-JIS, a byte with no character (0x80) and a last line without a line
// break: every byte must come back as it was.
const QByteArray kOriginal(
    "abc\r\n\x93\xfa\x96\x7b\x8c\xea\r\n\x80"
    "end",
    16);

TEST(InstalledProgram, TypedTextIsSavedAndUndoBringsBackTheOriginalBytes) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("e2e-undo.txt"));
  WriteAll(path, kOriginal);
  TRunningProgram app({path});
  ASSERT_FALSE(app.Window(QStringLiteral("e2e-undo.txt")).isEmpty()) << "no main window";

  Type(QStringLiteral("xyz"));
  Keys(QStringLiteral("ctrl+s"));
  const QByteArray typed = "xyz" + kOriginal;
  ASSERT_EQ(BytesOnceSaved(path, typed), Hex(typed)) << "Ctrl+S after typing";

  Keys(QStringLiteral("ctrl+z ctrl+z ctrl+z ctrl+z"));
  Keys(QStringLiteral("ctrl+s"));
  EXPECT_EQ(BytesOnceSaved(path, kOriginal), Hex(kOriginal)) << "Ctrl+S after undoing";
}

TEST(InstalledProgram, PastesJapaneseThatAnotherProgramPutOnTheClipboard) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("e2e-paste.txt"));
  WriteAll(path, kOriginal);
  TRunningProgram app({path});
  ASSERT_FALSE(app.Window(QStringLiteral("e2e-paste.txt")).isEmpty()) << "no main window";

  // xclip keeps serving the clipboard from the background after it returns.
  QProcess xclip;
  xclip.start(QStringLiteral("xclip"),
              {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-i")});
  ASSERT_TRUE(xclip.waitForStarted(5000));
  xclip.write(QStringLiteral("日本語のテキスト").toUtf8());
  xclip.closeWriteChannel();
  ASSERT_TRUE(xclip.waitForFinished(10000));
  QThread::msleep(200);

  Keys(QStringLiteral("ctrl+v"));
  Keys(QStringLiteral("ctrl+s"));
  // 日本語のテキスト in Shift-JIS.
  const QByteArray pasted =
      QByteArray("\x93\xfa\x96\x7b\x8c\xea\x82\xcc\x83\x65\x83\x4c\x83\x58\x83\x67", 16) +
      kOriginal;
  EXPECT_EQ(BytesOnceSaved(path, pasted), Hex(pasted));
}

TEST(InstalledProgram, ASecondStartHandsItsFileToTheRunningWindow) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString first = dir.filePath(QStringLiteral("e2e-first.txt"));
  const QString second = dir.filePath(QStringLiteral("e2e-second.txt"));
  WriteAll(first, "first\r\n");
  WriteAll(second, kOriginal);
  TRunningProgram app({first});
  const QString window = app.Window(QStringLiteral("e2e-first.txt"));
  ASSERT_FALSE(window.isEmpty()) << "no main window";

  // The second start is given a relative name; it hands the file over and ends at once.
  QProcess again;
  again.setProcessChannelMode(QProcess::ForwardedChannels);
  again.setWorkingDirectory(dir.path());
  again.start(kApp, {QStringLiteral("e2e-second.txt")});
  ASSERT_TRUE(again.waitForFinished(20000)) << "the second start did not end";
  EXPECT_EQ(again.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(again.exitCode(), 0);

  // The running window now shows the second file: typing and saving changes it, not the first.
  const QString shown =
      XDoTool({QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
               QStringLiteral("--name"), QStringLiteral("e2e-second.txt")})
          .section(QLatin1Char('\n'), 0, 0);
  EXPECT_EQ(shown, window) << "the hand-over did not reach the running window";
  XDoTool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
  QThread::msleep(300);
  Type(QStringLiteral("q"));
  Keys(QStringLiteral("ctrl+s"));
  const QByteArray typed = "q" + kOriginal;
  EXPECT_EQ(BytesOnceSaved(second, typed), Hex(typed));
  EXPECT_EQ(Hex(ReadAll(first)), Hex("first\r\n"));
}

}  // namespace
}  // namespace poro

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
