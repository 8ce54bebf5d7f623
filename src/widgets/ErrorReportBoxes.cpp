#include "ErrorReportBoxes.h"

#include <QLoggingCategory>
#include <QMessageBox>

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

void ErrorReportBoxes::Present(const QString& caption, const QString& text) {
  shown_.removeIf([this](const auto& entry) { return !HeldBack(entry.value()); });
  if (shown_.contains(text)) {
    qCWarning(ErrorReportLog).noquote() << "Not shown again:" << text;
    // Its box may lie behind a window by now: the repeat brings it to the front.
    if (QMessageBox* open = shown_[text].box) {
      open->raise();
      open->activateWindow();
    }
    return;
  }
  qCInfo(ErrorReportLog).noquote() << "Shown:" << text;
  // Without an owner while the main window is hidden in the tray: the box must still be seen.
  QWidget* owner = owner_ && owner_->isVisible() ? owner_.data() : nullptr;
  auto* box = new QMessageBox(QMessageBox::Critical, caption, text, QMessageBox::Ok, owner);
  box->setObjectName(QStringLiteral("ErrorReportBox"));
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowModality(Qt::NonModal);
  connect(box, &QObject::destroyed, this,
          [this, text] { shown_[text].dismissed = std::chrono::steady_clock::now(); });
  shown_.insert(text, Shown{box, {}});
  box->show();
}

bool ErrorReportBoxes::HeldBack(const Shown& shown) const {
  return shown.box || std::chrono::steady_clock::now() - shown.dismissed < holdOff_;
}
