#pragma once

#include <QString>

#include "MailNotification.h"

class MailQueue;

// The notification mail of the surveillance monitor. Sending through SMTP is not built yet: a
// send request ends as a failed send ends, with the queued files deleted, so the temporary
// folder never fills up.
class MailNotifier : public MailNotification {
public:
  MailNotifier(MailQueue& queue, const QString& tempDir) : queue_(queue), tempDir_(tempDir) {}

  void SendQueuedMail() override;
  void StopMail() override;
  void DeleteQueuedFiles();

private:
  MailQueue& queue_;
  const QString& tempDir_;
};
