#pragma once

#include <QObject>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "PublishControls.h"

class Connectivity;
class PublishingTarget;
struct PublishState;

// While online, each time TimerRetry runs out: render a snapshot into UploadFile and store it on
// the publishing target from a worker thread, which first logs in again when the server closed the session;
// the result counts the upload and re-arms the timer. A period
// without a picture stores nothing: an old file must not go out under a new time.
class UploadCycle : public QObject {
  Q_OBJECT
public:
  // False when it had no picture to write.
  using Render = std::function<bool(const QString& target)>;

  UploadCycle(const PublishControls& controls, PublishState& state, Connectivity& connectivity,
              Render render);
  ~UploadCycle() override;

  void TimerRetryTimer();
  // Aborts a running store and waits for the worker to end; its result is dropped.
  void CancelUploadWorker();
  bool UploadRunning() const { return UploadThread.joinable(); }

signals:
  // A store ended that was not abandoned: with an empty text it succeeded, else the text says
  // why it failed (the password masked).
  void StoreEnded(const QString& failure);

private:
  struct Job {
    std::shared_ptr<PublishingTarget> target;
    std::string localFile;
    std::string remoteName;
    // The host and password, for its log line.
    QString host;
    QString password;
    std::shared_ptr<std::atomic<bool>> cancelled;
  };
  // A session the server closed is opened again first, back in the path.
  void Reconnect(const Job& job);
  void UploadWorker(const Job& job);
  // The failure's text when the store failed.
  void UploadFinished(const Job& job, const std::optional<std::string>& failure);
  void RearmTimer();
  // An error's text for the log, the password masked.
  static QString LogText(const std::string& error, const QString& password);

  PublishControls controls_;
  PublishState& state_;
  Connectivity& connectivity_;
  Render render_;
  std::thread UploadThread;
  std::shared_ptr<std::atomic<bool>> runningCancelled_;
  std::shared_ptr<PublishingTarget> runningTarget_;
};

// The size of the file or directory in bytes (its low 32 bits), or -1 when there is none.
std::int32_t FileSizeOf(const QString& path);
