#pragma once

#include <QCoreApplication>
#include <QString>
#include <cstdint>

// The texts of the status line that carry numbers.
namespace StatusTexts {

// ", Updated <count> times - Total uploaded : <kilobytes> kb": kilobytes of 1000 bytes with two
// decimals in the user's decimal separator, without thousands separators.
QString Counter(std::int32_t uploadCount, std::uint32_t uploadedBytes);
// The kilobytes alone, as the counter text writes them.
QString Kilobytes(std::uint32_t uploadedBytes);
QString NoInternet(std::int32_t retries);
QString ConnectionFailed(const QString& host);

inline QString Offline() { return QCoreApplication::translate("StatusTexts", "Currently Offline"); }
inline QString OfflineAtStart() { return QCoreApplication::translate("StatusTexts", "Currently Offline."); }
inline QString OfflineNoInternet() {
  return QCoreApplication::translate("StatusTexts", "Currently Offline, No internet connection avaible.");
}
inline QString OnlineSincePrefix() { return QCoreApplication::translate("StatusTexts", "Online since "); }

}  // namespace StatusTexts
