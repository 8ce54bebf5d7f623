#include "MailNotifier.h"

#include <QCheckBox>
#include <QDateTime>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "MailLog.h"
#include "MailQueue.h"
#include "TSmtpForm.h"
#include "UpDown.h"
#include "WithoutSecrets.h"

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
}

void MailNotifier::ReapWorker() {
  if (MailThread.joinable() && workerDone_->load())
    MailThread.join();
}

void MailNotifier::SendQueuedMail() {
  ReapWorker();
  if (MailRunning() || SMTP.Connected() || controls_.TimerNoNewMail->isActive() || !smtpForm_)
    return;
  controls_.TimerNoNewMail->start();  // the throttle window opens at the start of the send
  const QStringList names = queue_.Names();
  // Refused addresses and line breaks raise here, before any worker starts.
  MailMessage message(smtpForm_->EditMailFrom->text(), controls_.EditSurvMailTo->text(), names,
                      tempDir_);
  Job job{smtpForm_->EditSMTPIP->text().toStdString(), smtpForm_->UpDownSMTPPort->Position(),
          smtpForm_->EditSMTPUser->text().toStdString(),
          smtpForm_->EditSMTPPwd->text().toStdString(), std::move(message)};
  SMTP.SetServer(job.host, job.port, job.user, job.password);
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
  } catch (const std::exception& error) {
    // No outcome of a send is shown; a failed one ends like a sent one, its pictures lost.
    // AUTH LOGIN sends the password in Base64, which a reply may echo as well.
    const QString password = QString::fromStdString(job.password);
    qCWarning(MailLog).noquote()
        << "Mail of" << job.message.PictureCount() << "pictures through" << ServerName(job)
        << "not sent:"
        << WithoutSecrets(QString::fromUtf8(error.what()),
                          {password, QString::fromLatin1(password.toUtf8().toBase64())});
  }
  // Ended after a failure too, so the next send can start once the throttle window closes.
  SMTP.End();
  DeleteQueuedFiles();
}

QString MailNotifier::ServerName(const Job& job) {
  return QString::fromStdString(job.host) + u':' + QString::number(job.port);
}

void MailNotifier::StopMail() {
  if (MailThread.joinable()) {
    SMTP.Abort();
    MailThread.join();
  }
  SMTP.End();
  SMTP.ClearAbort();
  DeleteQueuedFiles();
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
  controls_.EditSurvMailTo->setEnabled(off);
  controls_.SpeedButtonSurvCFG->setEnabled(off);
}
