/*
 * Checks the status-line texts: counters joined to the offline text, kilobyte amounts written with
 * the default QLocale's decimal separator and no group separators, the retry and failure messages,
 * and which tab-separated route tables HasDefaultRoute accepts.
 */
#include <gtest/gtest.h>

#include <QLocale>

#include "Connectivity.h"
#include "StatusTexts.h"

TEST(StatusTexts, CounterTextInTheUsersDecimalSeparator) {
  // Keeps the default locale so it can be restored before the locale-independent checks and for
  // later tests.
  const QLocale previous;
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
  // 345678 bytes divided by 1000 is 345.678, rounded to two places as 345.68.
  EXPECT_EQ(StatusTexts::Offline() + StatusTexts::Counter(12, 345678),
            QStringLiteral("Currently Offline, Updated 12 times - Total uploaded : 345.68 kb"));
  EXPECT_EQ(StatusTexts::Kilobytes(0), QStringLiteral("0.00"));
  EXPECT_EQ(StatusTexts::Kilobytes(4294967294u), QStringLiteral("4294967.29"));  // no separators
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_EQ(StatusTexts::Kilobytes(30000), QStringLiteral("30,00"));
  EXPECT_EQ(StatusTexts::Kilobytes(123456789), QStringLiteral("123456,79"));
  QLocale::setDefault(previous);
  EXPECT_EQ(StatusTexts::NoInternet(1), QStringLiteral("No internet connection avaible. Retry: 1 in 2secs."));
  EXPECT_EQ(StatusTexts::ConnectionFailed(QStringLiteral("ftp.example.org")),
            QStringLiteral("Connection to ftp.example.org has failed."));
}

TEST(Connectivity, ADefaultRouteMustBeUp) {
  const QString header = QStringLiteral("Iface\tDestination\tGateway\tFlags\tRefCnt\tUse\tMetric\tMask\n");
  EXPECT_TRUE(HasDefaultRoute(header + QStringLiteral("eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\n")));
  EXPECT_FALSE(HasDefaultRoute(header + QStringLiteral("eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\n")));
  // The destination is zero, but flags 0002 lack the up bit 0001, so this route does not count.
  EXPECT_FALSE(HasDefaultRoute(header + QStringLiteral("eth0\t00000000\t010200C0\t0002\t0\t0\t0\t00000000\n")));
  EXPECT_FALSE(HasDefaultRoute(header));
}
