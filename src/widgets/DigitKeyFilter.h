#pragma once

#include <QObject>

// Lets only the digits 0 to 9 through as typed characters. Backspace and every other typed
// character are discarded; keys that type nothing (Delete, arrows, Tab and Shift+Tab) pass.
class DigitKeyFilter : public QObject {
  Q_OBJECT
public:
  explicit DigitKeyFilter(QObject* parent) : QObject(parent) {}

  static bool Accepts(int key, const QString& typed);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};
