#pragma once
// One running instance per user. The first start holds an flock lock on a file in the user's
// runtime folder and listens on a local socket beside it that only this user can reach; a later
// start sends its files there, waits for the acknowledgement and ends. The lock, not the
// socket, decides who is first, so a socket left by a killed instance never blocks a start: it
// is removed only by the start that holds the lock.

#include <QObject>
#include <QString>
#include <QStringList>
#include <deque>
#include <string>

#include "platform/hand_over_client.h"

class QLocalServer;
class QLocalSocket;
class QTimer;
class QWidget;

namespace poro {

class TSingleInstance : public QObject {
  Q_OBJECT

 public:
  enum class TRole {
    kFirst,       // this process holds the lock and listens
    kHandedOver,  // the running instance took the files: end with exit code 0
    kAlone,       // no instance could be reached or none could be set up: open a window anyway
  };

  // `name` names the lock and the socket ("PoroEditor" in the program).
  explicit TSingleInstance(QString name = QStringLiteral("PoroEditor"), QObject* parent = nullptr);
  ~TSingleInstance() override;

  // Takes the lock or hands `files` (absolute paths) to the running instance, waiting at most
  // `timeout_ms` for its acknowledgement. For kAlone, Problem() says why (for stderr).
  TRole Start(const QStringList& files, int timeout_ms = 5000);
  QString Problem() const { return problem_; }
  QString SocketPath() const { return socket_path_; }

  // Hand-overs that arrive while a modal window is open wait until it closes; they are then
  // given out in the order they came.
  int QueuedCount() const { return static_cast<int>(queue_.size()); }

 signals:
  // The files of one hand-over, in order, and the sender's activation token (may be empty).
  void FilesHandedOver(const QStringList& files, const QString& activation_token);

 private:
  bool TryLock();
  bool Listen();
  // Hands `files` over through TryHandOver, trying again while the running instance is still
  // starting, until the lock comes free or `timeout_ms` has passed.
  TRole Send(const QStringList& files, int timeout_ms);
  void OnNewConnection();
  void OnReadable(QLocalSocket* socket);
  void Deliver();

  struct TPending {
    QStringList Files;
    QString Token;
  };

  QString name_;
  QString folder_;
  QString socket_path_;
  QString problem_;
  int lock_fd_ = -1;
  QLocalServer* server_ = nullptr;
  QTimer* modal_timer_ = nullptr;
  bool delivering_ = false;
  std::deque<TPending> queue_;
};

// Brings a window to the front for a hand-over: restored when minimised, raised and activated;
// where the window manager refuses to give it the focus it asks for attention instead. The
// sender's activation token is put where the Wayland platform looks for one.
void RaiseWindow(QWidget* window, const QString& activation_token);

}  // namespace poro
