// Drag and drop through the real X protocol between the built program and another program of its
// own (dnd_peer_helper), driven by xdotool: a selection of Japanese text dragged out arrives
// there whole, and text dragged in from there is saved as its Shift-JIS bytes in place.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <QDeadlineTimer>
#include <QFile>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

namespace poro {
namespace {

// Runs xdotool and gives its output; a null string on failure.
QString XDoTool(const QStringList& args, int timeout_ms = 20000) {
  QProcess p;
  p.start(QStringLiteral("xdotool"), args);
  if (!p.waitForFinished(timeout_ms) || p.exitStatus() != QProcess::NormalExit ||
      p.exitCode() != 0) {
    p.kill();
    p.waitForFinished(1000);
    return {};
  }
  return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

QString WindowNamed(const QString& name) {
  return XDoTool({QStringLiteral("search"), QStringLiteral("--sync"),
                  QStringLiteral("--onlyvisible"), QStringLiteral("--name"), name})
      .section(QLatin1Char('\n'), 0, 0);
}

QRect Geometry(const QString& window) {
  const QString out =
      XDoTool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window});
  int v[4] = {-1, -1, -1, -1};
  const char* keys[4] = {"X", "Y", "WIDTH", "HEIGHT"};
  for (const QString& line : out.split(QLatin1Char('\n'))) {
    for (int i = 0; i < 4; ++i)
      if (line.startsWith(QLatin1String(keys[i]) + QLatin1Char('=')))
        v[i] = line.section(QLatin1Char('='), 1).toInt();
  }
  return QRect(v[0], v[1], v[2], v[3]);
}

// Puts a top-level window at `want` (there is no window manager) and gives where it ended up.
QRect Place(const QString& window, const QRect& want) {
  XDoTool(
      {QStringLiteral("windowmove"), window, QString::number(want.x()), QString::number(want.y())});
  XDoTool({QStringLiteral("windowsize"), window, QString::number(want.width()),
           QString::number(want.height())});
  QRect got;
  for (QDeadlineTimer deadline(10000); !deadline.hasExpired(); QThread::msleep(100)) {
    got = Geometry(window);
    if (got == want) break;
  }
  return got;
}

ino_t InodeOf(const QString& path) {
  struct stat st {};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Presses the left button at `from`, moves to `to` in small steps as a hand would (the drag
// starts after the first few pixels, and each step lets the two programs exchange their
// position and status messages), lingers, and releases.
void DragPointer(QPoint from, QPoint to) {
  auto move = [](QPoint p) {
    XDoTool({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())});
  };
  move(from);
  QThread::msleep(150);
  XDoTool({QStringLiteral("mousedown"), QStringLiteral("1")});
  QThread::msleep(150);
  const int steps = 40;
  for (int i = 1; i <= steps; ++i) {
    move(from + (to - from) * i / steps);
    QThread::msleep(40);
  }
  for (int i = 0; i < 6; ++i) {
    move(to + QPoint(i % 2, 0));
    QThread::msleep(100);
  }
  XDoTool({QStringLiteral("mouseup"), QStringLiteral("1")});
}

// The peer's lines of output, read as they come, until one starts with `prefix`.
class TPeerOutput {
 public:
  explicit TPeerOutput(QProcess& p) : p_(p) {}
  QString WaitFor(const QString& prefix, int timeout_ms = 30000) {
    for (QDeadlineTimer deadline(timeout_ms); !deadline.hasExpired();) {
      while (p_.canReadLine()) {
        const QString line = QString::fromUtf8(p_.readLine()).trimmed();
        if (line.startsWith(prefix)) return line;
      }
      p_.waitForReadyRead(100);
    }
    return {};
  }

 private:
  QProcess& p_;
};

// Ends a started program when the test leaves, however it leaves.
class TEndAtExit {
 public:
  explicit TEndAtExit(QProcess& p) : p_(p) {}
  ~TEndAtExit() {
    if (p_.state() == QProcess::NotRunning) return;
    p_.terminate();
    if (!p_.waitForFinished(5000)) {
      p_.kill();
      p_.waitForFinished(5000);
    }
  }
  TEndAtExit(const TEndAtExit&) = delete;
  TEndAtExit& operator=(const TEndAtExit&) = delete;

 private:
  QProcess& p_;
};

// The value of `key=` in a peer line.
QByteArray Field(const QString& line, const QString& key) {
  const QRegularExpression re(QStringLiteral("\\b%1=(\\S+)").arg(key));
  return re.match(line).captured(1).toLatin1();
}

// Whether `after` is `before` with `inserted` put in at one place.
bool IsInsertion(const QByteArray& before, const QByteArray& inserted, const QByteArray& after) {
  if (after.size() != before.size() + inserted.size()) return false;
  for (qsizetype k = 0; k <= before.size(); ++k)
    if (after == before.left(k) + inserted + before.mid(k)) return true;
  return false;
}

// With PORO_GRAB_DIR set, the screen as it is now into NAME.png there, to look at.
void GrabScreen(const char* name) {
  const QString dir = qEnvironmentVariable("PORO_GRAB_DIR");
  if (dir.isEmpty()) return;
  QProcess p;
  p.start(QStringLiteral(PORO_DND_PEER),
          {QStringLiteral("--grab"), dir + QLatin1Char('/') + QLatin1String(name) + ".png"});
  p.waitForFinished(20000);
}

// Ctrl+S in the focused window, and whether the file was saved (a save renames a new file over
// the old one).
bool Save(const QString& path) {
  const ino_t old_inode = InodeOf(path);
  XDoTool({QStringLiteral("key"), QStringLiteral("ctrl+s")});
  for (QDeadlineTimer deadline(20000); !deadline.hasExpired(); QThread::msleep(100))
    if (InodeOf(path) != old_inode) return true;
  return false;
}

TEST(DragDropX11, JapaneseTextTravelsToAndFromAnotherProgram) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // 40 numbered lines of "日本語のテキスト、ｶﾅ abc。" six times over, the last without a line
  // break, so the text fills the window wherever it is scrolled to.
  const QByteArray phrase_sjis =
      QByteArray::fromHex("93fa967b8cea82cc8365834c835883678141b6c5206162638142");
  const QByteArray phrase_utf8 = QByteArray::fromHex(
      "e697a5e69cace8aa9ee381aee38386e382ade382b9e38388e38081efbdb6efbe8520616263e38082");
  QByteArray text_sjis, text_utf8;
  for (int line = 0; line < 40; ++line) {
    if (line > 0) {
      text_sjis += "\r\n";
      text_utf8 += "\r\n";
    }
    // A number of its own, so a moved piece shows wherever it goes.
    const QByteArray number = QByteArray::number(100 + line) + ' ';
    text_sjis += number;
    text_utf8 += number;
    for (int i = 0; i < 6; ++i) {
      text_sjis += phrase_sjis;
      text_utf8 += phrase_utf8;
    }
  }
  const QString path = dir.filePath(QStringLiteral("x11-dnd.txt"));
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text_sjis);
  }
  // What the peer drags: "ドロップした日本語 ｶﾅ xyz".
  const QByteArray drop_utf8 = QByteArray::fromHex(
      "e38389e383ade38383e38397e38197e3819fe697a5e69cace8aa9e20efbdb6efbe852078797a");
  const QByteArray drop_sjis =
      QByteArray::fromHex("8368838d8362837682b582bd93fa967b8cea20b6c52078797a");

  QProcess app;
  TEndAtExit end_app(app);
  app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  app.start(QStringLiteral(PORO_APP_PATH), {path});
  ASSERT_TRUE(app.waitForStarted(10000));
  const QString editor = WindowNamed(QStringLiteral("x11-dnd.txt"));
  ASSERT_FALSE(editor.isEmpty()) << "the main window did not appear";

  QProcess peer;
  TEndAtExit end_peer(peer);
  peer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  peer.start(QStringLiteral(PORO_DND_PEER),
             {QStringLiteral("poro-dnd-peer"), QString::fromUtf8(drop_utf8)});
  ASSERT_TRUE(peer.waitForStarted(10000));
  TPeerOutput out(peer);
  ASSERT_FALSE(out.WaitFor(QStringLiteral("ready")).isEmpty()) << "the peer did not start";
  const QString other = WindowNamed(QStringLiteral("poro-dnd-peer"));
  ASSERT_FALSE(other.isEmpty()) << "the peer's window did not appear";

  // Side by side, not overlapping.
  const QRect e = Place(editor, QRect(0, 0, 760, 700));
  const QRect o = Place(other, QRect(820, 200, 360, 240));
  ASSERT_FALSE(e.intersects(o)) << "windows overlap";
  const QPoint editor_middle = e.topLeft() + QPoint(e.width() / 2, e.height() / 2 + 40);
  const QPoint other_middle = o.center();

  // Out: select everything and drag it from the middle of the text into the other program.
  {
    SCOPED_TRACE("dragged out");
    XDoTool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), editor});
    XDoTool({QStringLiteral("key"), QStringLiteral("ctrl+a")});
    QThread::msleep(300);
    GrabScreen("dnd_out_selected");
    DragPointer(editor_middle, other_middle);
    const QString drop = out.WaitFor(QStringLiteral("drop "));
    EXPECT_FALSE(drop.isEmpty()) << "nothing was dropped on the other program";
    if (!drop.isEmpty()) {
      EXPECT_EQ(QByteArray::fromHex(Field(drop, QStringLiteral("text"))).toStdString(),
                text_utf8.toStdString());
      // Our own raw form travels too, byte for byte.
      EXPECT_EQ(Field(drop, QStringLiteral("raw")).toStdString(), text_sjis.toHex().toStdString());
    }
  }

  // In: a click clears the selection, then the other program's text is dragged into the
  // middle of ours and saved.
  {
    SCOPED_TRACE("dragged in");
    XDoTool({QStringLiteral("mousemove"), QString::number(editor_middle.x()),
             QString::number(editor_middle.y())});
    XDoTool({QStringLiteral("click"), QStringLiteral("1")});
    QThread::msleep(300);
    DragPointer(other_middle, editor_middle);
    const QString dragged = out.WaitFor(QStringLiteral("dragged "));
    ASSERT_FALSE(dragged.isEmpty()) << "the other program's drag did not end";
    EXPECT_EQ(Field(dragged, QStringLiteral("action")), "1") << "the drop was not taken as a copy";
    XDoTool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), editor});
    EXPECT_TRUE(Save(path)) << "Ctrl+S did not save";
    const QByteArray after = ReadAll(path);
    // Everything that was there is still there, and the dropped text sits in one place as
    // its Shift-JIS bytes.
    EXPECT_TRUE(IsInsertion(text_sjis, drop_sjis, after))
        << "saved: " << after.toHex(' ').toStdString();
  }
}

}  // namespace
}  // namespace poro
