#include "MailNotifier.h"

#include "MailQueue.h"

void MailNotifier::SendQueuedMail() {
  DeleteQueuedFiles();
}

void MailNotifier::StopMail() {
  DeleteQueuedFiles();
}

void MailNotifier::DeleteQueuedFiles() {
  queue_.DeleteQueuedFiles(tempDir_);
}
