#pragma once

#include <QString>
#include <QTime>
#include <optional>

class QLabel;

// The line under the status line that says how the last store went: "Last picture stored
// 12:01:02", or "Storing failed since 12:01:05: Not connected" from the first failure of a run
// of them until the next store succeeds. The status line keeps its counts meanwhile.
class LastStoreLine {
public:
  explicit LastStoreLine(QLabel* label) : label_(label) {}

  void Stored(const QTime& at);
  void Failed(const QTime& at, const QString& reason);

private:
  QLabel* label_;
  std::optional<QTime> failingSince_;
};
