#pragma once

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

inline const QString Offline = QStringLiteral("Currently Offline");
inline const QString OfflineAtStart = QStringLiteral("Currently Offline.");
inline const QString OfflineNoInternet =
    QStringLiteral("Currently Offline, No internet connection avaible.");
inline const QString OnlineSincePrefix = QStringLiteral("Online since ");

}  // namespace StatusTexts
