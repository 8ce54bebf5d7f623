#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <chrono>

class QMessageBox;

// The error boxes of the running program. A box never blocks: ticks, the tray and the windows go
// on while it is up. Messages are told apart by their kind: the text with its numbers taken out,
// so the same failure naming another moment ("...16h14m28s765ms.jpg", a disk full under
// surveillance) is the same kind. A kind whose box is open, or was dismissed less than the
// hold-off ago, gets no new box, so an error raised at every tick gives one box, not a storm; an
// open box shows the latest text and how many times it happened since it appeared. A different
// kind gets a box of its own. The log keeps every occurrence.
class ErrorReportBoxes : public QObject {
  Q_OBJECT
public:
  explicit ErrorReportBoxes(QObject* parent = nullptr,
                            std::chrono::milliseconds holdOff = std::chrono::minutes(1));
  ~ErrorReportBoxes() override;

  void Present(const QString& caption, const QString& text);
  // The window a box belongs to while that window is shown: the window manager keeps the box
  // above it, and the box appears once the window is on the screen. A box raised while the window
  // is hidden (in the tray) stands on its own. The window is shown, or left in the tray, before the
  // event loop first runs: a box raised until then (a camera missing at start) waits for that.
  void SetOwner(QWidget* owner);

  // The text with each run of digits taken out.
  static QString KindOf(const QString& text);

private:
  struct Shown {
    QPointer<QMessageBox> box;
    std::chrono::steady_clock::time_point dismissed;
    int count = 1;
  };

  bool HeldBack(const Shown& shown) const;
  // Shows the box, belonging to the owner while that is shown, or keeps it waiting.
  void Reveal(QMessageBox* box);
  void RevealWaiting();
  bool eventFilter(QObject* watched, QEvent* event) override;

  std::chrono::milliseconds holdOff_;
  QHash<QString, Shown> shown_;
  QPointer<QWidget> owner_;
  bool ownerStarting_ = false;
  QList<QPointer<QMessageBox>> waiting_;
};
