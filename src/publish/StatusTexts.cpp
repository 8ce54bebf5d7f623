/*
 * Builds the translated status-line texts that carry numbers, formatted in the user's locale.
 */
#include "StatusTexts.h"

#include <QLocale>

namespace StatusTexts {

QString Kilobytes(std::uint32_t uploadedBytes) {
  QLocale locale = QLocale();
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  // Bytes times 0.001 with two decimals and no grouping: 1536 gives "1.54" (or "1,54"), and
  // 1234567 gives "1234.57".
  return locale.toString(uploadedBytes * 0.001, 'f', 2);
}

QString Counter(std::int32_t uploadCount, std::uint32_t uploadedBytes) {
  return QCoreApplication::translate("StatusTexts", ", Updated %1 times - Total uploaded : %2 kb")
      .arg(uploadCount)
      .arg(Kilobytes(uploadedBytes));
}

QString NoInternet(std::int32_t retries) {
  return QCoreApplication::translate("StatusTexts", "No internet connection avaible. Retry: %1 in 2secs.").arg(retries);
}

QString ConnectionFailed(const QString& host) {
  return QCoreApplication::translate("StatusTexts", "Connection to %1 has failed.").arg(host);
}

}  // namespace StatusTexts
