#include "CertificateQuestion.h"

#include <QMessageBox>

#include "UntrustedCertificate.h"

QMessageBox* AskToTrust(QWidget* parent, const UntrustedCertificate& certificate,
                        std::function<void(bool trusted)> answered) {
  const QString host = QString::fromStdString(certificate.Host());
  QString details;
  if (certificate.Changed())
    details = QStringLiteral("The certificate of %1 has changed since you trusted it.\n\n").arg(host);
  details += QStringLiteral("Subject: %1\nValid from %2 to %3 (UTC)\nSHA-256: %4")
                 .arg(QString::fromStdString(certificate.Subject()),
                      QString::fromStdString(certificate.ValidFrom()),
                      QString::fromStdString(certificate.ValidUntil()),
                      QString::fromStdString(certificate.Sha256()));
  auto* box = new QMessageBox(QMessageBox::Question, QStringLiteral("Lorvex"),
                              QStringLiteral("Trust this certificate for %1?").arg(host),
                              QMessageBox::Yes | QMessageBox::No, parent);
  box->setObjectName(QStringLiteral("CertificateQuestion"));
  box->setInformativeText(details);
  box->setDefaultButton(QMessageBox::No);
  // Not modal: a modal box would hold back the main window's close request.
  box->setWindowModality(Qt::NonModal);
  box->setAttribute(Qt::WA_DeleteOnClose);
  QObject::connect(box, &QMessageBox::finished, box, [answered = std::move(answered)](int result) {
    answered(result == QMessageBox::Yes);
  });
  box->show();
  return box;
}
