// The single-instance lock and the hand-over channel between a second start and the running
// instance.
#include "platform/qt/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "workspace/hand_over_message.h"

namespace poro {
namespace {

// How long to wait between attempts while the running instance is still starting.
constexpr int kRetryMs = 30;

}  // namespace

TSingleInstance::TSingleInstance(QString name, QObject* parent)
    : QObject(parent), name_(std::move(name)) {}

TSingleInstance::~TSingleInstance() {
  if (server_) server_->close();  // removes the socket file
  if (lock_fd_ >= 0) close(lock_fd_);
}

bool TSingleInstance::TryLock() {
  QByteArray path = (folder_ + QLatin1Char('/') + name_ + QStringLiteral(".lock")).toLocal8Bit();
  // Close-on-exec: a program started from a macro must not keep the lock after we end.
  int fd = open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    problem_ = QString::fromLocal8Bit(path) + QStringLiteral(": ") +
               QString::fromLocal8Bit(std::strerror(errno));
    return false;
  }
  int r;
  do {
    r = flock(fd, LOCK_EX | LOCK_NB);
  } while (r != 0 && errno == EINTR);
  if (r != 0) {
    close(fd);
    return false;
  }
  lock_fd_ = fd;
  return true;
}

bool TSingleInstance::Listen() {
  // Holding the lock, any socket here was left by an instance that has ended.
  QLocalServer::removeServer(socket_path_);
  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  connect(server_, &QLocalServer::newConnection, this, &TSingleInstance::OnNewConnection);
  if (!server_->listen(socket_path_)) {
    problem_ = server_->errorString();
    delete server_;
    server_ = nullptr;
    return false;
  }
  return true;
}

TSingleInstance::TRole TSingleInstance::Start(const QStringList& files, int timeout_ms) {
  std::string error;
  std::string folder = SingleInstanceFolder(error);
  if (folder.empty()) {
    problem_ = QString::fromStdString(error);
    return TRole::kAlone;
  }
  folder_ = QString::fromLocal8Bit(folder.c_str());
  socket_path_ = folder_ + QLatin1Char('/') + name_ + QStringLiteral(".socket");
  problem_.clear();
  if (TryLock()) {
    Listen();  // without a socket we still run; later starts then open windows of their own
    return TRole::kFirst;
  }
  if (!problem_.isEmpty()) return TRole::kAlone;
  return Send(files, timeout_ms);
}

TSingleInstance::TRole TSingleInstance::Send(const QStringList& files, int timeout_ms) {
  THandOverMessage message;
  for (const QString& f : files)
    message.Files.push_back(QFile::encodeName(f).toStdString());
  message.ActivationToken = qEnvironmentVariable("XDG_ACTIVATION_TOKEN").toStdString();
  std::string frame = EncodeHandOver(message);
  if (frame.empty()) {
    problem_ = QStringLiteral("ファイル名を起動中のぽろエディタに渡せません");
    return TRole::kAlone;
  }
  const std::string folder = QFile::encodeName(folder_).toStdString();
  const std::string name = QFile::encodeName(name_).toStdString();
  QElapsedTimer clock;
  clock.start();
  while (true) {
    // The lock may have been freed by an instance that ended meanwhile: then we are first.
    if (TryLock()) {
      Listen();
      return TRole::kFirst;
    }
    const qint64 left = timeout_ms - clock.elapsed();
    std::string problem;
    // Once the files went out they are never sent again, so nothing is opened twice.
    switch (TryHandOver(folder, name, frame, kHandOverAck,
                        static_cast<int>(std::max<qint64>(0, left)), problem)) {
      case THandOverTry::kHandedOver:
        return TRole::kHandedOver;
      case THandOverTry::kFailed:
        problem_ = QString::fromStdString(problem);
        return TRole::kAlone;
      case THandOverTry::kNoInstance:
        break;  // still starting, or ended meanwhile
    }
    if (left <= 0) {
      problem_ = QStringLiteral("起動中のぽろエディタに接続できませんでした");
      return TRole::kAlone;
    }
    QThread::msleep(kRetryMs);
  }
}

void TSingleInstance::OnNewConnection() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket, buffer] {
      buffer->append(socket->readAll());
      THandOverMessage message;
      std::size_t used = 0;
      std::string error;
      THandOverDecode r = DecodeHandOver(std::string_view(buffer->constData(), buffer->size()),
                                         message, used, error);
      if (r == THandOverDecode::kNeedMore) return;
      buffer->clear();
      socket->write(r == THandOverDecode::kOk ? &kHandOverAck : &kHandOverNak, 1);
      socket->flush();
      socket->disconnectFromServer();
      if (r != THandOverDecode::kOk) return;
      TPending pending;
      for (const std::string& f : message.Files)
        pending.Files.push_back(
            QFile::decodeName(QByteArray(f.data(), static_cast<qsizetype>(f.size()))));
      pending.Token = QString::fromStdString(message.ActivationToken);
      queue_.push_back(std::move(pending));
      Deliver();
    });
    // A peer that never completes its message is dropped.
    QTimer::singleShot(10000, socket, [socket] { socket->abort(); });
  }
}

void TSingleInstance::Deliver() {
  if (delivering_) return;  // the outer call goes on with the queue in order
  if (QApplication::activeModalWidget() != nullptr) {
    if (!modal_timer_) {
      modal_timer_ = new QTimer(this);
      modal_timer_->setInterval(100);
      connect(modal_timer_, &QTimer::timeout, this, &TSingleInstance::Deliver);
    }
    modal_timer_->start();
    return;
  }
  if (modal_timer_) modal_timer_->stop();
  delivering_ = true;
  while (!queue_.empty()) {
    // A handler may open a modal window (a message about a file); the rest waits for it.
    if (QApplication::activeModalWidget() != nullptr) {
      delivering_ = false;
      Deliver();
      return;
    }
    TPending next = std::move(queue_.front());
    queue_.pop_front();
    emit FilesHandedOver(next.Files, next.Token);
  }
  delivering_ = false;
}

void RaiseWindow(QWidget* window, const QString& activation_token) {
  if (!window) return;
  if (!activation_token.isEmpty()) qputenv("XDG_ACTIVATION_TOKEN", activation_token.toUtf8());
  if (window->isMinimized()) window->showNormal();
  window->show();
  window->raise();
  window->activateWindow();
  if (QWindow* handle = window->windowHandle()) handle->requestActivate();
  // A token is good for one activation: programs started later must not inherit it.
  if (!activation_token.isEmpty()) qunsetenv("XDG_ACTIVATION_TOKEN");
  // Where the window manager refuses to hand over the focus, the window asks for attention.
  QApplication::alert(window);
}

}  // namespace poro
