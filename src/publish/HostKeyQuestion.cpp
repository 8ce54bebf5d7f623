#include "HostKeyQuestion.h"

#include <QMessageBox>

#include "UntrustedHostKey.h"

bool AskToTrust(QWidget* parent, const UntrustedHostKey& key) {
  const QString server = QString::fromStdString(key.Server());
  QString details;
  if (key.Changed())
    details = QStringLiteral("The host key of %1 has changed since you trusted it.\n\n").arg(server);
  details += QStringLiteral("Key type: %1\nFingerprint: %2")
                 .arg(QString::fromStdString(key.KeyType()), QString::fromStdString(key.Fingerprint()));
  QMessageBox box(QMessageBox::Question, QStringLiteral("Lorvex"),
                  QStringLiteral("Trust this host key for %1?").arg(server),
                  QMessageBox::Yes | QMessageBox::No, parent);
  box.setInformativeText(details);
  box.setDefaultButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}
