#include "HostKeyQuestion.h"

#include <QCoreApplication>
#include <QMessageBox>

#include "QuestionBox.h"
#include "UntrustedHostKey.h"

QMessageBox* AskToTrust(QWidget* parent, const UntrustedHostKey& key,
                        std::function<void(bool trusted)> answered) {
  const QString server = QString::fromStdString(key.Server());
  const QString why =
      key.Changed()
          ? QCoreApplication::translate("HostKeyQuestion",
                                        "The host key of %1 has changed since you trusted it.")
                .arg(server)
          : QCoreApplication::translate("HostKeyQuestion",
                                        "Lorvex has not met %1 before: its host key is how it proves "
                                        "who it is.")
                .arg(server);
  const QString details =
      QCoreApplication::translate("HostKeyQuestion",
                                  "%1\nTrust it only if the fingerprint below is the one the server's "
                                  "owner gives you.\n\nKey type: %2\nFingerprint: %3")
          .arg(why, QString::fromStdString(key.KeyType()), QString::fromStdString(key.Fingerprint()));
  return AskQuestion(parent, QStringLiteral("Lorvex"),
                     QCoreApplication::translate("HostKeyQuestion", "Trust this host key for %1?").arg(server),
                     details, std::move(answered));
}
