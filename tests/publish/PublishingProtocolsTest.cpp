/*
 * Publishes over SFTP, S3 and WebDAV to local servers through the fixture's window. Choose fills
 * the account, TickOnline goes online or offline, and Publish runs one upload period and waits for
 * its end on this thread. PublishEach sends three distinct pictures while a Reader thread keeps
 * rereading the stored file, so a half-replaced file would be caught. Removals uses inotify to
 * show the file was renamed over rather than deleted, and Leftovers shows that no temporary
 * stayed. ServerComesBackTest stops and restarts a server between periods.
 */
#include "PublishFixture.h"
#include "QuestionAnswer.h"

#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>
#include <atomic>
#include <optional>
#include <mutex>
#include <sys/inotify.h>
#include <thread>
#include <unistd.h>

#include "PublishAccount.h"
#include "PublishServers.h"
#include "TestCertificates.h"
#include "StatusTexts.h"

namespace {

// Reads a file over and over on a thread of its own, as a viewer's browser would, and keeps every
// version it saw that was not one of the pictures whole.
class Reader {
public:
  // thread_ is declared last, so it starts only after every member it reads has been built.
  Reader(QString path, QList<QByteArray> pictures)
      : path_(std::move(path)), pictures_(std::move(pictures)), thread_([this] { Run(); }) {}
  // Setting stop_ before the join ends the loop at its next check, so destruction waits for at
  // most one read and a 1 ms pause.
  ~Reader() {
    stop_ = true;
    thread_.join();
  }
  int Reads() const { return reads_; }
  // Returns a copy under the lock, since Run may be appending at the same moment.
  QList<qsizetype> TornSizes() {
    std::lock_guard lock(mutex_);
    return torn_;
  }

private:
  // A file that cannot be opened counts nothing. Bytes that match no picture exactly, whether a
  // half-written or an empty file, are recorded by their size as torn.
  void Run() {
    while (!stop_) {
      QFile file(path_);
      if (file.open(QIODevice::ReadOnly)) {
        const QByteArray seen = file.readAll();
        ++reads_;
        if (!pictures_.contains(seen)) {
          std::lock_guard lock(mutex_);
          torn_.append(seen.size());
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  QString path_;
  QList<QByteArray> pictures_;
  // stop_ and reads_ are shared with the test thread as atomics; torn_ is a QList, so it is
  // guarded by mutex_ instead.
  std::atomic<bool> stop_ = false;
  std::atomic<int> reads_ = 0;
  std::mutex mutex_;
  QList<qsizetype> torn_;
  std::thread thread_;
};

// How often a file in a folder was removed: a file replaced in one step is renamed over, never
// removed first.
class Removals {
public:
  // Non-blocking, so Of returns once the queued events are drained. Only deletions are watched, so
  // a file moved over webcam.jpg is not counted, and removals before construction are never seen.
  explicit Removals(const QString& folder) : descriptor_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    inotify_add_watch(descriptor_, QFile::encodeName(folder).constData(), IN_DELETE);
  }
  ~Removals() { ::close(descriptor_); }
  int Of(const QString& name) {
    // Aligned so each record can be read as an inotify_event. A record is the fixed header
    // followed by len bytes of name, so the cursor steps by both; a 16-byte header with len 16
    // puts the next record 32 bytes on.
    alignas(inotify_event) char buffer[65536];
    // Stops when read returns -1 with nothing queued. removed_ keeps names across calls, so a
    // later call still counts earlier removals.
    for (ssize_t got; (got = ::read(descriptor_, buffer, sizeof buffer)) > 0;) {
      for (char* at = buffer; at < buffer + got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(at);
        // len is zero for events on the watched folder itself, which carry no name.
        if (event->len > 0)
          removed_.append(QFile::decodeName(event->name));
        at += sizeof(inotify_event) + event->len;
      }
    }
    // Exact name matches only, so a removed temporary such as .webcam.jpg.part does not count for
    // webcam.jpg.
    return static_cast<int>(removed_.count(name));
  }

private:
  int descriptor_;
  QStringList removed_;
};


// Distinct pictures of distinct sizes, large enough to take several writes each.
QList<QByteArray> Pictures() {
  QList<QByteArray> pictures;
  for (int i = 0; i < 3; ++i) {
    // Sizes are 150000, 157000 and 164000 bytes.
    QByteArray bytes(150000 + i * 7000, '\0');
    for (qsizetype at = 0; at < bytes.size(); ++at)
      bytes[at] = static_cast<char>(at * 31 + i);
    pictures.append(bytes);
  }
  return pictures;
}

class PublishingProtocolsTest : public PublishFixture {
protected:
  void Choose(PublishAccount::Protocol protocol, const QString& host, int port, const QString& user,
              const QString& password, const QString& path) {
    // The combo index is the enum's value, so the combo's order must follow
    // PublishAccount::Protocol.
    form.ComboBoxProtocol->setCurrentIndex(static_cast<int>(protocol));
    form.EditFTPHost->setText(host);
    // Port 0 leaves the port field as it is; the S3 and WebDAV cases pass it, with the endpoint or
    // URL in the host field.
    if (port)
      form.UpDownPort->SetPosition(port);
    form.EditFTPUser->setText(user);
    form.EditFTPPasswd->setText(password);
    form.EditFTPPath->setText(path);
  }

  // One period with the picture, then its result back on this thread.
  void Publish(const QByteArray& picture) {
    snapshot.picture = picture;
    // Calls the retry timer's handler directly instead of waiting out the period.
    form.uploads->TimerRetryTimer();
    // An ASSERT in a void helper returns only from the helper, so after a 20 s timeout the calling
    // test carries on.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !form.uploads->UploadRunning(); }, 20000));
  }

  // Goes online, answering a host key question with Yes; the question's fingerprint.
  QString GoOnlineTrusting() {
    Question question;
    // answer is kept alive across TickOnline so the question it answers can be caught.
    auto answer = AnswerQuestion(QMessageBox::Yes, question);
    EXPECT_TRUE(TickOnline(form));
    EXPECT_TRUE(question.shown);
    // 13 is the length of "Fingerprint: ", so the rest of the details is the fingerprint.
    return question.details.mid(question.details.indexOf(QStringLiteral("Fingerprint: ")) + 13);
  }

  // Every picture in turn, a reader watching the file; each arrives whole, and the reader never
  // sees anything else.
  void PublishEach(const QString& stored) {
    const QList<QByteArray> pictures = Pictures();
    Reader reader(stored, pictures);
    for (int i = 0; i < pictures.size(); ++i) {
      Publish(pictures[i]);
      // After picture i the count must be i+1, so a failed period or one counted twice shows here,
      // with the status tooltip as the reason.
      EXPECT_EQ(form.state.UploadCount, i + 1) << form.LabelStatus->toolTip().toStdString();
      // == inside EXPECT_TRUE reports only the picture's index on a mismatch instead of printing
      // both byte arrays.
      EXPECT_TRUE(ReadAll(stored) == pictures[i]) << "picture " << i;
    }
    EXPECT_GT(reader.Reads(), 0);
    EXPECT_TRUE(reader.TornSizes().isEmpty()) << reader.TornSizes().size() << " torn reads";
    qint64 total = 0;
    for (const QByteArray& picture : pictures)
      total += picture.size();
    // Three uploads of 150000 + 157000 + 164000 = 471000 bytes follow the online text.
    EXPECT_EQ(Status(), form.state.OnlineSinceText + StatusTexts::Counter(3, static_cast<std::uint32_t>(total)));
  }
};

// What a folder holds besides the published file: temporaries left behind would show here.
QStringList Leftovers(const QString& folder, const QString& published) {
  // Hidden files are listed too, since temporaries such as .webcam.jpg.part begin with a dot.
  QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
  names.removeAll(published);
  return names;
}

}  // namespace

TEST_F(PublishingProtocolsTest, SftpToOpenSshWithAKeyFileRenamesAtomically) {
  Sshd sshd;
  // Logs in as the current user, or root when USER is unset; the password field carries the key
  // file's passphrase.
  Choose(PublishAccount::Protocol::Sftp, QStringLiteral("127.0.0.1"), sshd.server.Port(),
         qEnvironmentVariable("USER", QStringLiteral("root")), QString::fromLatin1(Sshd::KeyPassphrase),
         sshd.Folder());
  form.EditSFTPKeyFile->setText(sshd.KeyFile());
  const QString fingerprint = GoOnlineTrusting();
  ASSERT_TRUE(Status().startsWith(QStringLiteral("Online since "))) << form.LabelStatus->toolTip().toStdString();
  EXPECT_EQ(fingerprint, PrintedFingerprint(sshd.server));
  // The trusted key is kept as host:port, a space, then the fingerprint.
  EXPECT_EQ(form.state.TrustedHostKey,
            QStringLiteral("127.0.0.1:%1 ").arg(sshd.server.Port()) + PrintedFingerprint(sshd.server));

  // Watching starts before the first store, so every removal during publishing is counted.
  Removals removals(sshd.Folder());
  PublishEach(sshd.Folder() + QStringLiteral("/webcam.jpg"));
  EXPECT_EQ(Leftovers(sshd.Folder(), QStringLiteral("webcam.jpg")), QStringList());
  // Each picture replaced the last in one step.
  EXPECT_EQ(removals.Of(QStringLiteral("webcam.jpg")), 0);
  // Takes the window offline again.
  ASSERT_TRUE(TickOnline(form, false));
}

TEST_F(PublishingProtocolsTest, SftpToAsyncSshWithAPassword) {
  AsyncSshSftp asyncssh;
  Choose(PublishAccount::Protocol::Sftp, QStringLiteral("127.0.0.1"), asyncssh.server.Port(),
         QStringLiteral("webcam"), QStringLiteral("s3cret"), QStringLiteral("/cam"));
  const QString fingerprint = GoOnlineTrusting();
  ASSERT_TRUE(Status().startsWith(QStringLiteral("Online since "))) << form.LabelStatus->toolTip().toStdString();
  EXPECT_EQ(fingerprint, PrintedFingerprint(asyncssh.server));

  Removals removals(asyncssh.File(QStringLiteral("cam")));
  PublishEach(asyncssh.File(QStringLiteral("cam/webcam.jpg")));
  EXPECT_EQ(removals.Of(QStringLiteral("webcam.jpg")), 0);
  EXPECT_EQ(Leftovers(asyncssh.File(QStringLiteral("cam")), QStringLiteral("webcam.jpg")), QStringList());
  // One posix rename per picture.
  EXPECT_EQ(asyncssh.server.Output().count(QStringLiteral("RENAME posix")), 3);
  ASSERT_TRUE(TickOnline(form, false));

  // A wrong password goes no further than the login.
  form.EditFTPPasswd->setText(QStringLiteral("wrong"));
  ASSERT_TRUE(TickOnline(form));
  EXPECT_EQ(Status(), QStringLiteral("Connection to 127.0.0.1 has failed."));
  EXPECT_EQ(form.LabelStatus->toolTip(), QStringLiteral("The SFTP server refused the login of webcam"));
}

// A host key is asked about once: Yes keeps it, later connections do not ask; a server that comes
// back with another key is asked about again, saying it changed, and No leaves it untrusted.
TEST_F(PublishingProtocolsTest, AHostKeyIsTrustedOnFirstUseAndAChangedOneAsksAgain) {
  // The port outlives the inner scope, so the second server can listen where the first one did.
  int port = 0;
  {
    AsyncSshSftp first;
    port = first.server.Port();
    Choose(PublishAccount::Protocol::Sftp, QStringLiteral("127.0.0.1"), port, QStringLiteral("webcam"),
           QStringLiteral("s3cret"), QStringLiteral("/cam"));
    Question refused;
    auto answer = AnswerQuestion(QMessageBox::No, refused);
    ASSERT_TRUE(TickOnline(form));
    ASSERT_TRUE(refused.shown);
    EXPECT_EQ(refused.text, QStringLiteral("Trust this host key for 127.0.0.1:%1?").arg(port));
    // Why it asks, how to check, then the key.
    EXPECT_TRUE(refused.details.startsWith(QStringLiteral("Lorvex has not met 127.0.0.1:%1 before").arg(port)))
        << refused.details.toStdString();
    EXPECT_TRUE(refused.details.endsWith(QStringLiteral("owner gives you.\n\nKey type: ssh-ed25519\nFingerprint: ") +
                                         PrintedFingerprint(first.server)))
        << refused.details.toStdString();
    EXPECT_FALSE(form.CheckBoxOnline->isChecked());
    EXPECT_TRUE(form.LabelStatus->toolTip().startsWith(QStringLiteral("host key not trusted")));
    EXPECT_TRUE(form.state.TrustedHostKey.isEmpty());

    // A second attempt after a No asks again, and this time it is answered Yes.
    GoOnlineTrusting();
    EXPECT_TRUE(Status().startsWith(QStringLiteral("Online since ")));
    ASSERT_TRUE(TickOnline(form, false));

    Question again;
    answer = AnswerQuestion(QMessageBox::No, again);
    ASSERT_TRUE(TickOnline(form));
    EXPECT_FALSE(again.shown);
    EXPECT_TRUE(Status().startsWith(QStringLiteral("Online since ")));
    ASSERT_TRUE(TickOnline(form, false));
  }
  const QString kept = form.state.TrustedHostKey;
  // The first server is gone with its scope; this one has the same port but a different key.
  AsyncSshSftp changed({}, port);  // another folder, so another host key
  Question asked;
  auto answer = AnswerQuestion(QMessageBox::No, asked);
  ASSERT_TRUE(TickOnline(form));
  ASSERT_TRUE(asked.shown);
  EXPECT_TRUE(asked.details.startsWith(
      QStringLiteral("The host key of 127.0.0.1:%1 has changed since you trusted it.").arg(port)));
  EXPECT_TRUE(asked.details.endsWith(PrintedFingerprint(changed.server)));
  EXPECT_FALSE(form.CheckBoxOnline->isChecked());
  // No leaves the previously trusted key in place rather than replacing or clearing it.
  EXPECT_EQ(form.state.TrustedHostKey, kept);
}

TEST_F(PublishingProtocolsTest, S3StoresSignedObjectsThatCachesKeepForHalfThePeriod) {
  S3Endpoint s3;
  Choose(PublishAccount::Protocol::S3, s3.Endpoint(), 0, QString::fromLatin1(S3Endpoint::KeyId),
         QString::fromLatin1(S3Endpoint::Secret), QStringLiteral("webcams/garden/north"));
  form.EditS3Region->setText(QString::fromLatin1(S3Endpoint::Region));
  // A 30-second period, so the expected max-age is 15.
  form.UpDownRetry->SetPosition(30);
  ASSERT_TRUE(TickOnline(form));
  ASSERT_TRUE(Status().startsWith(QStringLiteral("Online since ")))
      << form.LabelStatus->toolTip().toStdString() << s3.server.Output().toStdString();

  PublishEach(s3.Object(QStringLiteral("garden/north/webcam.jpg")));
  EXPECT_EQ(s3.server.Output().count(QStringLiteral(
                "PUT bucket=webcams key=garden/north/webcam.jpg style=path content-type=image/jpeg "
                "cache-control=max-age=15")),
            3)
      << s3.server.Output().toStdString();
  // The endpoint refused no request, so every signed store was accepted.
  EXPECT_FALSE(s3.server.Output().contains(QStringLiteral("REFUSED")));
  ASSERT_TRUE(TickOnline(form, false));
}

// A refusal shows the service's code and message in the status line's tooltip.
TEST_F(PublishingProtocolsTest, S3RefusalsShowTheServicesErrorCode) {
  S3Endpoint s3;
  struct Case {
    QString secret;
    QString path;
    QString reason;
  };
  const Case cases[] = {
      {QStringLiteral("wrong-secret"), QStringLiteral("webcams"),
       QStringLiteral("SignatureDoesNotMatch: The request signature we calculated does not match")},
      {QString::fromLatin1(S3Endpoint::Secret), QStringLiteral("no-such-bucket/cam"),
       QStringLiteral("NoSuchBucket: The specified bucket does not exist (HTTP 404)")},
  };
  // Both cases use the same endpoint; only the secret and the path change.
  for (const Case& refused : cases) {
    Choose(PublishAccount::Protocol::S3, s3.Endpoint(), 0, QString::fromLatin1(S3Endpoint::KeyId),
           refused.secret, refused.path);
    form.EditS3Region->setText(QString::fromLatin1(S3Endpoint::Region));
    ASSERT_TRUE(TickOnline(form));
    EXPECT_FALSE(form.CheckBoxOnline->isChecked());
    EXPECT_EQ(Status(), QStringLiteral("Connection to %1 has failed.").arg(s3.Endpoint()));
    EXPECT_TRUE(form.LabelStatus->toolTip().startsWith(refused.reason)) << form.LabelStatus->toolTip().toStdString();
  }
  // After both cases, the right secret from the second case must not leak into the tooltip.
  EXPECT_FALSE(form.LabelStatus->toolTip().contains(QString::fromLatin1(S3Endpoint::Secret)));
}

TEST_F(PublishingProtocolsTest, WebDavWithBasicAndDigestLogins) {
  ApacheDav apache;
  ASSERT_TRUE(apache.MakeFolder(QStringLiteral("cam")));
  // Both shares serve the same cam folder, so the second loop overwrites the first loop's file and
  // is checked for leftovers again.
  for (const QString& share : {QStringLiteral("dav"), QStringLiteral("digest")}) {
    SCOPED_TRACE(share.toStdString());
    Choose(PublishAccount::Protocol::WebDav, apache.Url(share), 0, QStringLiteral("webcam"),
           QStringLiteral("s3cret"), QStringLiteral("cam"));
    ASSERT_TRUE(TickOnline(form));
    ASSERT_TRUE(Status().startsWith(QStringLiteral("Online since "))) << form.LabelStatus->toolTip().toStdString();
    PublishEach(apache.File(QStringLiteral("cam/webcam.jpg")));
    EXPECT_EQ(Leftovers(apache.File(QStringLiteral("cam")), QStringLiteral("webcam.jpg")), QStringList());
    ASSERT_TRUE(TickOnline(form, false));
  }
  const QString log = apache.AccessLog();
  // The login is asked for once a session; the pictures go up once each.
  EXPECT_EQ(log.count(QStringLiteral(" 401\n")), 2) << log.toStdString();
  for (const QString& share : {QStringLiteral("dav"), QStringLiteral("digest")}) {
    // Each picture is PUT to a hidden .part file answered 201, then moved over webcam.jpg with a
    // 20x answer, three times per share.
    EXPECT_EQ(log.count(QStringLiteral("PUT /%1/cam/.webcam.jpg.part 201").arg(share)), 3) << log.toStdString();
    EXPECT_EQ(log.count(QStringLiteral("MOVE /%1/cam/.webcam.jpg.part 20").arg(share)), 3) << log.toStdString();
  }

  form.EditFTPPasswd->setText(QStringLiteral("wrong"));
  ASSERT_TRUE(TickOnline(form));
  EXPECT_FALSE(form.CheckBoxOnline->isChecked());
  // The wrong password is refused at the PROPFIND made on going online, with the HTTP code in the
  // tooltip.
  EXPECT_EQ(form.LabelStatus->toolTip(), QStringLiteral("PROPFIND refused: HTTP 401 (the login was refused)"));
}

// Over HTTPS a WebDAV server's certificate is checked as an FTP server's is: one the system does
// not trust is asked about, and once trusted is the only one accepted for that host.
TEST_F(PublishingProtocolsTest, WebDavOverHttpsTrustsACertificateOnlyAsTheUserSaid) {
  const TestCertificates& certificates = Certificates();
  // The folder outlives both servers, so the second one serves the same files.
  QTemporaryDir folder;
  int port = 0;
  {
    ApacheDav selfSigned(folder.path(), 0, certificates.rogueCertificate, certificates.rogueKey);
    port = selfSigned.server.Port();
    Choose(PublishAccount::Protocol::WebDav, selfSigned.Url(QStringLiteral("dav")), 0, QStringLiteral("webcam"),
           QStringLiteral("s3cret"), QString());
    Question refused;
    auto answer = AnswerQuestion(QMessageBox::No, refused);
    ASSERT_TRUE(TickOnline(form));
    ASSERT_TRUE(refused.shown);
    EXPECT_EQ(refused.text, QStringLiteral("Trust this certificate for 127.0.0.1?"));
    EXPECT_FALSE(form.CheckBoxOnline->isChecked());
    EXPECT_TRUE(form.LabelStatus->toolTip().startsWith(QStringLiteral("certificate not trusted")))
        << form.LabelStatus->toolTip().toStdString();

    Question trusted;
    answer = AnswerQuestion(QMessageBox::Yes, trusted);
    ASSERT_TRUE(TickOnline(form));
    ASSERT_TRUE(trusted.shown);
    ASSERT_TRUE(Status().startsWith(QStringLiteral("Online since "))) << form.LabelStatus->toolTip().toStdString();
    const QString fingerprint = trusted.details.mid(trusted.details.indexOf(QStringLiteral("SHA-256: ")) + 9);
    // The certificate entry is the host and its fingerprint, without a port.
    EXPECT_EQ(form.state.TrustedCertificate, QStringLiteral("127.0.0.1 ") + fingerprint);
    Publish(QByteArray(4000, 'w'));
    EXPECT_EQ(form.state.UploadCount, 1) << form.LabelStatus->toolTip().toStdString();
    // Reads the stored file from disk to check that the upload went through the trusted connection
    // whole.
    EXPECT_EQ(ReadAll(selfSigned.File(QStringLiteral("webcam.jpg"))), QByteArray(4000, 'w'));
    ASSERT_TRUE(TickOnline(form, false));
  }
  // Another certificate on the same host and port, even one the system trusts, is asked about.
  ApacheDav other(folder.path(), port, certificates.serverCertificate, certificates.serverKey);
  Question asked;
  // Answering No leaves the pinned fingerprint as the only one accepted.
  auto answer = AnswerQuestion(QMessageBox::No, asked);
  ASSERT_TRUE(TickOnline(form));
  ASSERT_TRUE(asked.shown);
  EXPECT_TRUE(asked.details.startsWith(QStringLiteral("The certificate of 127.0.0.1 has changed since you trusted it.")));
  EXPECT_FALSE(form.CheckBoxOnline->isChecked());
}

namespace {

// A server that goes away during a period: nothing is counted while it is away, the picture it
// had stays, and the stores resume by themselves once it is back on its port.
class ServerComesBackTest : public PublishingProtocolsTest {
protected:
  // The stored file is read from disk while the server is down, and it must still hold picture 0.
  void StopAndStart(const std::function<void()>& stop, const std::function<void()>& start,
                    const QString& stored) {
    const QList<QByteArray> pictures = Pictures();
    Publish(pictures[0]);
    ASSERT_EQ(form.state.UploadCount, 1) << form.LabelStatus->toolTip().toStdString();
    stop();
    for (int period = 0; period < 2; ++period) {
      Publish(pictures[1]);
      // While the server is away, periods fail without counting and the retry timer keeps running.
      EXPECT_EQ(form.state.UploadCount, 1);
      EXPECT_TRUE(form.TimerRetry->isActive());  // the cycle goes on
    }
    EXPECT_TRUE(ReadAll(stored) == pictures[0]);
    start();
    Publish(pictures[2]);
    EXPECT_EQ(form.state.UploadCount, 2);
    EXPECT_TRUE(ReadAll(stored) == pictures[2]);
    // The total counts only the two stores that landed: 150000 + 164000 = 314000 bytes.
    EXPECT_EQ(Status(), form.state.OnlineSinceText +
                            StatusTexts::Counter(2, static_cast<std::uint32_t>(pictures[0].size() + pictures[2].size())));
    ASSERT_TRUE(TickOnline(form, false));
  }
};

}  // namespace

TEST_F(ServerComesBackTest, Sftp) {
  QTemporaryDir folder;
  // An optional lets the server be destroyed and rebuilt on the same folder and port.
  std::optional<AsyncSshSftp> server(std::in_place, folder.path());
  const int port = server->server.Port();
  Choose(PublishAccount::Protocol::Sftp, QStringLiteral("127.0.0.1"), port, QStringLiteral("webcam"),
         QStringLiteral("s3cret"), QStringLiteral("/cam"));
  GoOnlineTrusting();
  StopAndStart([&] { server.reset(); }, [&] { server.emplace(folder.path(), port); },
               folder.path() + QStringLiteral("/root/cam/webcam.jpg"));
}

TEST_F(ServerComesBackTest, S3) {
  QTemporaryDir folder;
  // The path webcams is the bucket alone, so the object lands at webcams/webcam.jpg under the
  // folder.
  std::optional<S3Endpoint> server(std::in_place, folder.path());
  const int port = server->server.Port();
  Choose(PublishAccount::Protocol::S3, server->Endpoint(), 0, QString::fromLatin1(S3Endpoint::KeyId),
         QString::fromLatin1(S3Endpoint::Secret), QStringLiteral("webcams"));
  form.EditS3Region->setText(QString::fromLatin1(S3Endpoint::Region));
  ASSERT_TRUE(TickOnline(form));
  StopAndStart([&] { server.reset(); }, [&] { server.emplace(folder.path(), port); },
               folder.path() + QStringLiteral("/webcams/webcam.jpg"));
}

TEST_F(ServerComesBackTest, WebDav) {
  QTemporaryDir folder;
  // Rebuilt on the same folder and port, so the dav share's stored file is the one checked.
  std::optional<ApacheDav> server(std::in_place, folder.path());
  const int port = server->server.Port();
  Choose(PublishAccount::Protocol::WebDav, server->Url(QStringLiteral("dav")), 0, QStringLiteral("webcam"),
         QStringLiteral("s3cret"), QString());
  ASSERT_TRUE(TickOnline(form));
  StopAndStart([&] { server.reset(); }, [&] { server.emplace(folder.path(), port); },
               folder.path() + QStringLiteral("/dav/webcam.jpg"));
}
