#pragma once

#include <QString>
#include <QStringList>
#include <mutex>

// PendingMailFiles and its lock: bare names of the JPEGs in the temporary folder that wait to be
// mailed. The surveillance tick appends on the user-interface thread; the mail worker empties
// it. The lock is held for list work and file deletions only, never while waiting.
class MailQueue {
public:
  // Appends a name and gives the number of names now waiting.
  qsizetype Append(const QString& name);
  bool IsEmpty() const;
  QStringList Names() const;
  // Deletes the file of every queued name in the folder (a deletion that fails is ignored), then
  // empties the queue, all under the lock.
  void DeleteQueuedFiles(const QString& folder);
  // A mail of the queued pictures failed: they wait for the next mail, also while mail is off,
  // and are held back until a new picture comes or Release is called, so a server that fails is
  // not asked again at every chance.
  void KeepAfterFailure();
  void Release();
  bool Held() const;
  // DeleteQueuedFiles, unless a mail of the queued pictures failed.
  void DeleteUnlessFailed(const QString& folder);

private:
  void DeleteLocked(const QString& folder);

  mutable std::mutex lock_;
  QStringList names_;
  bool failed_ = false;
  bool held_ = false;
};
