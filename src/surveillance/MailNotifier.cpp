#include "MailNotifier.h"

#include <QCoreApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <optional>

#include "MailFailure.h"
#include "MailLog.h"
#include "MailQueue.h"
#include "TSmtpForm.h"
#include "UntrustedCertificate.h"
#include "UpDown.h"

namespace {

QString Count(qsizetype count, const QString& one, const QString& many) {
  return QString::number(count) + u' ' + (count == 1 ? one : many);
}

QString Now() {
  return QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));
}

QString FailedText(const QString& reason) {
  return QCoreApplication::translate("MailNotifier", "Last mail failed %1: %2").arg(Now(), reason);
}

QString SentText(qsizetype pictures, std::size_t recipients) {
  return QCoreApplication::translate("MailNotifier", "Last mail %1, %2 to %3")
      .arg(Now(), Count(pictures, QCoreApplication::translate("MailNotifier", "picture"), QCoreApplication::translate("MailNotifier", "pictures")),
           Count(static_cast<qsizetype>(recipients), QCoreApplication::translate("MailNotifier", "recipient"),
                 QCoreApplication::translate("MailNotifier", "recipients")));
}

}  // namespace

void MailNotifier::ShowLastMail(const QString& text) {
  QLabel* label = controls_.LabelLastMail;
  const auto show = [label, text, shown = LastMailShown] {
    label->setText(text);
    if (shown)
      shown();
  };
  // From the worker, the line is set on the user-interface thread; there, at once.
  if (QThread::currentThread() == label->thread())
    show();
  else
    QMetaObject::invokeMethod(label, show, Qt::QueuedConnection);
}

MailNotifier::MailNotifier(const MailControls& controls, MailQueue& queue, const QString& tempDir,
                           WindowVisible windowVisible, ShowSmtpForm showSmtpForm,
                           std::chrono::milliseconds replyLimit)
    : controls_(controls),
      queue_(queue),
      tempDir_(tempDir),
      windowVisible_(std::move(windowVisible)),
      showSmtpForm_(std::move(showSmtpForm)),
      SMTP(replyLimit) {}

MailNotifier::~MailNotifier() {
  StopMail();
  DeleteQueuedFiles();  // pictures kept for a later mail do not outlive the program
}

void MailNotifier::ReapWorker() {
  if (MailThread.joinable() && workerDone_->load())
    MailThread.join();
}

void MailNotifier::SendQueuedMail() {
  ReapWorker();
  if (MailRunning() || SMTP.Connected() || controls_.TimerNoNewMail->isActive() || !smtpForm_ ||
      queue_.Held())
    return;
  controls_.TimerNoNewMail->start();  // the throttle window opens at the start of the send
  const QStringList names = queue_.Names();
  std::optional<MailMessage> message;
  try {
    // Refused addresses and line breaks raise here, before any worker starts.
    message.emplace(smtpForm_->EditMailFrom->text(), controls_.EditSurvMailTo->text(), names,
                    tempDir_);
  } catch (const std::exception& error) {
    // The pictures wait for the mail after the address is put right.
    queue_.KeepAfterFailure();
    ShowLastMail(FailedText(QString::fromUtf8(error.what())));
    throw;
  }
  Job job{smtpForm_->Account(), std::move(*message)};
  SMTP.SetAccount(job.account);
  workerDone_ = std::make_shared<std::atomic<bool>>(false);
  MailThread = std::thread([this, job = std::move(job), done = workerDone_] {
    MailWorker(job);
    *done = true;
  });
}

void MailNotifier::MailWorker(const Job& job) {
  try {
    const std::string rendered = job.message.Render(QDateTime::currentDateTime());
    SMTP.Open();
    SMTP.Send(job.message.SenderAddress(), job.message.RecipientAddresses(), rendered);
    qCInfo(MailLog).noquote() << "Mail of" << job.message.PictureCount() << "pictures sent to"
                              << job.message.RecipientAddresses().size() << "recipients through"
                              << ServerName(job);
    ShowLastMail(SentText(job.message.PictureCount(), job.message.RecipientAddresses().size()));
    DeleteQueuedFiles();
  } catch (const std::exception& error) {
    // The pictures of a failed send go with the next one, unless the send was stopped on
    // purpose; the line says why.
    if (!stopping_)
      queue_.KeepAfterFailure();
    QString reason = MailFailureText(error, job.account);
    // A send never asks about a certificate: it says where the question is asked.
    if (dynamic_cast<const UntrustedCertificate*>(&error))
      reason += QCoreApplication::translate("MailNotifier", "; \"Test\" in the SMTP settings can trust it");
    qCWarning(MailLog).noquote() << "Mail of" << job.message.PictureCount() << "pictures through"
                                 << ServerName(job) << "not sent:" << reason;
    ShowLastMail(FailedText(reason));
  }
  // Ended after a failure too, so the next send can start once the throttle window closes.
  SMTP.End();
}

QString MailNotifier::ServerName(const Job& job) {
  return QString::fromStdString(job.account.host) + u':' + QString::number(job.account.port);
}

void MailNotifier::StopMail() {
  if (MailThread.joinable()) {
    stopping_ = true;
    SMTP.Abort();
    MailThread.join();
    stopping_ = false;
  }
  SMTP.End();
  SMTP.ClearAbort();
  queue_.DeleteUnlessFailed(tempDir_);
}

void MailNotifier::DeleteQueuedFiles() {
  queue_.DeleteQueuedFiles(tempDir_);
}

void MailNotifier::TimerNoNewMailTimer() {
  controls_.TimerNoNewMail->stop();
}

void MailNotifier::CheckBoxSurvEmailClick() {
  const bool visible = windowVisible_ && windowVisible_();
  if (!controls_.CheckBoxSurvEmail->isChecked() && visible)
    StopMail();
  if (controls_.CheckBoxSurvEmail->isChecked() && visible && smtpForm_ &&
      (smtpForm_->EditSMTPIP->text().isEmpty() || smtpForm_->EditMailFrom->text().isEmpty())) {
    controls_.CheckBoxSurvEmail->setChecked(false);  // runs this handler for the unticked box
    if (showSmtpForm_)
      showSmtpForm_();
  }
  const bool off = !controls_.CheckBoxSurvEmail->isChecked();
  if (!off)
    queue_.Release();  // pictures kept from a failed mail go with the next chance
  controls_.EditSurvMailTo->setEnabled(off);
  controls_.SpeedButtonSurvCFG->setEnabled(off);
}
