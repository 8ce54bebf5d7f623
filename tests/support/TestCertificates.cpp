#include "TestCertificates.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <stdexcept>

namespace {

void OpenSsl(const QStringList& arguments) {
  QProcess openssl;
  openssl.start(QStringLiteral("openssl"), arguments);
  if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0)
    throw std::runtime_error("openssl failed: " + openssl.readAllStandardError().toStdString());
}

}  // namespace

const TestCertificates& Certificates() {
  static QTemporaryDir dir;
  static const TestCertificates made = [] {
    const QString d = dir.path() + u'/';
    const QStringList key{QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                          QStringLiteral("-nodes")};
    OpenSsl(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + key +
            QStringList{QStringLiteral("-keyout"), d + QStringLiteral("ca.key"),
                        QStringLiteral("-out"), d + QStringLiteral("ca.pem"),
                        QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                        QStringLiteral("/CN=Lorvex Test CA")});
    OpenSsl(QStringList{QStringLiteral("req")} + key +
            QStringList{QStringLiteral("-keyout"), d + QStringLiteral("server.key"),
                        QStringLiteral("-out"), d + QStringLiteral("server.csr"),
                        QStringLiteral("-subj"), QStringLiteral("/CN=localhost")});
    {
      QFile extensions(d + QStringLiteral("server.ext"));
      extensions.open(QIODevice::WriteOnly);
      extensions.write("subjectAltName=IP:127.0.0.1,DNS:localhost\n");
    }
    OpenSsl({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
             d + QStringLiteral("server.csr"), QStringLiteral("-CA"), d + QStringLiteral("ca.pem"),
             QStringLiteral("-CAkey"), d + QStringLiteral("ca.key"),
             QStringLiteral("-CAcreateserial"), QStringLiteral("-out"),
             d + QStringLiteral("server.pem"), QStringLiteral("-days"), QStringLiteral("2"),
             QStringLiteral("-extfile"), d + QStringLiteral("server.ext")});
    for (const QString& rogue : {QStringLiteral("rogue"), QStringLiteral("other-rogue")})
      OpenSsl(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + key +
              QStringList{QStringLiteral("-keyout"), d + rogue + QStringLiteral(".key"),
                          QStringLiteral("-out"), d + rogue + QStringLiteral(".pem"),
                          QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                          QStringLiteral("/CN=localhost"), QStringLiteral("-addext"),
                          QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost")});
    qputenv("SSL_CERT_FILE", (d + QStringLiteral("ca.pem")).toLocal8Bit());
    return TestCertificates{d + QStringLiteral("server.pem"), d + QStringLiteral("server.key"),
                            d + QStringLiteral("rogue.pem"), d + QStringLiteral("rogue.key"),
                            d + QStringLiteral("other-rogue.pem"),
                            d + QStringLiteral("other-rogue.key")};
  }();
  return made;
}
