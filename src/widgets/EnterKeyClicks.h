#pragma once

#include <QObject>

// Enter or Return on a focused button presses it, as Space does; watched buttons only.
class EnterKeyClicks : public QObject {
  Q_OBJECT
public:
  explicit EnterKeyClicks(QObject* parent) : QObject(parent) {}

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};
