#pragma once

#include <QObject>

class QTabWidget;

// Hands Ctrl+Tab and Ctrl+Shift+Tab from the controls it watches to the page control, which turns
// the page. A list box takes them as a typed character otherwise, and the page stays.
class PageSwitchKeys : public QObject {
  Q_OBJECT
public:
  explicit PageSwitchKeys(QTabWidget* pages);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QTabWidget* pages_;
};
