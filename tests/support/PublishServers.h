#pragma once

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "ServerProcess.h"

// The real servers of the publishing protocols beside FTP, each serving a folder of its own and
// able to come back on the port of an earlier one.

// The first "FINGERPRINT <text>" a server printed.
inline QString PrintedFingerprint(ServerProcess& server) {
  const QRegularExpressionMatch match =
      QRegularExpression(QStringLiteral("FINGERPRINT (\\S+)")).match(server.Output());
  return match.captured(1);
}

// OpenSSH's sshd: the test's own user with the key file DIR/user_key, passphrase "key phrase".
struct Sshd {
  static constexpr const char* KeyPassphrase = "key phrase";
  explicit Sshd(const QString& folder = {}, int port = 0)
      : dir(folder.isEmpty() ? own.path() : folder),
        server(QStringLiteral("/bin/bash"),
               QStringList{TestServersDir() + QStringLiteral("/sshd_server.sh"), dir} +
                   (port ? QStringList{QString::number(port)} : QStringList{})) {}
  QString KeyFile() const { return dir + QStringLiteral("/user_key"); }
  QString Folder() const { return dir + QStringLiteral("/upload"); }

  QTemporaryDir own;
  QString dir;
  ServerProcess server;
};

// asyncssh's SFTP server: "webcam" with the password "s3cret", DIR/root as its root.
struct AsyncSshSftp {
  explicit AsyncSshSftp(const QString& folder = {}, int port = 0)
      : dir(folder.isEmpty() ? own.path() : folder),
        server(QStringLiteral("/usr/bin/python3"),
               QStringList{TestServersDir() + QStringLiteral("/asyncssh_sftp.py"), MadeRoot(dir),
                           QStringLiteral("webcam"), QStringLiteral("s3cret")} +
                   (port ? QStringList{QString::number(port)} : QStringList{})) {}
  static QString MadeRoot(const QString& dir) {
    QDir(dir).mkpath(QStringLiteral("root/cam"));
    return dir + QStringLiteral("/root");
  }
  QString File(const QString& name) const { return dir + QStringLiteral("/root/") + name; }

  QTemporaryDir own;
  QString dir;
  ServerProcess server;
};

// The tests' S3 endpoint: access key "AKIDLORVEX", secret "lorvex-secret", region "eu-west-1",
// one bucket "webcams".
struct S3Endpoint {
  static constexpr const char* KeyId = "AKIDLORVEX";
  static constexpr const char* Secret = "lorvex-secret";
  static constexpr const char* Region = "eu-west-1";
  explicit S3Endpoint(const QString& folder = {}, int port = 0)
      : dir(folder.isEmpty() ? own.path() : folder),
        server(QStringLiteral("/usr/bin/python3"),
               QStringList{TestServersDir() + QStringLiteral("/s3_server.py"), MadeBucket(dir),
                           QString::fromLatin1(KeyId), QString::fromLatin1(Secret),
                           QString::fromLatin1(Region), QString::number(port)}) {}
  static QString MadeBucket(const QString& dir) {
    QDir(dir).mkpath(QStringLiteral("webcams"));
    return dir;
  }
  QString Endpoint() const { return QStringLiteral("http://127.0.0.1:%1").arg(server.Port()); }
  QString Object(const QString& key) const { return dir + QStringLiteral("/webcams/") + key; }

  QTemporaryDir own;
  QString dir;
  ServerProcess server;
};

// Apache httpd with mod_dav: "webcam" with the password "s3cret", basic login at /dav/ and
// digest login at /digest/, both the folder DIR/dav; over HTTPS when given a certificate.
struct ApacheDav {
  explicit ApacheDav(const QString& folder = {}, int port = 0, const QString& certificate = {},
                     const QString& key = {})
      : dir(folder.isEmpty() ? own.path() : folder),
        scheme(certificate.isEmpty() ? QStringLiteral("http") : QStringLiteral("https")),
        server(QStringLiteral("/bin/bash"),
               QStringList{TestServersDir() + QStringLiteral("/apache_dav.sh"), dir, QString::number(port)} +
                   (certificate.isEmpty() ? QStringList{} : QStringList{certificate, key})) {}
  QString Url(const QString& share) const {
    return QStringLiteral("%1://127.0.0.1:%2/%3").arg(scheme).arg(server.Port()).arg(share);
  }
  QString File(const QString& name) const { return dir + QStringLiteral("/dav/") + name; }
  // A folder in the share that the server, which may run as another user, can write to.
  bool MakeFolder(const QString& name) const {
    return QDir(File({})).mkpath(name) &&
           QFile::setPermissions(File(name), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                                 QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther |
                                                 QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup);
  }
  QString AccessLog() const {
    QFile log(dir + QStringLiteral("/access.log"));
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
  }

  QTemporaryDir own;
  QString dir;
  QString scheme;
  ServerProcess server;
};
