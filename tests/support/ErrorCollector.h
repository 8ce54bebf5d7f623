#pragma once

#include <QString>
#include <QStringList>

// What start-up shows on a machine without a camera.
inline const QStringList NoDriverMessage{QStringLiteral("No capture driver selected.")};

// Collects what the error box would show while it lives, instead of showing a box.
class ErrorCollector {
public:
  ErrorCollector();
  ~ErrorCollector();

  QStringList messages;
  QStringList captions;
};
