#pragma once

#include <QDir>
#include <QTemporaryDir>
#include <memory>

#include "ServerProcess.h"

// The real FTP servers and the scripted one, each serving a folder of its own.
// Where a server listens, and explicit TLS with the given certificate when there is one.
struct FtpServerOptions {
  QString address = QStringLiteral("127.0.0.1");
  QString certificate;
  QString key;
};

struct PyFtpd {
  using Options = FtpServerOptions;
  PyFtpd() : PyFtpd(QString()) {}
  explicit PyFtpd(const Options& options) : PyFtpd(QString(), 0, options) {}
  // Serves another folder, or comes back on the port of an earlier server.
  explicit PyFtpd(const QString& folder, int port = 0, const Options& options = {})
      : served(folder.isEmpty() ? root.path() : folder),
        server(QStringLiteral("/usr/bin/python3"), Arguments(served, port, options), options.address) {}

  // The server's command line after the interpreter.
  static QStringList Arguments(const QString& served, int port, const Options& options) {
    return QStringList{TestServersDir() + QStringLiteral("/pyftpd_server.py"), served,
                       QStringLiteral("webcam"), QStringLiteral("s3cret"), QString::number(port),
                       options.address} +
           (options.certificate.isEmpty() ? QStringList{}
                                          : QStringList{options.certificate, options.key});
  }
  QString File(const QString& name) const { return served + u'/' + name; }

  QTemporaryDir root;
  QString served;
  ServerProcess server;
};

struct Vsftpd {
  // On the address, with explicit TLS demanded when a certificate is given, and more lines of
  // configuration.
  explicit Vsftpd(const QString& address = QStringLiteral("127.0.0.1"),
                  const QString& certificate = {}, const QString& key = {},
                  const QStringList& configuration = {})
      : server(QStringLiteral("/bin/bash"), Arguments(dir.path(), address, certificate, key, configuration),
               address) {}

  // The script's command line.
  static QStringList Arguments(const QString& folder, const QString& address,
                               const QString& certificate = {}, const QString& key = {},
                               const QStringList& configuration = {}) {
    return QStringList{TestServersDir() + QStringLiteral("/vsftpd_server.sh"), folder, address,
                       certificate, key} +
           configuration;
  }
  QString UploadedFile(const QString& name) const {
    return dir.path() + QStringLiteral("/root/upload/") + name;
  }

  QTemporaryDir dir;
  ServerProcess server;
};

// pure-ftpd with the user webcam (password s3cret) in a folder of its own, and more of its
// options ("-x": no names beginning with a dot). The user is not shut in: the server's paths are
// the machine's.
struct PureFtpd {
  explicit PureFtpd(const QStringList& options = {})
      : server(QStringLiteral("/bin/bash"),
               QStringList{TestServersDir() + QStringLiteral("/pureftpd_server.sh"), dir.path(),
                           QStringLiteral("127.0.0.1")} +
                   options) {}
  QString File(const QString& name) const { return dir.path() + QStringLiteral("/root/") + name; }

  QTemporaryDir dir;
  ServerProcess server;
};

struct ScriptedFtp {
  explicit ScriptedFtp(const QString& mode)
      : server(QStringLiteral("/usr/bin/python3"),
               {TestServersDir() + QStringLiteral("/scripted_ftp.py"), mode}) {}

  ServerProcess server;
};

// A local file of the given size with varied bytes.
inline QString MakeLocalFile(const QTemporaryDir& dir, const QString& name, int size, char seed = 'a') {
  const QString path = dir.path() + u'/' + name;
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) {
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
      bytes[i] = static_cast<char>(seed + i * 7);
    file.write(bytes);
  }
  return path;
}

inline QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
