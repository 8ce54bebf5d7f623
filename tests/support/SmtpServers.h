#pragma once

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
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
