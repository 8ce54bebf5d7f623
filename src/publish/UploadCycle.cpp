/*
 * Runs one upload per timer tick while online. The UI thread stops the timer, renders the picture
 * and copies everything the worker needs into a Job. The worker logs in again if needed, stores
 * the file and posts its result back through the event queue. UploadFinished then joins the
 * worker, counts or reports the outcome and re-arms the timer. CancelUploadWorker marks the job
 * cancelled, aborts the target and joins, so the late result is ignored.
 */
#include "UploadCycle.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <sys/stat.h>

#include "Connectivity.h"
#include "PublishLog.h"
#include "PublishState.h"
#include "PublishingTarget.h"
#include "StatusTexts.h"
#include "WithoutSecrets.h"

std::int32_t FileSizeOf(const QString& path) {
  struct stat status {};
  if (::stat(QFile::encodeName(path).constData(), &status) != 0)
    return -1;
  // Goes through uint32 to keep the low 32 bits: a size of 0x100000010 gives 16.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(status.st_size));
}

UploadCycle::UploadCycle(const PublishControls& controls, PublishState& state,
                         Connectivity& connectivity, Render render)
    : controls_(controls),
      state_(state),
      connectivity_(connectivity),
      render_(std::move(render)) {}

UploadCycle::~UploadCycle() {
  CancelUploadWorker();
}

void UploadCycle::TimerRetryTimer() {
  // The timer is stopped while an upload runs; a tick from elsewhere must not start a second one.
  if (UploadRunning() || !state_.Target || !connectivity_.IsInternetConnected())
    return;
  // Stopped before rendering so no tick arrives during this one; the render failure re-arms it
  // here, and a started worker re-arms it in UploadFinished.
  controls_.TimerRetry->stop();
  if (!render_(state_.UploadFile)) {
    RearmTimer();
    return;
  }
  // A fresh flag for each job, so a cancelled job's queued result checks its own flag, not the
  // next job's.
  runningCancelled_ = std::make_shared<std::atomic<bool>>(false);
  // Kept so CancelUploadWorker aborts this job's target even after state_.Target has changed.
  runningTarget_ = state_.Target;
  // Everything the worker reads is copied here on the UI thread; the worker uses only the Job,
  // never the controls or the state.
  const Job job{state_.Target,
                QFile::encodeName(state_.UploadFile).toStdString(),
                controls_.EditFTPFilename->text().toStdString(),
                controls_.EditFTPHost->text(),
                controls_.EditFTPPasswd->text(),
                runningCancelled_};
  // The lambda holds its own copy of the job, which keeps the target alive until the worker ends.
  UploadThread = std::thread([this, job] { UploadWorker(job); });
}

void UploadCycle::Reconnect(const Job& job) {
  if (job.target->Connected())
    return;
  try {
    // Back into the chosen path: the login directory is not where the picture belongs.
    job.target->Connect();
    // A failure in Connect skips OpenPath and goes straight to the catch.
    job.target->OpenPath();
    qCInfo(PublishLog).noquote() << "Reconnected to" << job.host;
  } catch (const std::exception& error) {
    qCWarning(PublishLog).noquote() << "Reconnecting to" << job.host
                                    << "failed:" << LogText(error.what(), job.password);
    // Closed, so the store fails too rather than landing in the wrong directory; the next tick
    // tries again.
    job.target->Disconnect();
  }
}

void UploadCycle::UploadWorker(const Job& job) {
  std::optional<std::string> failure;
  try {
    Reconnect(job);
    job.target->Store(job.localFile, job.remoteName);
  } catch (const std::exception& error) {
    failure = error.what();
  }
  // Queued to this object's thread, where UploadFinished touches the controls; the worker ends
  // right after posting.
  QMetaObject::invokeMethod(this, [this, job, failure] { UploadFinished(job, failure); },
                            Qt::QueuedConnection);
}

void UploadCycle::UploadFinished(const Job& job, const std::optional<std::string>& failure) {
  // A cancelled job's thread was already joined by CancelUploadWorker, so joining again here must
  // not happen.
  if (*job.cancelled)
    return;  // abandoned on purpose: its failure is no news
  UploadThread.join();  // it has handed over its result and is ending
  if (failure) {
    qCWarning(PublishLog).noquote() << "Storing" << QString::fromStdString(job.remoteName)
                                    << "failed:" << LogText(*failure, job.password);
    controls_.LabelStatus->setToolTip(LogText(*failure, job.password));
    // Tooltip and signal get the same masked text as the log.
    emit StoreEnded(LogText(*failure, job.password));
  } else {
    controls_.LabelStatus->setToolTip({});
    ++state_.UploadCount;
    state_.UploadedBytes += static_cast<std::uint32_t>(FileSizeOf(state_.UploadFile));
    controls_.LabelStatus->setText(state_.OnlineSinceText +
                                   StatusTexts::Counter(state_.UploadCount, state_.UploadedBytes));
    emit StoreEnded({});
  }
  RearmTimer();
}

void UploadCycle::RearmTimer() {
  // Only while the box is ticked: after going offline, a finishing store leaves the timer stopped.
  if (controls_.CheckBoxOnline->isChecked())
    controls_.TimerRetry->start();
}

void UploadCycle::CancelUploadWorker() {
  if (!UploadThread.joinable())
    return;
  *runningCancelled_ = true;
  runningTarget_->Abort();
  // Waits only as long as Abort takes to make the target's operation fail.
  UploadThread.join();
}

QString UploadCycle::LogText(const std::string& error, const QString& password) {
  // Masks the password in the error text before it reaches the log, the tooltip or the signal.
  return WithoutSecrets(QString::fromUtf8(error), {password});
}
