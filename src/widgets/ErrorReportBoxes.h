#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <chrono>

class QMessageBox;

// The error boxes of the running program. A box never blocks: ticks, the tray and the windows go
// on while it is up. A message whose box is open, or was dismissed less than the hold-off ago, is
// not shown again, so an error raised at every tick gives one box, not a storm; a different
// message gets a box of its own. The log keeps every occurrence.
class ErrorReportBoxes : public QObject {
  Q_OBJECT
public:
  explicit ErrorReportBoxes(QObject* parent = nullptr,
                            std::chrono::milliseconds holdOff = std::chrono::minutes(1));
  ~ErrorReportBoxes() override;

  void Present(const QString& caption, const QString& text);
  // The window a box belongs to while that window is shown: the window manager keeps the box
  // above it. A box raised while the window is hidden (in the tray) stands on its own.
  void SetOwner(QWidget* owner) { owner_ = owner; }

private:
  struct Shown {
    QPointer<QMessageBox> box;
    std::chrono::steady_clock::time_point dismissed;
  };

  bool HeldBack(const Shown& shown) const;

  std::chrono::milliseconds holdOff_;
  QHash<QString, Shown> shown_;
  QPointer<QWidget> owner_;
};
