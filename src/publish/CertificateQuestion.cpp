#include "CertificateQuestion.h"

#include <QCoreApplication>
#include <QMessageBox>

#include "UntrustedCertificate.h"

bool AskToTrust(QWidget* parent, const UntrustedCertificate& certificate) {
  const QString host = QString::fromStdString(certificate.Host());
  QString details;
  if (certificate.Changed())
    details = QCoreApplication::translate("CertificateQuestion", "The certificate of %1 has changed since you trusted it.\n\n").arg(host);
  details += QCoreApplication::translate("CertificateQuestion", "Subject: %1\nValid from %2 to %3 (UTC)\nSHA-256: %4")
                 .arg(QString::fromStdString(certificate.Subject()),
                      QString::fromStdString(certificate.ValidFrom()),
                      QString::fromStdString(certificate.ValidUntil()),
                      QString::fromStdString(certificate.Sha256()));
  QMessageBox box(QMessageBox::Question, QStringLiteral("Lorvex"),
                  QCoreApplication::translate("CertificateQuestion", "Trust this certificate for %1?").arg(host),
                  QMessageBox::Yes | QMessageBox::No, parent);
  box.setInformativeText(details);
  box.setDefaultButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}
