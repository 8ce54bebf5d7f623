#pragma once

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "ServerProcess.h"
#include "TestCertificates.h"

// The tests' SMTP server (aiosmtpd) in one of its modes; "rogue" serves STARTTLS with a
// certificate nobody trusts.
struct SmtpServer {
  explicit SmtpServer(const QString& mode)
      : server(QStringLiteral("/usr/bin/python3"), Arguments(mode)) {}

  static QStringList Arguments(const QString& mode) {
    const TestCertificates& certificates = Certificates();
    const QString script = QStringLiteral(LORVEX_SOURCE_DIR "/tests/support/servers/smtp_server.py");
    if (mode == QStringLiteral("rogue"))
      return {script, QStringLiteral("starttls"), certificates.rogueCertificate,
              certificates.rogueKey};
    return {script, mode, certificates.serverCertificate, certificates.serverKey};
  }

  // The first received message as the server parsed it; empty when none came in time. A large
  // message's line arrives in pieces: it is read once its end is there.
  QJsonObject Mail(int milliseconds = 10000) {
    if (!server.WaitForOutput(QStringLiteral("MAIL "), milliseconds))
      return {};
    const qsizetype start = server.Output().indexOf(QStringLiteral("MAIL ")) + 5;
    if (!QTest::qWaitFor([&] { return server.Output().indexOf(u'\n', start) >= 0; }, milliseconds))
      return {};
    const QString output = server.Output();
    const qsizetype end = output.indexOf(u'\n', start);
    return QJsonDocument::fromJson(output.mid(start, end - start).toUtf8()).object();
  }

  QStringList Commands() {
    QStringList commands;
    for (const auto& match : QRegularExpression(QStringLiteral("^CMD (\\w+)$"),
                                                QRegularExpression::MultilineOption)
                                 .globalMatch(server.Output()))
      commands << match.captured(1);
    return commands;
  }

  ServerProcess server;
};

// Exim, a real mail server (exim_server.sh): STARTTLS on Port(), TLS from the first byte on
// TlsPort(), which it prints before the port the start waits for. It takes the login "webcam"
// with the password "s3cret" and delivers to a Maildir. The login it offers: "login" (AUTH LOGIN,
// mail taken from anyone), "plain" or "cram" (AUTH PLAIN or CRAM-MD5 only, recipients taken only
// after a login).
struct EximServer {
  explicit EximServer(const QString& login = QStringLiteral("login"))
      : server(QStringLiteral("/bin/bash"),
               {QStringLiteral(LORVEX_SOURCE_DIR "/tests/support/servers/exim_server.sh"),
                dir.path(), Certificates().serverCertificate, Certificates().serverKey, login}) {}

  int Port() { return server.Port(); }
  int TlsPort() {
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("IMPLICIT (\\d+)")).match(server.Output());
    return match.captured(1).toInt();
  }

  // The delivered messages' files, oldest first, once as many as asked for are there.
  QStringList Delivered(int count, int milliseconds = 15000) {
    QStringList files;
    // Those there at the time limit when fewer came.
    static_cast<void>(QTest::qWaitFor(
        [&] {
          files = QDir(dir.path() + QStringLiteral("/Maildir/new")).entryList(QDir::Files, QDir::Time | QDir::Reversed);
          return files.size() >= count;
        },
        milliseconds));
    for (QString& file : files)
      file = dir.path() + QStringLiteral("/Maildir/new/") + file;
    return files;
  }

  // A delivered message's tree as Python's email package reads it.
  static QJsonObject Tree(const QString& file) {
    QProcess reader;
    reader.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(LORVEX_SOURCE_DIR "/tests/support/servers/mail_tree.py"), file});
    reader.waitForFinished(30000);
    return QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
  }

  // Exim's main log: the login and TLS of each message received ("A=login:webcam", "X=TLS1.3").
  QString Log() {
    QFile log(dir.path() + QStringLiteral("/log/mainlog"));
    return log.open(QIODevice::ReadOnly) ? QString::fromLatin1(log.readAll()) : QString();
  }

  QTemporaryDir dir;
  ServerProcess server;
};
