#include "SingleInstance.h"

#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "AppLog.h"
#include "SettingsKey.h"

namespace {

constexpr int LockAttempts = 5;
// The starting program may not listen yet: it is asked again for a few seconds.
constexpr int ConnectAttempts = 20;
constexpr int ConnectWaitMs = 250;
constexpr int DisconnectWaitMs = 2000;

}  // namespace

SingleInstance::SingleInstance(const QString& privateDir, const QString& settingsFile) {
  const QString base = privateDir + QStringLiteral("instance-") + SettingsKey(settingsFile);
  socketPath_ = base + QStringLiteral(".socket");
  lockFile_ = base + QStringLiteral(".lock");
  TakeLock();
  if (lock_ >= 0)
    Listen();
  else if (!first_)
    answered_ = AskRunningInstance();
}

SingleInstance::~SingleInstance() {
  if (lock_ < 0)
    return;
  delete server_;  // removes the socket file
  // Removed while still locked, so the private folder is left empty.
  ::unlink(QFile::encodeName(lockFile_).constData());
  ::close(lock_);
}

void SingleInstance::TakeLock() {
  const QByteArray path = QFile::encodeName(lockFile_);
  // The program that ends removes its lock file: a lock taken on that removed file is retried on
  // the new one.
  for (int attempt = 0; attempt < LockAttempts; ++attempt) {
    const int descriptor = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (descriptor < 0) {
      qCWarning(AppLog).noquote() << "Runs without the single-instance lock" << lockFile_ << ":"
                                  << strerror(errno);
      return;
    }
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
      ::close(descriptor);
      first_ = false;
      return;
    }
    struct stat locked {}, named {};
    if (::fstat(descriptor, &locked) == 0 && ::stat(path.constData(), &named) == 0 &&
        locked.st_ino == named.st_ino && locked.st_dev == named.st_dev) {
      lock_ = descriptor;
      return;
    }
    ::close(descriptor);
  }
  qCWarning(AppLog).noquote() << "Runs without the single-instance lock" << lockFile_
                              << ": it keeps being replaced";
}

void SingleInstance::Listen() {
  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  // A socket file left by a program that died is of no use to anyone: the lock says so.
  QLocalServer::removeServer(socketPath_);
  if (!server_->listen(socketPath_)) {
    qCWarning(AppLog) << "Later starts cannot reach this one:" << server_->errorString();
    return;
  }
  connect(server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* caller = server_->nextPendingConnection()) {
      connect(caller, &QLocalSocket::disconnected, caller, &QObject::deleteLater);
      caller->disconnectFromServer();
      emit Activated();
    }
  });
}

bool SingleInstance::AskRunningInstance() const {
  QLocalSocket socket;
  for (int attempt = 0; attempt < ConnectAttempts; ++attempt) {
    socket.connectToServer(socketPath_);
    if (socket.waitForConnected(ConnectWaitMs)) {
      qCInfo(AppLog) << "Already running: its window is brought forward";
      socket.disconnectFromServer();
      if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(DisconnectWaitMs);
      return true;
    }
    QThread::msleep(ConnectWaitMs);
  }
  qCWarning(AppLog) << "Already running, but it does not answer:" << socket.errorString();
  return false;
}
