#pragma once

#include <QObject>

// Lets only the digits 0 to 9 through as typed characters; every other printable character is
// discarded. Editing keys (Backspace, Delete, the arrows, Home and End), shortcuts (Ctrl+A,
// Ctrl+C, Ctrl+V) and Tab pass. What a paste may enter is the field's validator's business
// (DigitsValidator).
class DigitKeyFilter : public QObject {
  Q_OBJECT
public:
  explicit DigitKeyFilter(QObject* parent) : QObject(parent) {}

  static bool Accepts(const QString& typed);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};
