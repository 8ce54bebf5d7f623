#include "UploadCycle.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <sys/stat.h>

#include "Connectivity.h"
#include "FtpClient.h"
#include "PublishLog.h"
#include "PublishState.h"
#include "StatusTexts.h"
#include "WithoutSecrets.h"

std::int32_t FileSizeOf(const QString& path) {
  struct stat status {};
  if (::stat(QFile::encodeName(path).constData(), &status) != 0)
    return -1;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(status.st_size));
}

UploadCycle::UploadCycle(const PublishControls& controls, PublishState& state, FtpClient& ftp,
                         Connectivity& connectivity, Render render)
    : controls_(controls),
      state_(state),
      ftp_(ftp),
      connectivity_(connectivity),
      render_(std::move(render)) {}

UploadCycle::~UploadCycle() {
  CancelUploadWorker();
}

void UploadCycle::TimerRetryTimer() {
  // The timer is stopped while an upload runs; a tick from elsewhere must not start a second one.
  if (UploadRunning() || !connectivity_.IsInternetConnected())
    return;
  controls_.TimerRetry->stop();
  if (!render_(state_.UploadFile)) {
    RearmTimer();
    return;
  }
  runningCancelled_ = std::make_shared<std::atomic<bool>>(false);
  const Job job{QFile::encodeName(state_.UploadFile).toStdString(),
                controls_.EditFTPFilename->text().toStdString(),
                controls_.EditFTPPath->text().toStdString(),
                controls_.EditFTPHost->text(),
                controls_.EditFTPPasswd->text(),
                runningCancelled_};
  UploadThread = std::thread([this, job] { UploadWorker(job); });
}

void UploadCycle::Reconnect(const Job& job) {
  if (ftp_.Connected())
    return;
  try {
    // Back into the chosen path: the login directory is not where the picture belongs.
    ftp_.ConnectAndLogin();
    ftp_.ChangeDir(job.path);
    qCInfo(PublishLog).noquote() << "Reconnected to" << job.host;
  } catch (const std::exception& error) {
    qCWarning(PublishLog).noquote() << "Reconnecting to" << job.host
                                    << "failed:" << LogText(error.what(), job.password);
    // Closed, so the store fails too rather than landing in the wrong directory; the next tick
    // tries again.
    ftp_.Disconnect();
  }
}

void UploadCycle::UploadWorker(const Job& job) {
  std::optional<std::string> failure;
  try {
    Reconnect(job);
    ftp_.Store(job.localFile, job.remoteName);
  } catch (const std::exception& error) {
    failure = error.what();
  }
  QMetaObject::invokeMethod(this, [this, job, failure] { UploadFinished(job, failure); },
                            Qt::QueuedConnection);
}

void UploadCycle::UploadFinished(const Job& job, const std::optional<std::string>& failure) {
  if (*job.cancelled)
    return;  // abandoned on purpose: its failure is no news
  UploadThread.join();  // it has handed over its result and is ending
  if (failure) {
    qCWarning(PublishLog).noquote() << "Storing" << QString::fromStdString(job.remoteName)
                                    << "failed:" << LogText(*failure, job.password);
    controls_.LabelStatus->setToolTip(LogText(*failure, job.password));
    emit StoreEnded(LogText(*failure, job.password));
  } else {
    controls_.LabelStatus->setToolTip({});
    LogSessionChanges();
    ++state_.UploadCount;
    state_.UploadedBytes += static_cast<std::uint32_t>(FileSizeOf(state_.UploadFile));
    controls_.LabelStatus->setText(state_.OnlineSinceText +
                                   StatusTexts::Counter(state_.UploadCount, state_.UploadedBytes));
    emit StoreEnded({});
  }
  RearmTimer();
}

void UploadCycle::RearmTimer() {
  if (controls_.CheckBoxOnline->isChecked())
    controls_.TimerRetry->start();
}

void UploadCycle::LogSessionChanges() {
  if (ftp_.Passive() && !passiveLogged_)
    qCInfo(PublishLog) << "Storing over passive data connections";
  const FtpClient::Naming naming = ftp_.StoreNaming();
  if (naming != loggedNaming_ && naming == FtpClient::Naming::VisibleTemporary)
    qCWarning(PublishLog) << "The server refuses names beginning with a dot: storing under a "
                             "temporary name without one";
  if (naming != loggedNaming_ && naming == FtpClient::Naming::Direct)
    qCWarning(PublishLog) << "The server refuses temporary names or renames: storing directly "
                             "under the file's name";
  passiveLogged_ = ftp_.Passive();
  loggedNaming_ = naming;
}

void UploadCycle::CancelUploadWorker() {
  if (!UploadThread.joinable())
    return;
  *runningCancelled_ = true;
  ftp_.Abort();
  UploadThread.join();
}

QString UploadCycle::LogText(const std::string& error, const QString& password) {
  return WithoutSecrets(QString::fromUtf8(error), {password});
}
