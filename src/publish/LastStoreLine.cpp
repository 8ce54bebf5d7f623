/*
 * Keeps the label showing how the last store went. It holds the time of the first failure in a
 * run, so later failures keep that time and only update the reason.
 */
#include "LastStoreLine.h"

#include <QCoreApplication>
#include <QLabel>

namespace {

QString Clock(const QTime& at) {
  return at.toString(QStringLiteral("hh:mm:ss"));
}

}  // namespace

void LastStoreLine::Stored(const QTime& at) {
  failingSince_.reset();
  label_->setText(QCoreApplication::translate("LastStoreLine", "Last picture stored %1").arg(Clock(at)));
}

void LastStoreLine::Failed(const QTime& at, const QString& reason) {
  // Failures at 12:01:05 and 12:01:20 both show 12:01:05, with the later reason. A successful
  // store clears the time.
  if (!failingSince_)
    failingSince_ = at;
  label_->setText(QCoreApplication::translate("LastStoreLine", "Storing failed since %1: %2").arg(Clock(*failingSince_), reason));
}
