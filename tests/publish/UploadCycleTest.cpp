#include "PublishFixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTcpSocket>

#include "HomeNetwork.h"
#include "TestCertificates.h"

namespace {

class UploadCycleTest : public PublishFixture {
protected:
  // What each period renders into UploadFile from now on.
  void PutSnapshot(int size) { snapshot.picture = QByteArray(size, 'j'); }

  // One tick, then the result back on this thread.
  void Tick() {
    form.uploads->TimerRetryTimer();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !form.uploads->UploadRunning(); }, 10000));
  }
};

}  // namespace

TEST_F(UploadCycleTest, UploadsAreCountedInTheStatusLine) {
  PyFtpd ftpd;
  Account(ftpd.server.Port(), QStringLiteral("webcam"), QStringLiteral("s3cret"), QStringLiteral("/"));
  ASSERT_TRUE(TickOnline(form));
  PutSnapshot(10000);
  for (int upload = 1; upload <= 3; ++upload) {
    Tick();
    EXPECT_EQ(form.state.UploadCount, upload);
    EXPECT_TRUE(form.TimerRetry->isActive());  // re-armed with the full period
  }
  EXPECT_EQ(Status(), form.state.OnlineSinceText +
                          QStringLiteral(", Updated 3 times - Total uploaded : 30.00 kb"));
  EXPECT_EQ(ReadAll(ftpd.File(QStringLiteral("webcam.jpg"))), QByteArray(10000, 'j'));

  form.CheckBoxOnline->setChecked(false);
  EXPECT_EQ(Status(), QStringLiteral("Currently Offline, Updated 3 times - Total uploaded : 30.00 kb"));
  EXPECT_EQ(form.state.UploadCount, 0);
}

TEST_F(UploadCycleTest, PublishesToVsftpdAsAGuest) {
  Vsftpd vsftpd;
  Account(vsftpd.server.Port(), QString(), QString(), QStringLiteral("/upload"));
  ASSERT_TRUE(TickOnline(form));
  ASSERT_TRUE(Status().startsWith(QStringLiteral("Online since ")));
  PutSnapshot(2500);
  Tick();
  Tick();
  EXPECT_EQ(Status(), form.state.OnlineSinceText +
                          QStringLiteral(", Updated 2 times - Total uploaded : 5.00 kb"));
  EXPECT_EQ(ReadAll(vsftpd.UploadedFile(QStringLiteral("webcam.jpg"))), QByteArray(2500, 'j'));
  form.CheckBoxOnline->setChecked(false);
}

TEST_F(UploadCycleTest, AFailedStoreCountsNothingAndTheCycleGoesOn) {
  PyFtpd ftpd;
  ASSERT_TRUE(QDir(ftpd.root.path()).mkdir(QStringLiteral("cam")));
  Account(ftpd.server.Port(), QStringLiteral("webcam"), QStringLiteral("s3cret"), QStringLiteral("/cam"));
  ASSERT_TRUE(TickOnline(form));
  const QString online = Status();
  PutSnapshot(300);
  ASSERT_TRUE(QDir(ftpd.File(QStringLiteral("cam"))).removeRecursively());  // the store is refused
  Tick();
  EXPECT_EQ(form.state.UploadCount, 0);
  EXPECT_EQ(Status(), online);
  // The reason is in the status line's tooltip, until a store works again.
  EXPECT_TRUE(form.LabelStatus->toolTip().startsWith(QStringLiteral("STOR refused: 550 ")))
      << form.LabelStatus->toolTip().toStdString();
  EXPECT_TRUE(form.TimerRetry->isActive());
  ASSERT_TRUE(QDir(ftpd.root.path()).mkdir(QStringLiteral("cam")));
  Tick();
  EXPECT_EQ(form.state.UploadCount, 1);
  EXPECT_EQ(form.LabelStatus->toolTip(), QString());
  form.CheckBoxOnline->setChecked(false);
}

// A period whose render has no picture (the camera lost) stores nothing, not even the picture of
// an earlier period that still lies in UploadFile; the next period tries again.
TEST_F(UploadCycleTest, APeriodWithoutAPictureStoresNothing) {
  PyFtpd ftpd;
  Account(ftpd.server.Port(), QStringLiteral("webcam"), QStringLiteral("s3cret"), QStringLiteral("/"));
  ASSERT_TRUE(TickOnline(form));
  PutSnapshot(1000);
  Tick();
  ASSERT_EQ(form.state.UploadCount, 1);
  ASSERT_TRUE(ftpd.server.WaitForOutput(QStringLiteral("completed=1"), 5000));
  const QString afterFirst = Status();
  const auto stores = [&ftpd] { return ftpd.server.Output().count(QStringLiteral(" STOR ")); };
  ASSERT_EQ(stores(), 1);

  snapshot.picture.clear();
  const int rendersBefore = snapshot.renders;
  for (int period = 0; period < 2; ++period) {
    Tick();
    EXPECT_FALSE(form.uploads->UploadRunning());
    EXPECT_TRUE(form.TimerRetry->isActive());  // re-armed as after a store
  }
  EXPECT_EQ(snapshot.renders, rendersBefore + 2);  // each period tried
  EXPECT_EQ(form.state.UploadCount, 1);
  EXPECT_EQ(form.state.UploadedBytes, 1000u);
  EXPECT_EQ(Status(), afterFirst);
  QTest::qWait(300);  // a store, had one started, would be in the server's log by now
  EXPECT_EQ(stores(), 1) << ftpd.server.Output().toStdString();

  PutSnapshot(2000);
  Tick();
  EXPECT_EQ(form.state.UploadCount, 2);
  ASSERT_TRUE(QTest::qWaitFor([&] { return stores() == 2; }, 5000));
  EXPECT_EQ(ReadAll(ftpd.File(QStringLiteral("webcam.jpg"))), QByteArray(2000, 'j'));
  form.CheckBoxOnline->setChecked(false);
}

TEST_F(UploadCycleTest, WithoutInternetATickDoesNothing) {
  PyFtpd ftpd;
  Account(ftpd.server.Port(), QStringLiteral("webcam"), QStringLiteral("s3cret"), QStringLiteral("/"));
  ASSERT_TRUE(TickOnline(form));
  PutSnapshot(100);
  connected = false;
  form.uploads->TimerRetryTimer();
  EXPECT_FALSE(form.uploads->UploadRunning());
  EXPECT_TRUE(form.TimerRetry->isActive());
  connected = true;
  Tick();
  EXPECT_EQ(form.state.UploadCount, 1);
  form.CheckBoxOnline->setChecked(false);
}

TEST_F(UploadCycleTest, GoingOfflineDuringAnUploadAbandonsIt) {
  ScriptedFtp server(QStringLiteral("stall"));
  Account(server.server.Port(), QStringLiteral("u"), QStringLiteral("p"), QStringLiteral("/"));
  ASSERT_TRUE(TickOnline(form));
  PutSnapshot(5000);
  form.uploads->TimerRetryTimer();
  ASSERT_TRUE(server.server.WaitForOutput(QRegularExpression(QStringLiteral("STOR \\.webcam\\.jpg\\.[0-9a-f]{8}\\.part 5000")), 10000));
  EXPECT_TRUE(form.uploads->UploadRunning());  // waiting for the final reply

  form.CheckBoxOnline->setChecked(false);
  EXPECT_FALSE(form.uploads->UploadRunning());
  EXPECT_EQ(Status(), QStringLiteral("Currently Offline, Updated 0 times - Total uploaded : 0.00 kb"));
  QTest::qWait(200);  // the abandoned result, had it been posted, would be dropped
  EXPECT_EQ(form.state.UploadCount, 0);
  EXPECT_FALSE(form.TimerRetry->isActive());
}

TEST_F(UploadCycleTest, ALostControlConnectionIsReopenedInTheChosenDirectory) {
  ScriptedFtp server(QStringLiteral("drop"));
  Account(server.server.Port(), QStringLiteral("u"), QStringLiteral("p"), QStringLiteral("/cam"));
  ASSERT_TRUE(TickOnline(form));
  EXPECT_TRUE(Status().startsWith(QStringLiteral("Online since ")));
  PutSnapshot(700);
  ASSERT_TRUE(QTest::qWaitFor([this] { return !form.FTP->Connected(); }, 5000));
  Tick();
  EXPECT_EQ(form.state.UploadCount, 1);
  const QString output = server.server.Output();
  // The picture goes to the path again, not to the login directory.
  EXPECT_EQ(output.count(QStringLiteral("CWD /cam")), 2);
  EXPECT_LT(output.lastIndexOf(QStringLiteral("CWD /cam")),
            output.indexOf(QStringLiteral("STOR webcam.jpg 700")));
  form.CheckBoxOnline->setChecked(false);
}

// An FTPS server (pyftpdlib over TLS) that cuts the data connection in the middle of the picture:
// the program lives on (with SIGPIPE at its default it would end here), the store counts nothing
// and says why, and the next period stores the whole picture, leaving nothing else on the server.
TEST_F(UploadCycleTest, AnFtpsUploadCutMidSendCountsNothingAndTheNextPeriodStores) {
  const TestCertificates& certificates = Certificates();
  qputenv("LORVEX_FTP_LOG", "1");
  qputenv("LORVEX_FTP_CUT_UPLOAD", "262144");
  PyFtpd ftpd(PyFtpd::Options{QStringLiteral("127.0.0.1"), certificates.serverCertificate,
                              certificates.serverKey});
  qunsetenv("LORVEX_FTP_CUT_UPLOAD");
  qunsetenv("LORVEX_FTP_LOG");
  Account(ftpd.server.Port(), QStringLiteral("webcam"), QStringLiteral("s3cret"), QStringLiteral("/"));
  ASSERT_TRUE(TickOnline(form));
  const QString online = Status();
  ASSERT_TRUE(online.startsWith(QStringLiteral("Online since "))) << online.toStdString();
  ASSERT_TRUE(ftpd.server.Output().contains(QStringLiteral("AUTH TLS")));

  PutSnapshot(16 << 20);  // more than the connection's buffers take before the cut
  Tick();
  ASSERT_TRUE(ftpd.server.WaitForOutput(QStringLiteral("CUT"), 5000)) << ftpd.server.Output().toStdString();
  EXPECT_EQ(form.state.UploadCount, 0);
  EXPECT_EQ(Status(), online);
  // The system's reason for the failed send, not an unknown error.
  const QString reason = form.LabelStatus->toolTip();
  EXPECT_TRUE(reason == QStringLiteral("TLS failed to send: Connection reset by peer") ||
              reason == QStringLiteral("TLS failed to send: Broken pipe"))
      << reason.toStdString();
  EXPECT_FALSE(QFile::exists(ftpd.File(QStringLiteral("webcam.jpg"))));

  snapshot.picture = QByteArray(300000, 'k');
  Tick();
  EXPECT_EQ(form.state.UploadCount, 1);
  EXPECT_EQ(ReadAll(ftpd.File(QStringLiteral("webcam.jpg"))), snapshot.picture);
  EXPECT_EQ(QDir(ftpd.served).entryList(QDir::Files | QDir::Hidden),
            QStringList{QStringLiteral("webcam.jpg")});
  EXPECT_EQ(form.LabelStatus->toolTip(), QString());
  form.CheckBoxOnline->setChecked(false);
}

// Behind a desktop firewall, against vsftpd, through the window: the first picture is on the
// server within seconds of going online, then one every period, with no active attempt each
// time, and nothing but the picture stays on the server.
TEST_F(UploadCycleTest, BehindAFirewallTheFirstPictureComesWithinSecondsThenOneEveryPeriod) {
  HomeNetwork network;
  if (!network.Made())
    GTEST_SKIP() << "cannot make network namespaces (ip netns and nft need root): the firewall is not tried";
  QTemporaryDir served;
  ServerProcess server(QStringLiteral("ip"),
                       network.OnServerSide(QStringList{QStringLiteral("/bin/bash")} +
                                            Vsftpd::Arguments(served.path(), QString::fromLatin1(HomeNetwork::ServerAddress))),
                       QString());
  const QString stored = served.path() + QStringLiteral("/root/upload/webcam.jpg");
  Account(server.Port(), QString(), QString(), QStringLiteral("/upload"));
  form.EditFTPHost->setText(QString::fromLatin1(HomeNetwork::ServerAddress));
  form.UpDownRetry->SetPosition(2);
  PutSnapshot(20000);
  qint64 first = 0;
  qint64 threeMore = 0;
  network.RunHereOnProgramSide([&] {
    // vsftpd may take a moment to listen.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          QTcpSocket probe;
          probe.connectToHost(QString::fromLatin1(HomeNetwork::ServerAddress), static_cast<quint16>(server.Port()));
          return probe.waitForConnected(500);
        },
        10000));
    QElapsedTimer elapsed;
    elapsed.start();
    ASSERT_TRUE(TickOnline(form));
    ASSERT_TRUE(Status().startsWith(QStringLiteral("Online since "))) << Status().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.state.UploadCount >= 1; }, 20000));
    first = elapsed.elapsed();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.state.UploadCount >= 4; }, 20000));
    threeMore = elapsed.elapsed() - first;
    form.CheckBoxOnline->setChecked(false);
  });
  EXPECT_LT(first, 10000);
  EXPECT_GE(threeMore, 3 * 2000);
  EXPECT_LT(threeMore, 3 * 3500);
  EXPECT_EQ(ReadAll(stored), QByteArray(20000, 'j'));
  EXPECT_EQ(QFileInfo(stored).dir().entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("webcam.jpg")});
}

TEST(FileSizeOf, SizesFilesAndDirectoriesOrMinusOne) {
  QTemporaryDir dir;
  const QString file = MakeLocalFile(dir, QStringLiteral("a.jpg"), 1234);
  EXPECT_EQ(FileSizeOf(file), 1234);
  EXPECT_EQ(FileSizeOf(dir.path() + QStringLiteral("/absent.jpg")), -1);
  EXPECT_GE(FileSizeOf(dir.path()), 0);
}

TEST(UploadCycleShutdown, ClosingDuringAnUploadEndsTheWorkerAtOnce) {
  ScriptedFtp server(QStringLiteral("stall"));
  bool connected = true;
  FormEnvironment environment;
  ErrorCollector errors;
  QElapsedTimer closing;
  {
    SwitchableConnectivity connectivity(connected);
    TMainForm form(environment.SettingsFile(), std::make_unique<SwitchableConnectivity>(connected));
    form.EditFTPHost->setText(QStringLiteral("127.0.0.1"));
    form.UpDownPort->SetPosition(server.server.Port());
    form.EditFTPUser->setText(QStringLiteral("u"));
    SnapshotStandIn snapshot(form, connectivity);
    snapshot.picture = "jpeg";
    ASSERT_TRUE(TickOnline(form));
    form.uploads->TimerRetryTimer();
    ASSERT_TRUE(server.server.WaitForOutput(QRegularExpression(QStringLiteral("STOR \\.webcam\\.jpg\\.[0-9a-f]{8}\\.part 4")), 10000));
    ASSERT_TRUE(form.uploads->UploadRunning());
    closing.start();
  }
  // Not the 30 s reply limit: at most the short goodbye, which removes our unfinished file.
  EXPECT_LT(closing.elapsed(), 4000);
}
