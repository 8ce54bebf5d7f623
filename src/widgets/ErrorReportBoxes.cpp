#include "ErrorReportBoxes.h"

#include <QLoggingCategory>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTimer>
#include <QWindow>

namespace {
Q_LOGGING_CATEGORY(ErrorReportLog, "lorvex.error", QtWarningMsg)
}

ErrorReportBoxes::ErrorReportBoxes(QObject* parent, std::chrono::milliseconds holdOff)
    : QObject(parent), holdOff_(holdOff) {}

ErrorReportBoxes::~ErrorReportBoxes() {
  // Taken out first: each box's end would otherwise note its dismissal in the table being read.
  const QHash<QString, Shown> shown = std::exchange(shown_, {});
  for (const Shown& entry : shown)
    delete entry.box;
}

QString ErrorReportBoxes::KindOf(const QString& text) {
  static const QRegularExpression digits(QStringLiteral("[0-9]+"));
  return QString(text).replace(digits, QStringLiteral("#"));
}

void ErrorReportBoxes::Present(const QString& caption, const QString& text) {
  shown_.removeIf([this](const auto& entry) { return !HeldBack(entry.value()); });
  const QString kind = KindOf(text);
  if (const auto entry = shown_.find(kind); entry != shown_.end()) {
    qCWarning(ErrorReportLog).noquote() << "Not shown again:" << text;
    if (QMessageBox* open = entry->box) {
      ++entry->count;
      open->setText(text);
      open->setInformativeText(tr("This happened %1 times since this message appeared.")
                                   .arg(entry->count));
      // Its box may lie behind a window by now: the repeat brings it to the front.
      open->raise();
      open->activateWindow();
    }
    return;
  }
  qCWarning(ErrorReportLog).noquote() << "Shown:" << text;
  auto* box = new QMessageBox(QMessageBox::Critical, caption, text, QMessageBox::Ok);
  box->setObjectName(QStringLiteral("ErrorReportBox"));
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowModality(Qt::NonModal);
  connect(box, &QObject::destroyed, this,
          [this, kind] { shown_[kind].dismissed = std::chrono::steady_clock::now(); });
  shown_.insert(kind, Shown{box, {}});
  Reveal(box);
}

void ErrorReportBoxes::SetOwner(QWidget* owner) {
  owner_ = owner;
  ownerStarting_ = true;
  QTimer::singleShot(0, this, [this] {
    ownerStarting_ = false;
    RevealWaiting();
  });
}

void ErrorReportBoxes::Reveal(QMessageBox* box) {
  if (ownerStarting_) {
    waiting_ << box;
    return;
  }
  // Without an owner while the main window is hidden in the tray: the box must still be seen.
  QWidget* owner = owner_ && owner_->isVisible() ? owner_.data() : nullptr;
  box->setParent(owner, box->windowFlags());
  // Mapped before its window, a box would end up behind it.
  if (QWindow* window = owner ? owner->windowHandle() : nullptr; window && !window->isExposed()) {
    waiting_ << box;
    window->installEventFilter(this);
    return;
  }
  box->show();
}

void ErrorReportBoxes::RevealWaiting() {
  for (const QPointer<QMessageBox>& box : std::exchange(waiting_, {}))
    if (box)
      Reveal(box);
}

bool ErrorReportBoxes::eventFilter(QObject* watched, QEvent* event) {
  // On the screen now, or hidden again before it got there (then the boxes stand on their own).
  if (event->type() == QEvent::Expose &&
      (static_cast<QWindow*>(watched)->isExposed() || !owner_ || !owner_->isVisible())) {
    watched->removeEventFilter(this);
    QTimer::singleShot(0, this, &ErrorReportBoxes::RevealWaiting);
  }
  return false;
}

bool ErrorReportBoxes::HeldBack(const Shown& shown) const {
  return shown.box || std::chrono::steady_clock::now() - shown.dismissed < holdOff_;
}
