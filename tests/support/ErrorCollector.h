#pragma once

#include <QString>
#include <QStringList>

// Collects what the error box would show while it lives, instead of showing a box.
class ErrorCollector {
public:
  ErrorCollector();
  ~ErrorCollector();

  QStringList messages;
  QStringList captions;
};
