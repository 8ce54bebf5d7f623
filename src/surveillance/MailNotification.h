#pragma once

// What the surveillance monitor asks of the notification mail.
class MailNotification {
public:
  virtual ~MailNotification() = default;
  // Starts a mail of the queued files unless a send runs or the throttle refuses; returns at once.
  virtual void SendQueuedMail() = 0;
  // Ends any send under way and deletes the queued files, unless a mail of them failed; on return
  // no worker runs.
  virtual void StopMail() = 0;
};
