#pragma once

#include <QFile>
#include <QString>

// The clips of real footage that scripts/install-deps.sh test builds (a fixed outdoor camera,
// 768x576 at 10 frames a second), each with its expected answer per surveillance tick.
inline QString MotionClip(const QString& name) {
  return QStringLiteral(LORVEX_SOURCE_DIR "/.test-servers/motion-clips/") + name;
}

// The clip's line in the set's labels: "motion", "none" or "none until S, then motion"; empty
// when the clip is not listed.
inline QString MotionClipLabel(const QString& name) {
  QFile labels(MotionClip(QStringLiteral("labels.txt")));
  if (!labels.open(QIODevice::ReadOnly))
    return {};
  const QString prefix = name + u' ';
  while (!labels.atEnd()) {
    const QString line = QString::fromUtf8(labels.readLine()).trimmed();
    if (line.startsWith(prefix))
      return line.mid(prefix.size());
  }
  return {};
}
