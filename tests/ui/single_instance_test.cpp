// Tests of the single-instance channel with real processes: the helper program starts the way
// the editor does, so the lock, the socket and the hand-over run exactly as in the program.
#include "platform/qt/single_instance.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <memory>
#include <vector>

namespace poro {
namespace {

// Fixture giving each test its own runtime folder and log file; every helper process gets that
// folder as XDG_RUNTIME_DIR, so the lock and socket the tests race over live only inside the
// temporary folder.
class SingleInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp_.isValid());
    runtime_ = tmp_.filePath(QStringLiteral("runtime"));
    ASSERT_TRUE(QDir().mkpath(runtime_));
    // mkpath leaves the mode to the umask; the folder is narrowed to owner-only, the mode the
    // folder test below shows SingleInstanceFolder requires of a folder it uses.
    chmod(QFile::encodeName(runtime_).constData(), 0700);
    log_ = tmp_.filePath(QStringLiteral("log"));
  }

  // Only processes still running, usually the one that became the instance, are killed; waiting
  // reaps each before the temporary folder is removed with the fixture.
  void TearDown() override {
    for (auto& p : processes_) {
      if (p->state() != QProcess::NotRunning) {
        p->kill();
        p->waitForFinished(10000);
      }
    }
  }

  // The log path always goes first, before the test's own arguments, and the offscreen platform
  // lets the helper run without a display. The fixture keeps ownership in processes_, so the
  // returned pointer stays valid until TearDown; cwd defaults to the temporary root, which
  // relative file names resolve against.
  QProcess* Start(const QStringList& args, const QString& cwd = QString()) {
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p->setProcessEnvironment(env);
    p->setWorkingDirectory(cwd.isEmpty() ? tmp_.path() : cwd);
    p->setProcessChannelMode(QProcess::ForwardedOutputChannel);
    p->setProgram(QStringLiteral(PORO_SINGLE_INSTANCE_HELPER));
    p->setArguments(QStringList{log_} + args);
    p->start();
    // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
    // returning void.
    EXPECT_TRUE(p->waitForStarted(10000));
    processes_.push_back(std::move(p));
    return processes_.back().get();
  }

  // Reads the whole log on every call; a log not yet created gives an empty list, and
  // SkipEmptyParts drops the empty piece after the final newline.
  QStringList LogLines() const {
    QFile f(log_);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }

  // Waits until the log holds `line` `times` times.
  bool WaitForLine(const QString& line, int times = 1, int ms = 30000) const {
    // Polls the whole file every 20 ms; the count lets a test wait, for example, for the second
    // "ready" after an instance is replaced.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
      if (LogLines().count(line) >= times) return true;
      QThread::msleep(20);
    }
    return false;
  }

  // Gives the exit code of a normal exit, -1 for a crash or kill, and -1000 when the process is
  // still running after 30 s, so each outcome differs from the helper's codes 0 and 3.
  static int Finish(QProcess* p) {
    if (!p->waitForFinished(30000)) return -1000;
    return p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -1;
  }

  QTemporaryDir tmp_;
  QString runtime_;
  QString log_;
  std::vector<std::unique_ptr<QProcess>> processes_;
};

TEST_F(SingleInstanceTest, SecondStartHandsItsFilesOverAndEnds) {
  QProcess* first = Start({});
  ASSERT_TRUE(WaitForLine(QStringLiteral("ready")));
  // "sub" becomes the second start's working folder, so its relative names resolve inside it.
  QDir(tmp_.path()).mkpath(QStringLiteral("sub"));
  // Relative names are made absolute in the sender's folder, in order, without resolving links.
  QProcess* second = Start(
      {QStringLiteral("b.txt"), QStringLiteral("../x/./a.txt"), QStringLiteral("/abs/日本語.txt")},
      tmp_.filePath(QStringLiteral("sub")));
  EXPECT_EQ(Finish(second), 0);
  // The last name sent is awaited because the expected log below has the names in the order given.
  ASSERT_TRUE(WaitForLine(QStringLiteral("/abs/日本語.txt")));
  // Worked example: from tmp/sub, "b.txt" becomes tmp/sub/b.txt and "../x/./a.txt" becomes
  // tmp/x/a.txt with the dots folded although x does not exist; the absolute name passes
  // unchanged, non-ASCII included.
  EXPECT_EQ(
      LogLines(),
      (QStringList{QStringLiteral("ready"), tmp_.filePath(QStringLiteral("sub/b.txt")),
                   tmp_.filePath(QStringLiteral("x/a.txt")), QStringLiteral("/abs/日本語.txt")}));
  // A start without files reaches the instance too and ends.
  EXPECT_EQ(Finish(Start({})), 0);
  // The instance keeps running after both hand-overs.
  EXPECT_EQ(first->state(), QProcess::Running);
  // The socket is this user's only.
  struct stat st {};
  ASSERT_EQ(
      stat(QFile::encodeName(runtime_ + QStringLiteral("/PoroEditor.socket")).constData(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  // No group or other permission bits on the socket.
  EXPECT_EQ(st.st_mode & 077, 0u);
}

TEST_F(SingleInstanceTest, TwentySecondStartsAtOnceEachDeliverExactlyOnce) {
  Start({});
  ASSERT_TRUE(WaitForLine(QStringLiteral("ready")));
  std::vector<QProcess*> starts;
  for (int i = 0; i < 20; ++i)
    starts.push_back(Start({QStringLiteral("/f/%1").arg(i)}));
  for (QProcess* p : starts)
    EXPECT_EQ(Finish(p), 0);
  // Each file gets 5 s, since all 20 starts have already ended.
  for (int i = 0; i < 20; ++i)
    EXPECT_TRUE(WaitForLine(QStringLiteral("/f/%1").arg(i), 1, 5000)) << i;
  // The pause gives a late duplicate time to reach the log before it is counted.
  QThread::msleep(200);
  QStringList lines = LogLines();
  // 21 is "ready" plus the 20 names, so a repeated or stray line fails here.
  EXPECT_EQ(lines.size(), 21);
  for (int i = 0; i < 20; ++i)
    EXPECT_EQ(lines.count(QStringLiteral("/f/%1").arg(i)), 1) << i;
}

TEST_F(SingleInstanceTest, FirstStartsTogetherElectOneInstance) {
  // Nobody runs yet: of eight starts at once one becomes the instance, the others hand over.
  std::vector<QProcess*> starts;
  for (int i = 0; i < 8; ++i)
    starts.push_back(Start({QStringLiteral("/g/%1").arg(i)}));
  // The instance logs "ready", every other start its file.
  QElapsedTimer t;
  t.start();
  // Eight lines are one "ready" plus the seven names handed over; the instance's own file does not
  // reach the log.
  while (LogLines().size() < 8 && t.elapsed() < 30000)
    QThread::msleep(20);
  EXPECT_EQ(LogLines().size(), 8);
  EXPECT_EQ(LogLines().count(QStringLiteral("ready")), 1);
  int running = 0;
  for (QProcess* p : starts) {
    // A start still running after 3 s counts as the instance; every other one must have ended with
    // code 0.
    if (p->state() != QProcess::NotRunning && !p->waitForFinished(3000)) {
      ++running;
    } else {
      EXPECT_EQ(p->exitCode(), 0);
    }
  }
  EXPECT_EQ(running, 1);
}

TEST_F(SingleInstanceTest, StaleSocketOfAKilledInstanceDoesNotBlockTheNextStart) {
  QProcess* first = Start({});
  ASSERT_TRUE(WaitForLine(QStringLiteral("ready")));
  // SIGKILL leaves the instance no chance to remove its socket, which the next line confirms is
  // still there.
  kill(static_cast<pid_t>(first->processId()), SIGKILL);
  first->waitForFinished(10000);
  ASSERT_TRUE(QFile::exists(runtime_ + QStringLiteral("/PoroEditor.socket")));

  Start({});
  // A second "ready" means the new start became the instance despite the leftover socket.
  ASSERT_TRUE(WaitForLine(QStringLiteral("ready"), 2));
  EXPECT_EQ(Finish(Start({QStringLiteral("/after/kill.txt")})), 0);
  EXPECT_TRUE(WaitForLine(QStringLiteral("/after/kill.txt")));
}

TEST_F(SingleInstanceTest, HandOversWaitWhileAModalWindowIsOpen) {
  Start({QStringLiteral("--modal")});
  ASSERT_TRUE(WaitForLine(QStringLiteral("modal-open")));
  // These starts end with 0 while the modal window is open: the hand-over is acknowledged at once.
  EXPECT_EQ(Finish(Start({QStringLiteral("/m/1.txt")})), 0);
  EXPECT_EQ(Finish(Start({QStringLiteral("/m/2.txt"), QStringLiteral("/m/3.txt")})), 0);
  QThread::msleep(300);
  EXPECT_FALSE(LogLines().contains(QStringLiteral("/m/1.txt")));  // acknowledged, not yet opened

  // Creating the file named after the log plus ".close" makes the helper close its modal window;
  // the held names are then logged after "modal-closed", in arrival order.
  QFile close_file(log_ + QStringLiteral(".close"));
  ASSERT_TRUE(close_file.open(QIODevice::WriteOnly));
  close_file.close();
  ASSERT_TRUE(WaitForLine(QStringLiteral("/m/3.txt")))
      << LogLines().join(QLatin1Char(' ')).toStdString();
  EXPECT_EQ(LogLines(), (QStringList{QStringLiteral("ready"), QStringLiteral("modal-open"),
                                     QStringLiteral("modal-closed"), QStringLiteral("/m/1.txt"),
                                     QStringLiteral("/m/2.txt"), QStringLiteral("/m/3.txt")}));
}

TEST_F(SingleInstanceTest, NoAnswerOpensAWindowOfItsOwn) {
  // Someone holds the lock but never listens (an instance hanging at its start).
  QByteArray lock = QFile::encodeName(runtime_ + QStringLiteral("/PoroEditor.lock"));
  // O_CLOEXEC keeps the helper from inheriting the descriptor, so only this test holds the lock.
  int fd = open(lock.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(flock(fd, LOCK_EX), 0);
  QProcess* second =
      Start({QStringLiteral("--timeout-ms"), QStringLiteral("300"), QStringLiteral("/n/a.txt")});
  // With the lock held and nobody listening, the start gives up after the 300 ms passed to it,
  // exits with 3 and logs that it opened its file alone.
  EXPECT_EQ(Finish(second), 3);
  EXPECT_EQ(LogLines(), QStringList{QStringLiteral("alone /n/a.txt")});
  close(fd);
}

TEST(SingleInstanceFolder, RefusesFoldersOthersOwnOrCanEnter) {
  QTemporaryDir tmp;
  // Both variables are saved so they can be put back at the end of the test.
  QByteArray old_runtime = qgetenv("XDG_RUNTIME_DIR");
  QByteArray old_tmp = qgetenv("TMPDIR");
  qunsetenv("XDG_RUNTIME_DIR");
  qputenv("TMPDIR", QFile::encodeName(tmp.path()));
  // Without XDG_RUNTIME_DIR the folder is expected under TMPDIR, named with the effective user id.
  std::string own =
      QFile::encodeName(tmp.path()).toStdString() + "/poro-editor-" + std::to_string(geteuid());
  std::string error;
  EXPECT_EQ(SingleInstanceFolder(error), own);
  struct stat st {};
  ASSERT_EQ(stat(own.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // Opening the folder to group and others makes SingleInstanceFolder return an empty path and
  // fill error.
  chmod(own.c_str(), 0755);
  EXPECT_EQ(SingleInstanceFolder(error), "");
  EXPECT_FALSE(error.empty());
  chmod(own.c_str(), 0700);
  // Handing the folder to another owner needs root, so this case runs only as root.
  if (geteuid() == 0) {
    ASSERT_EQ(chown(own.c_str(), 65534, 65534), 0);
    EXPECT_EQ(SingleInstanceFolder(error), "");
    EXPECT_NE(error.find("別のユーザー"), std::string::npos) << error;
    ASSERT_EQ(chown(own.c_str(), 0, 0), 0);
  }
  rmdir(own.c_str());
  // The folder is replaced by a symbolic link to a folder of ours, which must be refused all the
  // same.
  ASSERT_EQ(symlink(QFile::encodeName(tmp.path()).constData(), own.c_str()), 0);
  EXPECT_EQ(SingleInstanceFolder(error), "");
  unlink(own.c_str());

  // A runtime folder of ours is used as it is.
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(tmp.path()));
  // The runtime folder is narrowed to owner-only and is then returned itself, without a subfolder.
  chmod(QFile::encodeName(tmp.path()).constData(), 0700);
  EXPECT_EQ(SingleInstanceFolder(error), QFile::encodeName(tmp.path()).toStdString());

  qputenv("XDG_RUNTIME_DIR", old_runtime);
  qputenv("TMPDIR", old_tmp);
}

}  // namespace
}  // namespace poro
