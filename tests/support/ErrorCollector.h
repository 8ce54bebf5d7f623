#pragma once

#include <QString>
#include <QStringList>

// What start-up shows on a machine without a camera.
inline const QStringList NoDriverMessage{QStringLiteral(
    "No capture driver selected. Plug in a camera, choose it in the list under the picture and "
    "start Lorvex again.")};

// Collects what the error box would show while it lives, instead of showing a box.
class ErrorCollector {
public:
  ErrorCollector();
  ~ErrorCollector();

  QStringList messages;
  QStringList captions;
};
