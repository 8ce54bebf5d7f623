#pragma once

#include <QValidator>

// Refuses text with anything but digits and the thousands separator the field shows, so a
// pasted or dropped text is held to what typing may enter.
class DigitsValidator : public QValidator {
  Q_OBJECT
public:
  explicit DigitsValidator(QObject* parent) : QValidator(parent) {}

  State validate(QString& input, int& position) const override;
};
