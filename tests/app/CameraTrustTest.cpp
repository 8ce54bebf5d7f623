#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMutex>
#include <QTest>
#include <memory>

#include "ErrorCollector.h"
#include "FormEnvironment.h"
#include "GstCapture.h"
#include "NetworkCameraDialog.h"
#include "QuestionAnswer.h"
#include "ServerProcess.h"
#include "TMainForm.h"
#include "TestCertificates.h"

namespace {

const QString Password = QStringLiteral("Open Sesame 7");

// Every message of the program meanwhile, all categories of ours on; GStreamer's threads log too.
class LogCapture {
public:
  LogCapture() {
    Text().clear();
    previous_ = qInstallMessageHandler(&Keep);
    QLoggingCategory::setFilterRules(QStringLiteral("lorvex.*=true"));
  }
  ~LogCapture() {
    QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(previous_);
  }
  static QString Taken() {
    const QMutexLocker hold(&Lock());
    return Text();
  }

private:
  static void Keep(QtMsgType, const QMessageLogContext&, const QString& message) {
    const QMutexLocker hold(&Lock());
    Text() += message + u'\n';
  }
  static QString& Text() {
    static QString text;
    return text;
  }
  static QMutex& Lock() {
    static QMutex lock;
    return lock;
  }
  QtMessageHandler previous_ = nullptr;
};

// A camera serving MJPEG over HTTPS with the certificate, behind a password.
std::unique_ptr<ServerProcess> Camera(const QString& certificate, const QString& key, int port = 0) {
  QStringList arguments{TestServersDir() + QStringLiteral("/mjpeg_http_server.py"),
                        QStringLiteral("--user"), QStringLiteral("ann"), QStringLiteral("--password"),
                        Password, QStringLiteral("--tls"), certificate, key};
  if (port != 0)
    arguments << QStringLiteral("--port") << QString::number(port);
  return std::make_unique<ServerProcess>(QStringLiteral("/usr/bin/python3"), arguments);
}

// Picks the list's entry as a user does.
void Pick(TMainForm& form, int index) {
  form.ComboBoxDriver->setCurrentIndex(index);
  emit form.ComboBoxDriver->activated(index);
}

void AddCamera(TMainForm& form, const QString& url) {
  Pick(form, form.ComboBoxDriver->count() - 1);
  auto* dialog = form.findChild<NetworkCameraDialog*>();
  ASSERT_NE(dialog, nullptr);
  const auto type = [dialog](const char* field, const QString& text) {
    dialog->findChild<QLineEdit*>(QString::fromLatin1(field))->setText(text);
  };
  type("EditCameraName", QStringLiteral("Porch"));
  type("EditCameraURL", url);
  type("EditCameraUser", QStringLiteral("ann"));
  type("EditCameraPassword", Password);
  dialog->accept();
}

}  // namespace

// A camera added with a self-signed certificate: the question says why and shows the fingerprint,
// No by default; No leaves the camera lost and says why; picked again and trusted, the picture
// comes, the fingerprint is saved and asked about no more at the next start; a new certificate on
// the same port is asked about as a change. The password shows nowhere.
TEST(CameraTrust, AQuestionPerCertificateAndTheAnswerKept) {
  Certificates();  // before any TLS is spoken
  FormEnvironment environment;
  ErrorCollector errors;
  LogCapture log;
  auto server = Camera(Certificates().rogueCertificate, Certificates().rogueKey);
  const int port = server->Port();
  const QString fingerprint = OpenSslFingerprint(Certificates().rogueCertificate);
  ASSERT_FALSE(fingerprint.isEmpty());
  {
    TMainForm form(environment.SettingsFile());
    errors.messages.clear();  // no local camera in this environment
    Question refused;
    auto answer = AnswerQuestion(QMessageBox::No, refused);
    AddCamera(form, QStringLiteral("https://127.0.0.1:%1/video.mjpg").arg(port));
    ASSERT_TRUE(QTest::qWaitFor([&] { return refused.shown; }, 15000));
    EXPECT_TRUE(refused.defaultNo);
    EXPECT_TRUE(refused.text.contains(QStringLiteral("127.0.0.1"))) << refused.text.toStdString();
    EXPECT_TRUE(refused.details.contains(QStringLiteral("self-signed"))) << refused.details.toStdString();
    EXPECT_TRUE(refused.details.contains(fingerprint)) << refused.details.toStdString();
    EXPECT_FALSE((refused.text + refused.details).contains(Password));
    ASSERT_TRUE(QTest::qWaitFor([&] { return OpenQuestion() == nullptr; }, 5000));
    EXPECT_EQ(form.capture->Notice(), QStringLiteral("No picture from Porch: certificate not trusted"));
    QTest::qWait(2500);  // no retry asks again behind the user's back
    EXPECT_EQ(OpenQuestion(), nullptr);
    EXPECT_FALSE(form.capture->Connected());

    Question trusted;
    answer = AnswerQuestion(QMessageBox::Yes, trusted);
    Pick(form, form.ComboBoxDriver->findText(QStringLiteral("Porch")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return trusted.shown; }, 15000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.capture->Connected(); }, 15000))
        << form.capture->Notice().toStdString();
    EXPECT_TRUE(form.capture->GrabLiveFrame());

    // Opened to change it and left as it is, the camera keeps its trusted certificate.
    Pick(form, form.ComboBoxDriver->currentIndex());
    auto* dialog = form.findChild<NetworkCameraDialog*>();
    ASSERT_NE(dialog, nullptr);
    dialog->accept();
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.capture->Connected(); }, 15000))
        << form.capture->Notice().toStdString();
    EXPECT_EQ(OpenQuestion(), nullptr);
    ASSERT_TRUE(form.close());
  }
  QFile file(environment.SettingsFile());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll().contains(
      QStringLiteral("NetworkCamera1TrustedCertificate=127.0.0.1:%1 %2\r\n").arg(port).arg(fingerprint).toUtf8()));
  {
    TMainForm form(environment.SettingsFile());
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.capture->Connected(); }, 10000))
        << form.capture->Notice().toStdString();
    QTest::qWait(500);
    EXPECT_EQ(OpenQuestion(), nullptr);
    ASSERT_TRUE(form.close());
  }

  server.reset();
  server = Camera(Certificates().otherRogueCertificate, Certificates().otherRogueKey, port);
  {
    Question changed;
    auto answer = AnswerQuestion(QMessageBox::No, changed);
    TMainForm form(environment.SettingsFile());
    ASSERT_TRUE(QTest::qWaitFor([&] { return changed.shown; }, 15000));
    EXPECT_TRUE(changed.details.contains(QStringLiteral("has changed"))) << changed.details.toStdString();
    EXPECT_TRUE(changed.details.contains(OpenSslFingerprint(Certificates().otherRogueCertificate)));
    EXPECT_FALSE(form.capture->Connected());
    ASSERT_TRUE(form.close());
  }
  EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(u'\n').toStdString();
  const QString logged = LogCapture::Taken();
  EXPECT_TRUE(logged.contains(QStringLiteral("certificate not trusted (127.0.0.1: self-signed certificate)")));
  EXPECT_TRUE(logged.contains(QStringLiteral("Certificate %1 trusted for 127.0.0.1:%2").arg(fingerprint).arg(port)));
  EXPECT_FALSE(logged.contains(Password));
}
