/*
 * Each method holds the lock for its whole body, so names and flags change together. DeleteLocked
 * is the deletion step shared by both deleting methods and expects the lock already held. It
 * clears both flags, so an emptied queue is never held or marked failed.
 */
#include "MailQueue.h"

#include <QFile>

qsizetype MailQueue::Append(const QString& name) {
  const std::lock_guard<std::mutex> hold(lock_);
  names_.append(name);
  // A new picture lifts the hold but leaves failed_ set, so StopMail still keeps the files.
  held_ = false;
  return names_.size();
}

bool MailQueue::IsEmpty() const {
  const std::lock_guard<std::mutex> hold(lock_);
  return names_.isEmpty();
}

QStringList MailQueue::Names() const {
  const std::lock_guard<std::mutex> hold(lock_);
  return names_;
}

void MailQueue::DeleteQueuedFiles(const QString& folder) {
  const std::lock_guard<std::mutex> hold(lock_);
  DeleteLocked(folder);
}

void MailQueue::KeepAfterFailure() {
  const std::lock_guard<std::mutex> hold(lock_);
  failed_ = true;
  held_ = true;
}

void MailQueue::Release() {
  const std::lock_guard<std::mutex> hold(lock_);
  held_ = false;
}

bool MailQueue::Held() const {
  const std::lock_guard<std::mutex> hold(lock_);
  return held_;
}

void MailQueue::DeleteUnlessFailed(const QString& folder) {
  const std::lock_guard<std::mutex> hold(lock_);
  if (!failed_)
    DeleteLocked(folder);
}

void MailQueue::DeleteLocked(const QString& folder) {
  for (const QString& name : names_)
    QFile::remove(folder + name);
  names_.clear();
  // Failed pictures are gone once their files are deleted, so nothing is left to keep.
  failed_ = false;
  held_ = false;
}
