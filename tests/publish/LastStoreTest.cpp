#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <memory>

#include "PublishFixture.h"
#include "TickOnline.h"

// What the window and the tray's tooltip say about the last store, against a real server: a
// failure stays in sight until the next store clears it; and why going online failed.
namespace {

class LastStoreTest : public PublishFixture {
protected:
  void Tick() {
    form.uploads->TimerRetryTimer();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !form.uploads->UploadRunning(); }, 20000));
  }

  QString LastStore() const { return form.LabelLastStore->text(); }
  QString Tray() const { return form.tray->icon->toolTip(); }
};

bool Matches(const QString& text, const char* pattern) {
  return QRegularExpression(QString::fromLatin1(pattern)).match(text).hasMatch();
}

}  // namespace

TEST_F(LastStoreTest, AFailingStoreIsShownUntilTheNextStoreSucceeds) {
  const QTemporaryDir folder;  // outlives the first server, for the one that comes back
  auto ftpd = std::make_unique<PyFtpd>(folder.path());
  const int port = ftpd->server.Port();
  Account(port, QStringLiteral("webcam"), QStringLiteral("s3cret"), QStringLiteral("/"));
  form.show();
  ASSERT_TRUE(TickOnline(form));
  snapshot.picture = QByteArray(1000, 'j');
  EXPECT_TRUE(LastStore().isEmpty());
  Tick();
  EXPECT_TRUE(Matches(LastStore(), "^Last picture stored \\d\\d:\\d\\d:\\d\\d$")) << LastStore().toStdString();
  EXPECT_TRUE(Tray().endsWith(u'\n' + LastStore())) << Tray().toStdString();
  const QString counted = Status();

  ftpd.reset();  // the server goes away while the program is online
  Tick();
  EXPECT_TRUE(Matches(LastStore(), "^Storing failed since \\d\\d:\\d\\d:\\d\\d: .+")) << LastStore().toStdString();
  EXPECT_EQ(Tray(), QStringLiteral("Lorvex\n") + LastStore());
  EXPECT_EQ(Status(), counted);  // the counts stay as they were
  // The line keeps the moment the trouble began.
  const QString firstFailure = LastStore();
  QTest::qWait(1100);
  Tick();
  EXPECT_EQ(LastStore().left(31), firstFailure.left(31));

  PyFtpd back(folder.path(), port);
  Tick();
  EXPECT_TRUE(Matches(LastStore(), "^Last picture stored \\d\\d:\\d\\d:\\d\\d$")) << LastStore().toStdString();
  EXPECT_EQ(Tray(), QStringLiteral("Lorvex\n") + LastStore());
  EXPECT_EQ(form.state.UploadCount, 2);
  ASSERT_TRUE(TickOnline(form, false));
}

// A refused login names the step the user can take; a refused connection names host and port.
TEST_F(LastStoreTest, FailedGoingOnlineSaysWhyInPlainWords) {
  PyFtpd ftpd;
  Account(ftpd.server.Port(), QStringLiteral("webcam"), QStringLiteral("wrong"), QStringLiteral("/"));
  ASSERT_TRUE(TickOnline(form));
  EXPECT_EQ(Status(), QStringLiteral("Connection to 127.0.0.1 has failed."));
  EXPECT_TRUE(form.LabelStatus->toolTip().startsWith(QStringLiteral("PASS refused: 530 ")))
      << form.LabelStatus->toolTip().toStdString();
  EXPECT_TRUE(form.LabelStatus->toolTip().endsWith(
      QStringLiteral(" - the server refused the user name or password: check them under FTP Account")))
      << form.LabelStatus->toolTip().toStdString();

  int closedPort = 0;
  {
    PyFtpd gone;
    closedPort = gone.server.Port();
  }
  Account(closedPort, QStringLiteral("webcam"), QStringLiteral("s3cret"), QStringLiteral("/"));
  ASSERT_TRUE(TickOnline(form));
  EXPECT_EQ(form.LabelStatus->toolTip(), QStringLiteral("Cannot connect to 127.0.0.1:%1: Connection refused")
                                             .arg(closedPort));
}

