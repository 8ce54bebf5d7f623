#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

// One running program per user and settings file. The first start holds a lock on a file in the
// user's private temporary directory and listens on a socket beside it; a later start finds the
// lock taken, asks the running one through the socket to bring its window forward, and ends. The
// kernel drops the lock with the process, so a program that died (even by SIGKILL) blocks nothing.
class SingleInstance : public QObject {
  Q_OBJECT
public:
  // The lock and socket live in privateDir (ending in "/"), named after the settings file.
  SingleInstance(const QString& privateDir, const QString& settingsFile);
  ~SingleInstance() override;
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // Whether this start goes on as the program; otherwise it should end. Also true when no lock
  // file can be made: the program then runs without the guard rather than not at all.
  bool First() const { return first_; }
  // For a later start: whether the running program took the request.
  bool Answered() const { return answered_; }

signals:
  // A later start asked for the window.
  void Activated();

private:
  void TakeLock();
  void Listen();
  bool AskRunningInstance() const;

  QString socketPath_;
  QString lockFile_;
  bool first_ = true;
  bool answered_ = false;
  int lock_ = -1;
  QLocalServer* server_ = nullptr;
};
