#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <memory>
#include <vector>

#include "CameraStart.h"
#include "GstCapture.h"
#include "NetworkCamera.h"
#include "ServerProcess.h"
#include "TestCertificates.h"
#include "UntrustedCertificate.h"

namespace {

// The two kinds of camera that speak TLS, each served by a real server of its kind.
struct TlsKind {
  const char* name;
  QString script;
  QStringList arguments;
  QString url;  // %1: the port
};

const TlsKind Rtsps{"RTSPS", QStringLiteral("rtsp_server.py"), {QStringLiteral("h264")},
                    QStringLiteral("rtsps://127.0.0.1:%1/cam")};
const TlsKind Https{"HTTPS", QStringLiteral("mjpeg_http_server.py"), {},
                    QStringLiteral("https://127.0.0.1:%1/video.mjpg")};

void PrintTo(const TlsKind& kind, std::ostream* out) {
  *out << kind.name;
}

std::unique_ptr<ServerProcess> Serve(const TlsKind& kind, const QString& certificate,
                                     const QString& key, int port = 0) {
  QStringList arguments = QStringList{TestServersDir() + u'/' + kind.script} + kind.arguments;
  arguments << QStringLiteral("--tls") << certificate << key;
  if (port != 0)
    arguments << QStringLiteral("--port") << QString::number(port);
  return std::make_unique<ServerProcess>(QStringLiteral("/usr/bin/python3"), arguments);
}

class CameraCertificateTest : public testing::TestWithParam<TlsKind> {
protected:
  void SetUp() override {
    Certificates();  // before any TLS is spoken
    area.setFixedSize(352, 288);
  }

  NetworkCamera Camera(const ServerProcess& server) const {
    return NetworkCamera::FromTyped(QStringLiteral("Porch"), GetParam().url.arg(server.Port()), {}, {});
  }

  // A capture without local cameras, showing the one network camera; it keeps every refusal.
  std::unique_ptr<GstCapture> Open(const NetworkCamera& camera) {
    auto capture = std::make_unique<GstCapture>(&area, [] { return QList<CaptureDriver>{}; });
    QObject::connect(capture.get(), &GstCapture::CertificateRefused,
                     [this](const QString& name, const UntrustedCertificate& certificate) {
                       EXPECT_EQ(name, QStringLiteral("Porch"));
                       refusals.push_back(certificate);
                     });
    capture->SetNetworkCameras({camera});
    capture->SetDriverName(camera.name);
    return capture;
  }

  QWidget area;
  std::vector<UntrustedCertificate> refusals;
};

}  // namespace

// The system's trust store decides, for the camera's host: a certificate it vouches for connects
// without a question, one for another name or one nobody vouches for is refused, saying why.
TEST_P(CameraCertificateTest, TheSystemsTrustStoreDecidesForTheCamerasHost) {
  const struct {
    const char* name;
    QString certificate, key;
    const char* why;  // null: it connects
  } cases[] = {
      {"signed for 127.0.0.1", Certificates().serverCertificate, Certificates().serverKey, nullptr},
      {"signed for another name", Certificates().otherNameCertificate, Certificates().otherNameKey,
       "made for another name than 127.0.0.1"},
      {"self-signed", Certificates().rogueCertificate, Certificates().rogueKey, "self-signed"},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.name);
    refusals.clear();
    const auto server = Serve(GetParam(), each.certificate, each.key);
    auto capture = Open(Camera(*server));
    StartAndWait(*capture);
    EXPECT_EQ(capture->Connected(), each.why == nullptr) << capture->Notice().toStdString();
    EXPECT_EQ(capture->GrabLiveFrame(), each.why == nullptr);
    ASSERT_EQ(refusals.size(), each.why ? 1u : 0u);
    if (each.why) {
      EXPECT_NE(refusals[0].Why().find(each.why), std::string::npos) << refusals[0].Why();
      EXPECT_EQ(QString::fromStdString(refusals[0].Sha256()), OpenSslFingerprint(each.certificate));
    }
  }
}

// A self-signed certificate is refused and put to the user once: trying again cannot help until
// its fingerprint is trusted for the camera's host and port, and then the picture comes.
TEST_P(CameraCertificateTest, AnUntrustedCertificateWaitsForItsFingerprintToBeTrusted) {
  const auto server = Serve(GetParam(), Certificates().rogueCertificate, Certificates().rogueKey);
  NetworkCamera camera = Camera(*server);
  auto capture = Open(camera);
  EXPECT_NO_THROW(StartAndWait(*capture));
  ASSERT_EQ(refusals.size(), 1u);
  const QString fingerprint = OpenSslFingerprint(Certificates().rogueCertificate);
  ASSERT_FALSE(fingerprint.isEmpty());
  EXPECT_EQ(QString::fromStdString(refusals[0].Sha256()), fingerprint);
  EXPECT_EQ(refusals[0].Host(), "127.0.0.1");
  EXPECT_NE(refusals[0].Why().find("self-signed"), std::string::npos) << refusals[0].Why();
  EXPECT_FALSE(refusals[0].Changed());
  EXPECT_EQ(capture->Notice(), QStringLiteral("No picture from Porch: certificate not trusted"));
  EXPECT_FALSE(capture->Connected());
  EXPECT_FALSE(capture->GrabLiveFrame());
  QTest::qWait(2500);  // past two retries of a camera that is merely away
  EXPECT_EQ(refusals.size(), 1u);
  EXPECT_FALSE(capture->Connected());

  camera.trustedCertificate = QStringLiteral("127.0.0.1:%1 %2").arg(server->Port()).arg(fingerprint);
  capture->SetNetworkCameras({camera});
  ASSERT_TRUE(QTest::qWaitFor([&] { return capture->Connected(); }, 15000)) << capture->Notice().toStdString();
  EXPECT_TRUE(capture->GrabLiveFrame());
  EXPECT_TRUE(capture->Notice().isEmpty());
  EXPECT_EQ(refusals.size(), 1u);
}

// The trusted fingerprint stands for its host and port only, and for that certificate only: a
// server that shows another one on the same port is asked about again, as a change.
TEST_P(CameraCertificateTest, AnotherCertificateOnTheTrustedPortIsAChange) {
  auto first = Serve(GetParam(), Certificates().rogueCertificate, Certificates().rogueKey);
  const int port = first->Port();
  const QString trusted = OpenSslFingerprint(Certificates().rogueCertificate);
  NetworkCamera camera = Camera(*first);
  camera.trustedCertificate = QStringLiteral("127.0.0.1:%1 %2").arg(port + 1).arg(trusted);
  {
    auto capture = Open(camera);
    StartAndWait(*capture);
    EXPECT_FALSE(capture->Connected());
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_FALSE(refusals[0].Changed()) << "trusted for another port";
  }
  refusals.clear();
  camera.trustedCertificate = QStringLiteral("127.0.0.1:%1 %2").arg(port).arg(trusted);
  {
    auto capture = Open(camera);
    StartAndWait(*capture);
    EXPECT_TRUE(capture->Connected());
  }

  first.reset();
  const auto changed = Serve(GetParam(), Certificates().otherRogueCertificate,
                             Certificates().otherRogueKey, port);
  auto capture = Open(camera);
  StartAndWait(*capture);
  EXPECT_FALSE(capture->Connected());
  ASSERT_EQ(refusals.size(), 1u);
  EXPECT_TRUE(refusals[0].Changed());
  EXPECT_EQ(QString::fromStdString(refusals[0].PreviousFingerprint()), trusted);
  EXPECT_EQ(QString::fromStdString(refusals[0].Sha256()),
            OpenSslFingerprint(Certificates().otherRogueCertificate));
  EXPECT_NE(refusals[0].Why().find("has changed"), std::string::npos) << refusals[0].Why();
  EXPECT_EQ(capture->Notice(), QStringLiteral("No picture from Porch: certificate not trusted"));
}

INSTANTIATE_TEST_SUITE_P(Cameras, CameraCertificateTest, testing::Values(Rtsps, Https),
                         [](const testing::TestParamInfo<TlsKind>& info) {
                           return std::string(info.param.name);
                         });

// A trusted certificate stands for the host and port it was trusted for, the scheme's own port
// when the URL names none; host names compare without case.
TEST(NetworkCamera, ATrustedFingerprintStandsForItsHostAndPortOnly) {
  const struct {
    QString url, trusted, wantServer, wantFingerprint;
  } cases[] = {
      {"https://Cam.Example/video.mjpg", "cam.example:443 AA:01", "cam.example:443", "AA:01"},
      {"rtsps://192.0.2.7/live", "192.0.2.7:322 AA:02", "192.0.2.7:322", "AA:02"},
      {"rtsps://192.0.2.7:8322/live", "192.0.2.7:322 AA:03", "192.0.2.7:8322", ""},
      {"https://192.0.2.8/x", "192.0.2.7:443 AA:04", "192.0.2.8:443", ""},
      {"https://[2001:db8::7]:8443/x", "[2001:db8::7]:8443 AA:05", "[2001:db8::7]:8443", "AA:05"},
      {"https://192.0.2.7/x", "", "192.0.2.7:443", ""},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.url.toStdString());
    NetworkCamera camera = NetworkCamera::FromTyped(QStringLiteral("Door"), each.url, {}, {});
    camera.trustedCertificate = each.trusted;
    EXPECT_EQ(camera.Server(), each.wantServer);
    EXPECT_EQ(camera.TrustedFingerprint(), each.wantFingerprint);
  }
}
