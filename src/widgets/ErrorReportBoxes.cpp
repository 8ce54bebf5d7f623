#include "ErrorReportBoxes.h"

#include <QLoggingCategory>
#include <QMessageBox>
#include <QRegularExpression>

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
  qCInfo(ErrorReportLog).noquote() << "Shown:" << text;
  // Without an owner while the main window is hidden in the tray: the box must still be seen.
  QWidget* owner = owner_ && owner_->isVisible() ? owner_.data() : nullptr;
  auto* box = new QMessageBox(QMessageBox::Critical, caption, text, QMessageBox::Ok, owner);
  box->setObjectName(QStringLiteral("ErrorReportBox"));
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowModality(Qt::NonModal);
  connect(box, &QObject::destroyed, this,
          [this, kind] { shown_[kind].dismissed = std::chrono::steady_clock::now(); });
  shown_.insert(kind, Shown{box, {}});
  box->show();
}

bool ErrorReportBoxes::HeldBack(const Shown& shown) const {
  return shown.box || std::chrono::steady_clock::now() - shown.dismissed < holdOff_;
}
