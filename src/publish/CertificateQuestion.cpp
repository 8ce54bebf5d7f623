/*
 * Fills in the trust question for a certificate and shows it through AskQuestion. The title names
 * the host. The details begin with why the question is asked and how to check, then give the
 * subject, the validity span and the SHA-256 fingerprint. answered is passed on unchanged.
 */
#include "CertificateQuestion.h"

#include <QCoreApplication>
#include <QMessageBox>

#include "QuestionBox.h"
#include "UntrustedCertificate.h"

QMessageBox* AskToTrust(QWidget* parent, const UntrustedCertificate& certificate,
                        std::function<void(bool trusted)> answered) {
  const QString host = QString::fromStdString(certificate.Host());
  // The six arguments fill %1 to %6 in order, so a translation may move the placeholders but has
  // to keep all six.
  const QString details =
      QCoreApplication::translate("CertificateQuestion", "%1\n%2\n\nSubject: %3\nValid from %4 to %5 (UTC)\nSHA-256: %6")
          .arg(QString::fromStdString(certificate.Why()),
               QString::fromUtf8(UntrustedCertificate::HowToCheck),
               QString::fromStdString(certificate.Subject()),
               QString::fromStdString(certificate.ValidFrom()),
               QString::fromStdString(certificate.ValidUntil()),
               QString::fromStdString(certificate.Sha256()));
  return AskQuestion(parent, QStringLiteral("Lorvex"),
                     QCoreApplication::translate("CertificateQuestion", "Trust this certificate for %1?").arg(host), details,
                     std::move(answered));
}
