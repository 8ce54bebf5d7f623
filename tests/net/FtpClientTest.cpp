#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTest>
#include <atomic>
#include <thread>

#include "FtpClient.h"
#include "FtpServers.h"
#include "HomeNetwork.h"
#include "NetError.h"
#include "SilentResolver.h"
#include "TestCertificates.h"
#include "UntrustedCertificate.h"

namespace {

using namespace std::chrono_literals;

std::string Local(const QString& path) {
  return QFile::encodeName(path).toStdString();
}

// A temporary name of a session between the pattern's two halves: ".webcam.jpg" + ".1f2e3d4c.part".
QRegularExpression Temporary(const QString& before, const QString& after) {
  return QRegularExpression(before + QStringLiteral("\\.[0-9a-f]{8}\\.part") + after);
}

// Logs in to a server started in a namespace of the test's own, which may take a moment to listen.
void ConnectOnceListening(FtpClient& ftp) {
  const auto start = std::chrono::steady_clock::now() + 5s;
  while (!ftp.Connected()) {
    try {
      ftp.ConnectAndLogin();
    } catch (const NetError&) {
      if (std::chrono::steady_clock::now() > start)
        throw;
      std::this_thread::sleep_for(100ms);
    }
  }
}

}  // namespace

TEST(FtpClient, LogsInChangesDirectoryAndStoresReplacingTheFile) {
  PyFtpd ftpd;
  ASSERT_TRUE(QDir(ftpd.root.path()).mkdir(QStringLiteral("cam")));
  QTemporaryDir local;
  FtpClient ftp;
  ftp.SetServer("127.0.0.1", ftpd.server.Port(), "webcam", "s3cret");
  ftp.ConnectAndLogin();
  EXPECT_TRUE(ftp.Connected());
  ftp.ChangeDir("/cam");

  const QString big = MakeLocalFile(local, QStringLiteral("big.jpg"), 300000, 'a');
  ftp.Store(Local(big), "webcam.jpg");
  EXPECT_EQ(ReadAll(ftpd.File(QStringLiteral("cam/webcam.jpg"))), ReadAll(big));
  const QString small = MakeLocalFile(local, QStringLiteral("small.jpg"), 1000, 'b');
  ftp.Store(Local(small), "webcam.jpg");  // replaced, never appended
  EXPECT_EQ(ReadAll(ftpd.File(QStringLiteral("cam/webcam.jpg"))), ReadAll(small));

  ftp.Disconnect();
  EXPECT_FALSE(ftp.Connected());
}

TEST(FtpClient, GuestLogin) {
  PyFtpd ftpd;
  QTemporaryDir local;
  FtpClient ftp;
  ftp.SetServer("127.0.0.1", ftpd.server.Port(), "anonymous", "guestuser");
  ftp.ConnectAndLogin();
  ftp.ChangeDir("/");
  ftp.Store(Local(MakeLocalFile(local, QStringLiteral("a.jpg"), 10)), "guest.jpg");
  EXPECT_EQ(ReadAll(ftpd.File(QStringLiteral("guest.jpg"))).size(), 10);
}

TEST(FtpClient, RefusalsAreErrors) {
  PyFtpd ftpd;
  FtpClient ftp;
  ftp.SetServer("127.0.0.1", ftpd.server.Port(), "webcam", "wrong");
  EXPECT_THROW(ftp.ConnectAndLogin(), NetError);
  EXPECT_FALSE(ftp.Connected());

  ftp.SetServer("127.0.0.1", ftpd.server.Port(), "webcam", "s3cret");
  ftp.ConnectAndLogin();
  EXPECT_THROW(ftp.ChangeDir("/no/such/path"), NetError);
  QTemporaryDir local;
  EXPECT_THROW(ftp.Store(Local(local.path() + QStringLiteral("/missing.jpg")), "webcam.jpg"), NetError);
  EXPECT_FALSE(QFile::exists(ftpd.File(QStringLiteral("webcam.jpg"))));  // nothing was started

  for (const int port : {0, 1}) {
    ftp.SetServer("127.0.0.1", port, "webcam", "s3cret");
    EXPECT_THROW(ftp.ConnectAndLogin(), NetError) << port;
  }
  ftp.SetServer("no-such-host.invalid", 21, "webcam", "s3cret");
  EXPECT_THROW(ftp.ConnectAndLogin(), NetError);
}

TEST(FtpClient, LineBreaksThatWouldInjectCommandsAreRefused) {
  PyFtpd ftpd;
  QTemporaryDir local;
  FtpClient ftp;
  EXPECT_THROW(ftp.SetServer("127.0.0.1\r\nDELE x", 21, "u", "p"), NetError);
  EXPECT_THROW(ftp.SetServer("127.0.0.1", 21, "u\nDELE x", "p"), NetError);
  EXPECT_THROW(ftp.SetServer("127.0.0.1", 21, "u", "p\r"), NetError);
  ftp.SetServer("127.0.0.1", ftpd.server.Port(), "webcam", "s3cret");
  ftp.ConnectAndLogin();
  EXPECT_THROW(ftp.ChangeDir("/\r\nMKD injected"), NetError);
  const std::string file = Local(MakeLocalFile(local, QStringLiteral("a.jpg"), 10));
  EXPECT_THROW(ftp.Store(file, "a.jpg\r\nMKD injected"), NetError);
  ftp.Store(file, "after.jpg");  // the connection is as it was
  EXPECT_TRUE(QFile::exists(ftpd.File(QStringLiteral("after.jpg"))));
  EXPECT_FALSE(QFile::exists(ftpd.File(QStringLiteral("injected"))));
}

TEST(FtpClient, StoresOnVsftpdInActiveMode) {
  Vsftpd vsftpd;
  QTemporaryDir local;
  FtpClient ftp;
  ftp.SetServer("127.0.0.1", vsftpd.server.Port(), "anonymous", "guestuser");
  ftp.ConnectAndLogin();
  ftp.ChangeDir("/upload");
  const QString file = MakeLocalFile(local, QStringLiteral("a.jpg"), 50000);
  ftp.Store(Local(file), "webcam.jpg");
  ftp.Store(Local(file), "webcam.jpg");
  EXPECT_EQ(ReadAll(vsftpd.UploadedFile(QStringLiteral("webcam.jpg"))), ReadAll(file));
}

TEST(FtpClient, ScriptedFaults) {
  QTemporaryDir local;
  const std::string file = Local(MakeLocalFile(local, QStringLiteral("a.jpg"), 1234));
  {
    ScriptedFtp server(QStringLiteral("syst502"));
    FtpClient ftp;
    ftp.SetServer("127.0.0.1", server.server.Port(), "u", "p");
    EXPECT_THROW(ftp.ConnectAndLogin(), NetError);
    EXPECT_FALSE(ftp.Connected());
  }
  {
    ScriptedFtp server(QStringLiteral("426"));
    FtpClient ftp;
    ftp.SetServer("127.0.0.1", server.server.Port(), "u", "p");
    ftp.ConnectAndLogin();
    EXPECT_NO_THROW(ftp.Store(file, "webcam.jpg"));  // 426 then 226 still counts as stored
    EXPECT_TRUE(server.server.WaitForOutput(QStringLiteral("STOR webcam.jpg 1234"), 5000));
  }
  {
    ScriptedFtp server(QStringLiteral("drop"));
    FtpClient ftp;
    ftp.SetServer("127.0.0.1", server.server.Port(), "u", "p");
    ftp.ConnectAndLogin();
    ftp.ChangeDir("/cam");
    QElapsedTimer waited;
    waited.start();
    while (ftp.Connected() && waited.elapsed() < 5000)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(ftp.Connected());  // the server's close is noticed and released
  }
}

// A hostile server cannot grow the program or hold it: a reply is bounded in size and in time,
// however its bytes arrive, and a store in time scaled by the file's size.
TEST(FtpClient, RepliesAndTransfersAreBoundedInSizeAndTime) {
  QElapsedTimer elapsed;
  {
    ScriptedFtp server(QStringLiteral("endless"));
    FtpClient ftp;
    ftp.SetServer("127.0.0.1", server.server.Port(), "u", "p");
    elapsed.start();
    EXPECT_THROW(ftp.ConnectAndLogin(), NetError);  // the size cap, long before the time limit
    EXPECT_LT(elapsed.elapsed(), 5000);
  }
  // A line that never ends, and a reply whose lines each come in time but never end it.
  for (const char* mode : {"drip", "slowlines"}) {
    ScriptedFtp server(QString::fromLatin1(mode));
    FtpClient ftp(std::chrono::milliseconds(1500));
    ftp.SetServer("127.0.0.1", server.server.Port(), "u", "p");
    elapsed.start();
    EXPECT_THROW(ftp.ConnectAndLogin(), NetError) << mode;
    EXPECT_GE(elapsed.elapsed(), 1400) << mode;
    EXPECT_LT(elapsed.elapsed(), 5000) << mode;
  }
  QTemporaryDir local;
  ScriptedFtp server(QStringLiteral("dripdata"));
  {
    // 200 KB at about 80 KB/s: longer than the reply limit, well within the scaled deadline.
    FtpClient ftp(std::chrono::milliseconds(1000), 65536);
    ftp.SetServer("127.0.0.1", server.server.Port(), "u", "p");
    ftp.ConnectAndLogin();
    EXPECT_NO_THROW(ftp.Store(Local(MakeLocalFile(local, QStringLiteral("a.jpg"), 200000)), "a.jpg"));
    EXPECT_TRUE(server.server.WaitForOutput(QStringLiteral("STOR a.jpg 200000"), 5000));
  }
  {
    // 12 MB at the same pace would take minutes; the store ends at 1 + 12 s.
    FtpClient ftp(std::chrono::milliseconds(1000), 1 << 20);
    ftp.SetServer("127.0.0.1", server.server.Port(), "u", "p");
    ftp.ConnectAndLogin();
    elapsed.start();
    EXPECT_THROW(ftp.Store(Local(MakeLocalFile(local, QStringLiteral("b.jpg"), 12 << 20)), "b.jpg"),
                 NetError);
    EXPECT_GE(elapsed.elapsed(), 10000);
    EXPECT_LT(elapsed.elapsed(), 25000);
  }
}

// A reply of several lines is read whole, however its bytes arrive: the lines between "220-" and
// "220 " are free, another code among them ends nothing, and a refusal shows every line.
TEST(FtpClient, MultiLineRepliesAreReadWholeAndShownWholeInRefusals) {
  QTemporaryDir local;
  ScriptedFtp server(QStringLiteral("multiline"));
  FtpClient ftp;
  ftp.SetServer("127.0.0.1", server.server.Port(), "u", "p");
  ftp.ConnectAndLogin();  // a greeting read in part would leave its rest as the answer to USER
  try {
    ftp.ChangeDir("/missing");
    ADD_FAILURE() << "a refused CWD passed";
  } catch (const NetError& error) {
    EXPECT_STREQ(error.what(), "CWD refused: 550-No such folder:\n /missing\n550 Nothing changed");
  }
  ftp.ChangeDir("/cam");
  ftp.Store(Local(MakeLocalFile(local, QStringLiteral("a.jpg"), 1234)), "webcam.jpg");
  EXPECT_TRUE(server.server.WaitForOutput(QStringLiteral("STOR webcam.jpg 1234"), 5000));
  EXPECT_TRUE(server.server.Output().contains(QStringLiteral("CWD /cam")));
}

TEST(FtpClient, OnlyTheServerGetsTheFile) {
  QTemporaryDir local;
  ScriptedFtp server(QStringLiteral("thief"));
  FtpClient ftp;
  ftp.SetServer("127.0.0.1", server.server.Port(), "u", "p");
  ftp.ConnectAndLogin();
  ftp.Store(Local(MakeLocalFile(local, QStringLiteral("a.jpg"), 1234)), "webcam.jpg");
  EXPECT_TRUE(server.server.WaitForOutput(QStringLiteral("STOR webcam.jpg 1234"), 5000));
  EXPECT_TRUE(server.server.Output().contains(QStringLiteral("THIEF 0")));
}

// A server that never answers: the wait ends at its time limit.
TEST(FtpClient, AReplyThatNeverComesTimesOut) {
  ScriptedFtp server(QStringLiteral("silent"));
  FtpClient ftp(std::chrono::milliseconds(1500));
  ftp.SetServer("127.0.0.1", server.server.Port(), "u", "p");
  QElapsedTimer elapsed;
  elapsed.start();
  EXPECT_THROW(ftp.ConnectAndLogin(), NetError);
  EXPECT_GE(elapsed.elapsed(), 1400);
  EXPECT_LT(elapsed.elapsed(), 10000);
}

TEST(FtpClient, AbortFromAnotherThreadEndsAWaitAtOnce) {
  ScriptedFtp server(QStringLiteral("silent"));
  FtpClient ftp;
  ftp.SetServer("127.0.0.1", server.server.Port(), "u", "p");
  std::thread aborter([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ftp.Abort();
  });
  QElapsedTimer elapsed;
  elapsed.start();
  EXPECT_THROW(ftp.ConnectAndLogin(), NetError);
  EXPECT_LT(elapsed.elapsed(), 5000);
  aborter.join();
}

// A server on IPv6 loopback only: the client connects to it and names its own data port with
// EPRT, which PORT cannot do for an IPv6 address.
TEST(FtpClient, StoresOverIpv6) {
  QTemporaryDir local;
  const QString file = MakeLocalFile(local, QStringLiteral("a.jpg"), 40000);
  {
    PyFtpd ftpd(PyFtpd::Options{QStringLiteral("::1"), {}, {}});
    FtpClient ftp;
    ftp.SetServer("::1", ftpd.server.Port(), "webcam", "s3cret");
    ftp.ConnectAndLogin();
    ftp.Store(Local(file), "webcam.jpg");
    EXPECT_EQ(ReadAll(ftpd.File(QStringLiteral("webcam.jpg"))), ReadAll(file));
  }
  Vsftpd vsftpd(QStringLiteral("::1"));
  FtpClient ftp;
  ftp.SetServer("::1", vsftpd.server.Port(), "anonymous", "guest");
  ftp.ConnectAndLogin();
  ftp.ChangeDir("/upload");
  ftp.Store(Local(file), "webcam.jpg");
  EXPECT_EQ(ReadAll(vsftpd.UploadedFile(QStringLiteral("webcam.jpg"))), ReadAll(file));
}

// Explicit TLS where the server offers it, on the control connection and on every data
// connection, active and passive: vsftpd demands it for the login and the data and refuses data
// connections that do not resume the control connection's session; pyftpdlib offers it. Each
// picture lands whole under its name, and the temporary name is gone.
TEST(FtpClient, SpeaksTlsWhereOfferedOnControlAndData) {
  const TestCertificates& certificates = Certificates();
  QTemporaryDir local;
  const QString first = MakeLocalFile(local, QStringLiteral("a.jpg"), 70000, 'a');
  const QString second = MakeLocalFile(local, QStringLiteral("b.jpg"), 3000, 'b');
  for (const bool passive : {false, true}) {
    Vsftpd vsftpd(QStringLiteral("127.0.0.1"), certificates.serverCertificate, certificates.serverKey);
    PyFtpd ftpd(PyFtpd::Options{QStringLiteral("127.0.0.1"), certificates.serverCertificate,
                                certificates.serverKey});
    struct Peer {
      const char* name;
      int port;
      std::string user;
      std::string folder;
      QString stored;
    };
    const Peer peers[] = {
        {"vsftpd", vsftpd.server.Port(), "anonymous", "/upload", vsftpd.UploadedFile(QStringLiteral("webcam.jpg"))},
        {"pyftpdlib", ftpd.server.Port(), "webcam", "/", ftpd.File(QStringLiteral("webcam.jpg"))},
    };
    for (const Peer& peer : peers) {
      FtpClient ftp;
      ftp.SetServer("127.0.0.1", peer.port, peer.user, "s3cret");
      ftp.SetPassive(passive);
      ftp.ConnectAndLogin();
      EXPECT_TRUE(ftp.Encrypted()) << peer.name;
      ftp.ChangeDir(peer.folder);
      for (const QString& file : {first, second}) {
        ftp.Store(Local(file), "webcam.jpg");
        EXPECT_EQ(ReadAll(peer.stored), ReadAll(file)) << peer.name << " passive " << passive;
      }
      EXPECT_EQ(ftp.Passive(), passive) << peer.name;
      EXPECT_EQ(ftp.StoreNaming(), FtpClient::Naming::HiddenTemporary) << peer.name;
      EXPECT_EQ(QFileInfo(peer.stored).dir().entryList(QDir::Files | QDir::Hidden),
                QStringList{QStringLiteral("webcam.jpg")})
          << peer.name;
    }
  }
}

// "TLS required" against a server without TLS fails before the password is sent; "No TLS"
// speaks in clear to a server that offers TLS and does not demand it.
TEST(FtpClient, TlsRequiredOrRefusedAsChosen) {
  PyFtpd plain;
  FtpClient ftp;
  ftp.SetServer("127.0.0.1", plain.server.Port(), "webcam", "s3cret");
  ftp.SetSecurity(FtpClient::Tls::Required, "");
  try {
    ftp.ConnectAndLogin();
    ADD_FAILURE() << "logged in without TLS";
  } catch (const NetError& error) {
    EXPECT_STREQ(error.what(), "the server offers no TLS, and TLS is required");
  }
  EXPECT_FALSE(ftp.Connected());

  const TestCertificates& certificates = Certificates();
  PyFtpd offering(PyFtpd::Options{QStringLiteral("127.0.0.1"), certificates.serverCertificate,
                                  certificates.serverKey});
  ftp.SetServer("127.0.0.1", offering.server.Port(), "webcam", "s3cret");
  ftp.SetSecurity(FtpClient::Tls::Off, "");
  ftp.ConnectAndLogin();
  EXPECT_FALSE(ftp.Encrypted());
}

// A self-signed certificate is refused with what the user needs to decide; once trusted it
// connects, a data connection included, and another certificate on the same host is refused
// again, saying which one was trusted before.
TEST(FtpClient, ASelfSignedCertificateConnectsOnceTrusted) {
  const TestCertificates& certificates = Certificates();
  QTemporaryDir local;
  const QString file = MakeLocalFile(local, QStringLiteral("a.jpg"), 5000);
  Vsftpd selfSigned(QStringLiteral("127.0.0.1"), certificates.rogueCertificate, certificates.rogueKey);
  FtpClient ftp;
  ftp.SetServer("127.0.0.1", selfSigned.server.Port(), "anonymous", "guest");
  std::string fingerprint;
  try {
    ftp.ConnectAndLogin();
    ADD_FAILURE() << "an untrusted certificate was taken";
  } catch (const UntrustedCertificate& refused) {
    EXPECT_FALSE(refused.Changed());
    fingerprint = refused.Sha256();
  }
  EXPECT_FALSE(ftp.Connected());
  ftp.SetSecurity(FtpClient::Tls::WhenOffered, fingerprint);
  ftp.ConnectAndLogin();
  ftp.ChangeDir("/upload");
  ftp.Store(Local(file), "webcam.jpg");
  EXPECT_EQ(ReadAll(selfSigned.UploadedFile(QStringLiteral("webcam.jpg"))), ReadAll(file));
  ftp.Disconnect();

  Vsftpd changed(QStringLiteral("127.0.0.1"), certificates.serverCertificate, certificates.serverKey);
  ftp.SetServer("127.0.0.1", changed.server.Port(), "anonymous", "guest");
  try {
    ftp.ConnectAndLogin();
    ADD_FAILURE() << "a certificate other than the trusted one was taken";
  } catch (const UntrustedCertificate& refused) {
    EXPECT_TRUE(refused.Changed());
    EXPECT_EQ(refused.PreviousFingerprint(), fingerprint);
    EXPECT_NE(refused.Sha256(), fingerprint);
  }
}

// Behind a firewall that drops every incoming connection, the server cannot make the active data
// connection: the store is retried at once in passive mode and the session stays passive. With
// passive mode chosen, the first store is passive. The server runs in a namespace of its own,
// the client in another, joined by a veth pair.
TEST(FtpClient, BehindAFirewallStoresFallBackToPassive) {
  HomeNetwork network;
  if (!network.Made())
    GTEST_SKIP() << "cannot make network namespaces (ip netns and nft need root): the firewall is not tried";
  QTemporaryDir served;
  QTemporaryDir local;
  const QString file = MakeLocalFile(local, QStringLiteral("a.jpg"), 60000);
  ServerProcess server(QStringLiteral("ip"),
                       network.OnServerSide({QStringLiteral("env"), QStringLiteral("LORVEX_FTP_LOG=1"),
                                             QStringLiteral("/usr/bin/python3"),
                                             TestServersDir() + QStringLiteral("/pyftpd_server.py"),
                                             served.path(), QStringLiteral("webcam"),
                                             QStringLiteral("s3cret"), QStringLiteral("0"),
                                             QString::fromLatin1(HomeNetwork::ServerAddress)}),
                       QString());
  for (const bool passiveChosen : {false, true}) {
    QFile::remove(served.path() + QStringLiteral("/webcam.jpg"));
    const qsizetype portsBefore = server.Output().count(QStringLiteral("<- PORT"));
    bool passiveAfter = false;
    network.RunOnProgramSide([&] {
      FtpClient ftp;
      ftp.SetServer(HomeNetwork::ServerAddress, server.Port(), "webcam", "s3cret");
      ftp.SetPassive(passiveChosen);
      ftp.ConnectAndLogin();
      ftp.ChangeDir("/");
      ftp.Store(Local(file), "webcam.jpg");
      ftp.Store(Local(file), "webcam.jpg");
      passiveAfter = ftp.Passive();
    });
    EXPECT_EQ(ReadAll(served.path() + QStringLiteral("/webcam.jpg")), ReadAll(file)) << passiveChosen;
    EXPECT_TRUE(passiveAfter);
    EXPECT_TRUE(server.WaitForOutput(QStringLiteral("<- EPSV"), 5000));
    // One active attempt in all when active mode was chosen, none when passive mode was.
    EXPECT_EQ(server.Output().count(QStringLiteral("<- PORT")) - portsBefore, passiveChosen ? 0 : 1);
  }
}

// The rename onto the target in each kind of server: one that will not rename over an existing
// file gets DELE and the rename again; one that refuses RNFR gets this picture and every later
// one stored directly.
TEST(FtpClient, RenamesOntoTheTargetOrStoresDirectlyWhereRenamingIsRefused) {
  QTemporaryDir local;
  const std::string file = Local(MakeLocalFile(local, QStringLiteral("a.jpg"), 1500));
  {
    ScriptedFtp server(QStringLiteral("nooverwrite"));
    FtpClient ftp;
    ftp.SetServer("127.0.0.1", server.server.Port(), "u", "p");
    ftp.ConnectAndLogin();
    ftp.Store(file, "webcam.jpg");
    ftp.Store(file, "webcam.jpg");
    EXPECT_EQ(ftp.StoreNaming(), FtpClient::Naming::HiddenTemporary);
    EXPECT_TRUE(server.server.WaitForOutput(QStringLiteral("DELE webcam.jpg"), 5000));
    EXPECT_EQ(server.server.Output().count(Temporary(QStringLiteral("STOR \\.webcam\\.jpg"), QStringLiteral(" 1500"))), 2);
    EXPECT_EQ(server.server.Output().count(Temporary(QStringLiteral("RENAME \\.webcam\\.jpg"), QStringLiteral(" webcam\\.jpg"))), 2);
    EXPECT_FALSE(server.server.Output().contains(QStringLiteral("STOR webcam.jpg")));
  }
  ScriptedFtp server(QStringLiteral("426"));
  FtpClient ftp;
  ftp.SetServer("127.0.0.1", server.server.Port(), "u", "p");
  ftp.ConnectAndLogin();
  ftp.Store(file, "cam/webcam.jpg");
  EXPECT_EQ(ftp.StoreNaming(), FtpClient::Naming::Direct);
  ftp.Store(file, "cam/webcam.jpg");
  EXPECT_TRUE(server.server.WaitForOutput(QStringLiteral("STOR cam/webcam.jpg 1500\nSTOR cam/webcam.jpg 1500"), 5000))
      << server.server.Output().toStdString();
  // Only the first store tried the temporary name, in the target's folder.
  EXPECT_EQ(server.server.Output().count(Temporary(QStringLiteral("STOR cam/\\.webcam\\.jpg"), QStringLiteral(" 1500"))), 1);
}

// A reader that opens the published file 20 times a second while pictures of two sizes are
// stored for a minute only ever sees one of them whole, never a truncated one, and no temporary
// file stays behind.
TEST(FtpClient, AReaderNeverSeesAHalfWrittenPicture) {
  PyFtpd ftpd;
  QTemporaryDir local;
  const QString small = MakeLocalFile(local, QStringLiteral("small.jpg"), 60000, 'a');
  const QString large = MakeLocalFile(local, QStringLiteral("large.jpg"), 400000, 'b');
  const QByteArray pictures[] = {ReadAll(small), ReadAll(large)};
  FtpClient ftp;
  ftp.SetServer("127.0.0.1", ftpd.server.Port(), "webcam", "s3cret");
  ftp.ConnectAndLogin();
  ftp.Store(Local(small), "webcam.jpg");
  std::atomic<bool> storing = true;
  int reads = 0;
  int torn = 0;
  std::thread reader([&] {
    while (storing) {
      const QByteArray seen = ReadAll(ftpd.File(QStringLiteral("webcam.jpg")));
      ++reads;
      if (seen != pictures[0] && seen != pictures[1])
        ++torn;
      std::this_thread::sleep_for(50ms);
    }
  });
  const auto end = std::chrono::steady_clock::now() + 60s;
  int stores = 0;
  try {
    while (std::chrono::steady_clock::now() < end) {
      ftp.Store(Local(stores % 2 ? small : large), "webcam.jpg");
      ++stores;
      QCoreApplication::processEvents();  // reads the server's output, or its pipe fills
      EXPECT_EQ(QDir(ftpd.served).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("webcam.jpg")});
    }
  } catch (const NetError& error) {
    ADD_FAILURE() << "store " << stores << " failed: " << error.what();
  }
  storing = false;
  reader.join();
  EXPECT_EQ(torn, 0) << "of " << reads << " reads during " << stores << " stores";
  EXPECT_GT(reads, 600);
}

// A server that refuses EPSV gets PASV; the data connection goes to the control connection's
// peer, never to the address the PASV reply names.
TEST(FtpClient, PassiveFallsBackToPasvAndIgnoresTheAddressItNames) {
  QTemporaryDir local;
  ScriptedFtp server(QStringLiteral("pasv"));
  FtpClient ftp;
  ftp.SetServer("127.0.0.1", server.server.Port(), "u", "p");
  ftp.SetPassive(true);
  ftp.ConnectAndLogin();
  ftp.Store(Local(MakeLocalFile(local, QStringLiteral("a.jpg"), 2500)), "webcam.jpg");
  EXPECT_TRUE(server.server.WaitForOutput(QStringLiteral("STOR webcam.jpg 2500"), 5000))
      << server.server.Output().toStdString();
}

// A host name that resolves to ::1 and 127.0.0.1, with the server on only one of them: each
// address is tried in the resolver's order until one connects. The name is in the hosts file of
// a namespace of the test's own, where a copy of this test runs with its servers.
TEST(FtpClient, TriesEachAddressOfTheHostName) {
  if (!SilentResolver::Inside()) {
    SilentResolver resolver;
    if (!resolver.Made())
      GTEST_SKIP() << "cannot make a network namespace (ip netns needs root): the dual-stack name is not tried";
    QString output;
    EXPECT_TRUE(resolver.RunInside(QStringLiteral("FtpClient.TriesEachAddressOfTheHostName"), output))
        << output.toStdString();
    return;
  }
  QTemporaryDir local;
  const QString file = MakeLocalFile(local, QStringLiteral("a.jpg"), 20000);
  for (const char* address : {"::1", "127.0.0.1"}) {
    PyFtpd ftpd(PyFtpd::Options{QString::fromLatin1(address), {}, {}});
    FtpClient ftp;
    ftp.SetServer(SilentResolver::DualStackName, ftpd.server.Port(), "webcam", "s3cret");
    ftp.ConnectAndLogin();
    ftp.Store(Local(file), "webcam.jpg");
    EXPECT_EQ(ReadAll(ftpd.File(QStringLiteral("webcam.jpg"))), ReadAll(file)) << address;
  }
}

// With "TLS when offered", AUTH TLS is asked whatever FEAT lists: vsftpd without TLS 1.0 lists
// none, takes it all the same and demands it for the login. "No TLS" never asks, and that
// server refuses the login.
TEST(FtpClient, AsksForTlsWhateverFeatLists) {
  const TestCertificates& certificates = Certificates();
  Vsftpd vsftpd(QStringLiteral("127.0.0.1"), certificates.serverCertificate, certificates.serverKey,
                {QStringLiteral("ssl_tlsv1=NO")});
  QTemporaryDir local;
  const QString file = MakeLocalFile(local, QStringLiteral("a.jpg"), 30000);
  FtpClient ftp;
  ftp.SetServer("127.0.0.1", vsftpd.server.Port(), "anonymous", "guest");
  ftp.ConnectAndLogin();
  EXPECT_TRUE(ftp.Encrypted());
  ftp.ChangeDir("/upload");
  ftp.Store(Local(file), "webcam.jpg");
  EXPECT_EQ(ReadAll(vsftpd.UploadedFile(QStringLiteral("webcam.jpg"))), ReadAll(file));
  ftp.Disconnect();

  ftp.SetSecurity(FtpClient::Tls::Off, "");
  try {
    ftp.ConnectAndLogin();
    ADD_FAILURE() << "logged in in clear";
  } catch (const NetError& error) {
    EXPECT_STREQ(error.what(), "USER refused: 530 Anonymous sessions must use encryption.");
  }
}

// Servers that forbid names beginning with a dot take the picture under a temporary name without
// one; a server that forbids those too gets it directly. The naming holds for the session, a
// refused name is no reason for passive mode, and only the picture stays on the server.
TEST(FtpClient, ATemporaryNameTheServerForbidsGivesWayToTheNextNaming) {
  PureFtpd pureFtpd({QStringLiteral("-x")});
  Vsftpd noDots(QStringLiteral("127.0.0.1"), {}, {}, {QStringLiteral("deny_file={.*}")});
  Vsftpd noParts(QStringLiteral("127.0.0.1"), {}, {}, {QStringLiteral("deny_file={*.part}")});
  QTemporaryDir local;
  const QString first = MakeLocalFile(local, QStringLiteral("a.jpg"), 40000, 'a');
  const QString second = MakeLocalFile(local, QStringLiteral("b.jpg"), 2000, 'b');
  struct Server {
    const char* name;
    int port;
    std::string user;
    std::string folder;
    QString stored;
    FtpClient::Naming naming;
  };
  const Server servers[] = {
      {"pure-ftpd -x", pureFtpd.server.Port(), "webcam", Local(pureFtpd.File({})), pureFtpd.File(QStringLiteral("webcam.jpg")),
       FtpClient::Naming::VisibleTemporary},
      {"vsftpd deny_file={.*}", noDots.server.Port(), "anonymous", "/upload",
       noDots.UploadedFile(QStringLiteral("webcam.jpg")), FtpClient::Naming::VisibleTemporary},
      {"vsftpd deny_file={*.part}", noParts.server.Port(), "anonymous", "/upload",
       noParts.UploadedFile(QStringLiteral("webcam.jpg")), FtpClient::Naming::Direct},
  };
  for (const bool passive : {false, true}) {
    for (const Server& server : servers) {
      FtpClient ftp;
      ftp.SetServer("127.0.0.1", server.port, server.user, "s3cret");
      ftp.SetPassive(passive);
      ftp.ConnectAndLogin();
      ftp.ChangeDir(server.folder);
      for (const QString& file : {first, second}) {
        EXPECT_NO_THROW(ftp.Store(Local(file), "webcam.jpg")) << server.name;
        EXPECT_EQ(ReadAll(server.stored), ReadAll(file)) << server.name << " passive " << passive;
      }
      EXPECT_EQ(ftp.StoreNaming(), server.naming) << server.name;
      EXPECT_EQ(ftp.Passive(), passive) << server.name;
      EXPECT_EQ(QFileInfo(server.stored).dir().entryList(QDir::Files | QDir::Hidden),
                QStringList{QStringLiteral("webcam.jpg")})
          << server.name;
    }
  }
}

// A store the server refuses for good, in active mode, is no failed data connection: the error
// is the server's, the session goes on as it was, active, and the next store there works.
TEST(FtpClient, ARefusedStoreKeepsTheSessionAndSaysWhy) {
  Vsftpd vsftpd;
  QTemporaryDir local;
  const QString file = MakeLocalFile(local, QStringLiteral("a.jpg"), 5000);
  FtpClient ftp;
  ftp.SetServer("127.0.0.1", vsftpd.server.Port(), "anonymous", "guest");
  ftp.ConnectAndLogin();
  ftp.ChangeDir("/");  // not writable
  try {
    ftp.Store(Local(file), "webcam.jpg");
    ADD_FAILURE() << "stored in a folder that is not writable";
  } catch (const NetError& error) {
    EXPECT_STREQ(error.what(), "STOR refused: 553 Could not create file.");
  }
  EXPECT_TRUE(ftp.Connected());
  EXPECT_FALSE(ftp.Passive());
  EXPECT_EQ(ftp.StoreNaming(), FtpClient::Naming::HiddenTemporary);
  ftp.ChangeDir("/upload");
  ftp.Store(Local(file), "webcam.jpg");
  EXPECT_EQ(ReadAll(vsftpd.UploadedFile(QStringLiteral("webcam.jpg"))), ReadAll(file));
  EXPECT_FALSE(ftp.Passive());
}

// A 426 with no final reply after it ends the store after a few seconds, with the 426 as the
// reason, not after the reply limit.
TEST(FtpClient, ALone426EndsTheStoreSoon) {
  QTemporaryDir local;
  ScriptedFtp server(QStringLiteral("lone426"));
  FtpClient ftp;
  ftp.SetServer("127.0.0.1", server.server.Port(), "u", "p");
  ftp.ConnectAndLogin();
  QElapsedTimer elapsed;
  elapsed.start();
  try {
    ftp.Store(Local(MakeLocalFile(local, QStringLiteral("a.jpg"), 1234)), "webcam.jpg");
    ADD_FAILURE() << "a lone 426 counted as stored";
  } catch (const NetError& error) {
    EXPECT_STREQ(error.what(), "STOR refused: 426 connection closed; transfer aborted");
  }
  EXPECT_GE(elapsed.elapsed(), 4500);
  EXPECT_LT(elapsed.elapsed(), 15000);
  EXPECT_FALSE(ftp.Connected());  // a final reply coming later would answer the wrong command
}

// Going offline in the middle of a store: the transfer ends, our half-written temporary file is
// deleted from the server, and the session ends with QUIT, within the short goodbye.
TEST(FtpClient, GoingOfflineDuringAStoreLeavesNothingHalfWritten) {
  QTemporaryDir served;
  QTemporaryDir local;
  ServerProcess server(QStringLiteral("/usr/bin/env"),
                       QStringList{QStringLiteral("LORVEX_FTP_LOG=1"),
                                   QStringLiteral("LORVEX_FTP_READ_LIMIT=100000"),
                                   QStringLiteral("/usr/bin/python3")} +
                           PyFtpd::Arguments(served.path(), 0, {}));
  const std::string file = Local(MakeLocalFile(local, QStringLiteral("a.jpg"), 2000000));
  FtpClient ftp;
  ftp.SetServer("127.0.0.1", server.Port(), "webcam", "s3cret");
  ftp.ConnectAndLogin();
  std::thread storing([&] { EXPECT_THROW(ftp.Store(file, "webcam.jpg"), NetError); });
  const auto written = [&] {
    const QFileInfoList files = QDir(served.path()).entryInfoList(QDir::Files | QDir::Hidden);
    return files.size() == 1 && files.front().size() > 50000;
  };
  EXPECT_TRUE(QTest::qWaitFor(written, 10000));
  ftp.Abort();
  storing.join();
  QElapsedTimer elapsed;
  elapsed.start();
  ftp.Disconnect();
  EXPECT_LT(elapsed.elapsed(), 3000);
  EXPECT_EQ(QDir(served.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
  EXPECT_TRUE(server.WaitForOutput(QStringLiteral("<- QUIT"), 5000));
}

// Behind a firewall vsftpd cannot reach this side, and answers no STOR until its connection
// attempt ends, a minute later, holding the file it opened. The store gives up on that session
// after a few seconds and stores passively in a fresh one under a name of its own, so the first
// picture is there within seconds; later stores and later sessions go passive at once, and the
// first session's file is removed.
TEST(FtpClient, BehindAFirewallVsftpdGetsThePictureWithinSeconds) {
  HomeNetwork network;
  if (!network.Made())
    GTEST_SKIP() << "cannot make network namespaces (ip netns and nft need root): the firewall is not tried";
  QTemporaryDir served;
  QTemporaryDir local;
  const QString file = MakeLocalFile(local, QStringLiteral("a.jpg"), 60000);
  ServerProcess server(QStringLiteral("ip"),
                       network.OnServerSide(QStringList{QStringLiteral("/bin/bash")} +
                                            Vsftpd::Arguments(served.path(), QString::fromLatin1(HomeNetwork::ServerAddress))),
                       QString());
  const QString stored = served.path() + QStringLiteral("/root/upload/webcam.jpg");
  qint64 first = 0;
  qint64 later = 0;
  network.RunOnProgramSide([&] {
    FtpClient ftp;
    ftp.SetServer(HomeNetwork::ServerAddress, server.Port(), "anonymous", "guest");
    ConnectOnceListening(ftp);
    ftp.ChangeDir("/upload");
    QElapsedTimer elapsed;
    elapsed.start();
    ftp.Store(Local(file), "webcam.jpg");
    first = elapsed.elapsed();
    EXPECT_TRUE(ftp.Passive());
    ftp.Disconnect();
    ftp.ConnectAndLogin();
    ftp.ChangeDir("/upload");
    elapsed.start();
    ftp.Store(Local(file), "webcam.jpg");
    ftp.Store(Local(file), "webcam.jpg");
    later = elapsed.elapsed();
  });
  EXPECT_LT(first, 10000);
  EXPECT_LT(later, 3000);  // no active attempt, no wait on a file the first session holds
  EXPECT_EQ(ReadAll(stored), ReadAll(file));
  EXPECT_EQ(QFileInfo(stored).dir().entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("webcam.jpg")});
}

// Behind a NAT the PORT command names an address the server does not see the client at: vsftpd
// refuses it, or with port_promiscuous=YES tries to connect to it and cannot. Either way the
// first picture is there within seconds, passively, and the session stays passive.
TEST(FtpClient, BehindANatVsftpdGetsThePicturePassively) {
  HomeNetwork network(HomeNetwork::Translation::Nat);
  if (!network.Made())
    GTEST_SKIP() << "cannot make network namespaces (ip netns and nft need root): the NAT is not tried";
  QTemporaryDir local;
  const QString file = MakeLocalFile(local, QStringLiteral("a.jpg"), 30000);
  for (const QStringList& configuration : {QStringList{}, QStringList{QStringLiteral("port_promiscuous=YES")}}) {
    QTemporaryDir served;
    ServerProcess server(QStringLiteral("ip"),
                         network.OnServerSide(QStringList{QStringLiteral("/bin/bash")} +
                                              Vsftpd::Arguments(served.path(),
                                                                QString::fromLatin1(HomeNetwork::ServerAddress),
                                                                {}, {}, configuration)),
                         QString());
    const QString stored = served.path() + QStringLiteral("/root/upload/webcam.jpg");
    qint64 first = -1;
    network.RunOnProgramSide([&] {
      FtpClient ftp;
      ftp.SetServer(HomeNetwork::ServerAddress, server.Port(), "anonymous", "guest");
      ConnectOnceListening(ftp);
      ftp.ChangeDir("/upload");
      QElapsedTimer elapsed;
      elapsed.start();
      ftp.Store(Local(file), "webcam.jpg");
      first = elapsed.elapsed();
      EXPECT_TRUE(ftp.Passive());
      ftp.Store(Local(file), "webcam.jpg");
    });
    EXPECT_GE(first, 0) << configuration.join(u' ').toStdString();
    EXPECT_LT(first, 10000) << configuration.join(u' ').toStdString();
    EXPECT_EQ(ReadAll(stored), ReadAll(file)) << configuration.join(u' ').toStdString();
    EXPECT_EQ(QFileInfo(stored).dir().entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("webcam.jpg")});
  }
}
