/*
 * Makes the tests' certificates once per process with the openssl command-line tool, in a
 * temporary folder that lasts as long as the process. A certificate authority comes first. Two
 * certificates it signs follow, each made from a key, a signing request and an extension file
 * holding its subjectAltName. Then two self-signed rogue ones are made. Only after all of them
 * exist is SSL_CERT_FILE pointed at the authority, so later TLS in this process trusts exactly
 * what it signed. Any failing openssl run throws out of the initialiser, which leaves the static
 * unset, so the next call tries again.
 */
#include "TestCertificates.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <stdexcept>

namespace {

void OpenSsl(const QStringList& arguments) {
  QProcess openssl;
  openssl.start(QStringLiteral("openssl"), arguments);
  // A run that times out or exits with a non-zero code throws, carrying openssl's error output.
  if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0)
    throw std::runtime_error("openssl failed: " + openssl.readAllStandardError().toStdString());
}

}  // namespace

const TestCertificates& Certificates() {
  // Static, so the files outlive every caller. Both statics are set up on the first call only.
  static QTemporaryDir dir;
  static const TestCertificates made = [] {
    const QString d = dir.path() + u'/';
    // -nodes leaves each private key unencrypted, so a server can read it without a passphrase.
    const QStringList key{QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                          QStringLiteral("-nodes")};
    // The authority is self-signed and valid for two days, like every certificate made here.
    OpenSsl(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + key +
            QStringList{QStringLiteral("-keyout"), d + QStringLiteral("ca.key"),
                        QStringLiteral("-out"), d + QStringLiteral("ca.pem"),
                        QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                        QStringLiteral("/CN=Lorvex Test CA")});
    // Signed by the authority: one for this machine's names, one for another name only.
    const struct {
      QString name;
      const char* names;
    } signedOnes[] = {{QStringLiteral("server"), "IP:127.0.0.1,DNS:localhost"},
                      {QStringLiteral("other-name"), "DNS:camera.invalid"}};
    for (const auto& each : signedOnes) {
      // Both signing requests carry the subject localhost. The names a client checks come from the
      // subjectAltName added at signing.
      OpenSsl(QStringList{QStringLiteral("req")} + key +
              QStringList{QStringLiteral("-keyout"), d + each.name + QStringLiteral(".key"),
                          QStringLiteral("-out"), d + each.name + QStringLiteral(".csr"),
                          QStringLiteral("-subj"), QStringLiteral("/CN=localhost")});
      {
        // The inner block closes the file, so its content is on disk before openssl reads it at
        // signing.
        QFile extensions(d + each.name + QStringLiteral(".ext"));
        extensions.open(QIODevice::WriteOnly);
        extensions.write(QByteArray("subjectAltName=") + each.names + '\n');
      }
      // -CAcreateserial writes a serial file beside the authority on first use; the later signing
      // reuses it.
      OpenSsl({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
               d + each.name + QStringLiteral(".csr"), QStringLiteral("-CA"),
               d + QStringLiteral("ca.pem"), QStringLiteral("-CAkey"), d + QStringLiteral("ca.key"),
               QStringLiteral("-CAcreateserial"), QStringLiteral("-out"),
               d + each.name + QStringLiteral(".pem"), QStringLiteral("-days"), QStringLiteral("2"),
               QStringLiteral("-extfile"), d + each.name + QStringLiteral(".ext")});
    }
    // Self-signed with the same names as the server certificate, so only trust tells them apart,
    // never the host name.
    for (const QString& rogue : {QStringLiteral("rogue"), QStringLiteral("other-rogue")})
      OpenSsl(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + key +
              QStringList{QStringLiteral("-keyout"), d + rogue + QStringLiteral(".key"),
                          QStringLiteral("-out"), d + rogue + QStringLiteral(".pem"),
                          QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                          QStringLiteral("/CN=localhost"), QStringLiteral("-addext"),
                          QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost")});
    // Set before the paths are returned, so no caller can start TLS before the authority is
    // trusted.
    qputenv("SSL_CERT_FILE", (d + QStringLiteral("ca.pem")).toLocal8Bit());
    return TestCertificates{d + QStringLiteral("server.pem"), d + QStringLiteral("server.key"),
                            d + QStringLiteral("rogue.pem"), d + QStringLiteral("rogue.key"),
                            d + QStringLiteral("other-rogue.pem"),
                            d + QStringLiteral("other-rogue.key"),
                            d + QStringLiteral("other-name.pem"),
                            d + QStringLiteral("other-name.key")};
  }();
  return made;
}

QString OpenSslFingerprint(const QString& certificate) {
  QProcess openssl;
  openssl.start(QStringLiteral("openssl"), {QStringLiteral("x509"), QStringLiteral("-in"), certificate,
                                             QStringLiteral("-noout"), QStringLiteral("-fingerprint"),
                                             QStringLiteral("-sha256")});
  openssl.waitForFinished(10000);
  const QString line = QString::fromLatin1(openssl.readAllStandardOutput()).trimmed();
  // openssl prints a label, then '=' and the colon-separated hex pairs; everything after the first
  // '=' is kept. With no output, indexOf gives -1 and mid(0) returns the empty line.
  return line.mid(line.indexOf(u'=') + 1);
}
