#pragma once

#include <QDir>
#include <QTemporaryDir>
#include <memory>

#include "ServerProcess.h"

// The real FTP servers and the scripted one, each serving a folder of its own.
struct PyFtpd {
  PyFtpd() : PyFtpd(QString()) {}
  // Serves another folder, or comes back on the port of an earlier server.
  explicit PyFtpd(const QString& folder, int port = 0)
      : served(folder.isEmpty() ? root.path() : folder),
        server(QStringLiteral("/usr/bin/python3"),
               QStringList{TestServersDir() + QStringLiteral("/pyftpd_server.py"), served,
                           QStringLiteral("webcam"), QStringLiteral("s3cret")} +
                   (port ? QStringList{QString::number(port)} : QStringList{})) {}
  QString File(const QString& name) const { return served + u'/' + name; }

  QTemporaryDir root;
  QString served;
  ServerProcess server;
};

struct Vsftpd {
  Vsftpd()
      : server(QStringLiteral("/bin/bash"),
               {TestServersDir() + QStringLiteral("/vsftpd_server.sh"), dir.path()}) {}
  QString UploadedFile(const QString& name) const {
    return dir.path() + QStringLiteral("/root/upload/") + name;
  }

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
