#pragma once

#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "MailControls.h"
#include "MailMessage.h"
#include "MailNotification.h"
#include "SmtpClient.h"

class MailQueue;
class TSmtpForm;

// The notification mail: builds one HTML mail of the queued pictures on the user-interface
// thread and sends it from a worker thread, at most one send at a time and at most one start in
// any five seconds. Sent pictures are deleted, and so are the queued ones when mail is stopped,
// unless a mail of them failed: those go with the next mail, once a new picture comes or mail is
// switched on again. The outcome of the last send is shown in one line.
class MailNotifier : public MailNotification {
public:
  using WindowVisible = std::function<bool()>;
  using ShowSmtpForm = std::function<void()>;

  MailNotifier(const MailControls& controls, MailQueue& queue, const QString& tempDir,
               WindowVisible windowVisible, ShowSmtpForm showSmtpForm,
               std::chrono::milliseconds replyLimit = SmtpClient::ReplyTimeLimit);
  ~MailNotifier() override;

  // The dialog whose fields are read at each send; it is made after the main window.
  void SetSmtpForm(TSmtpForm* form) { smtpForm_ = form; }

  void SendQueuedMail() override;
  // Keeps the queue when a mail of it failed.
  void StopMail() override;
  void DeleteQueuedFiles();
  void TimerNoNewMailTimer();
  void CheckBoxSurvEmailClick();
  bool MailRunning() const { return MailThread.joinable() && !workerDone_->load(); }

  // Runs on the user-interface thread each time the "Last mail" line has changed; set before the
  // first send.
  std::function<void()> LastMailShown;

private:
  // What the worker needs, by value: it touches no widget.
  struct Job {
    SmtpAccount account;
    MailMessage message;
  };
  void MailWorker(const Job& job);
  // Host and port, for the log.
  static QString ServerName(const Job& job);
  // Sets the "Last mail" line, from either thread.
  void ShowLastMail(const QString& text);
  // Joins a worker that has ended by itself.
  void ReapWorker();

  MailControls controls_;
  MailQueue& queue_;
  const QString& tempDir_;
  WindowVisible windowVisible_;
  ShowSmtpForm showSmtpForm_;
  TSmtpForm* smtpForm_ = nullptr;
  SmtpClient SMTP;
  std::thread MailThread;
  std::shared_ptr<std::atomic<bool>> workerDone_ = std::make_shared<std::atomic<bool>>(true);
  std::atomic<bool> stopping_ = false;  // a send that fails now was stopped, it did not fail
};
