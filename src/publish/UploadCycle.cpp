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
#include "ResponsiveWait.h"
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
  if (!ftp_.Connected()) {
    const std::string path = controls_.EditFTPPath->text().toStdString();
    try {
      // Back into the chosen path: the login directory is not where the picture belongs.
      RunResponsive([this, &path] {
        ftp_.ConnectAndLogin();
        ftp_.ChangeDir(path);
      }, [this] { ftp_.Abort(); });
      qCInfo(PublishLog).noquote() << "Reconnected to" << controls_.EditFTPHost->text();
    } catch (const std::exception& error) {
      qCWarning(PublishLog).noquote() << "Reconnecting to" << controls_.EditFTPHost->text()
                                      << "failed:" << LogText(error.what());
      // Closed, so the store below fails too rather than landing in the wrong directory; the
      // next tick tries again.
      ftp_.Disconnect();
    }
  }
  if (!render_(state_.UploadFile)) {
    RearmTimer();
    return;
  }
  runningCancelled_ = std::make_shared<std::atomic<bool>>(false);
  const Job job{QFile::encodeName(state_.UploadFile).toStdString(),
                controls_.EditFTPFilename->text().toStdString(), runningCancelled_};
  UploadThread = std::thread([this, job] { UploadWorker(job); });
}

void UploadCycle::UploadWorker(const Job& job) {
  std::optional<std::string> failure;
  try {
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
                                    << "failed:" << LogText(*failure);
    emit StoreEnded(LogText(*failure));
  } else {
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
  if (ftp_.StoresDirectly() && !directLogged_)
    qCWarning(PublishLog) << "The server refuses renames: storing directly under the file's name";
  passiveLogged_ = ftp_.Passive();
  directLogged_ = ftp_.StoresDirectly();
}

void UploadCycle::CancelUploadWorker() {
  if (!UploadThread.joinable())
    return;
  *runningCancelled_ = true;
  ftp_.Abort();
  UploadThread.join();
}

QString UploadCycle::LogText(const std::string& error) const {
  return WithoutSecrets(QString::fromUtf8(error), {controls_.EditFTPPasswd->text()});
}
