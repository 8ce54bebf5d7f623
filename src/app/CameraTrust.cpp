/*
 * Links the capture's certificate refusals to a trust question that does not block. A yes writes
 * the fingerprint into the shared camera list, and that list is then handed back to the capture.
 */
#include "CameraTrust.h"

#include <QMessageBox>

#include "CaptureLog.h"
#include "CertificateQuestion.h"
#include "GstCapture.h"

CameraTrust::CameraTrust(QWidget* window, GstCapture& capture, QList<NetworkCamera>& cameras)
    : window_(window), capture_(capture), cameras_(cameras) {
  connect(&capture_, &GstCapture::CertificateRefused, this, &CameraTrust::Ask);
}

CameraTrust::~CameraTrust() {
  if (question_) {
    question_->disconnect();
    question_->deleteLater();
  }
}

void CameraTrust::Ask(const QString& camera, const UntrustedCertificate& certificate) {
  // A refusal that arrives while a question is open is dropped, not queued.
  if (question_)
    return;
  const QString fingerprint = QString::fromStdString(certificate.Sha256());
  question_ = AskToTrust(window_, certificate, [this, camera, fingerprint](bool trusted) {
    if (trusted)
      Trust(camera, fingerprint);
  });
}

void CameraTrust::Trust(const QString& camera, const QString& fingerprint) {
  for (NetworkCamera& each : cameras_) {
    if (each.name != camera)
      continue;
    // Stored as the server, a space, then the fingerprint. Every camera with that name gets it.
    each.trustedCertificate = each.Server() + u' ' + fingerprint;
    qCInfo(CaptureLog).noquote() << "Certificate" << fingerprint << "trusted for" << each.Server();
  }
  // The camera list made afresh tries the lost camera again at once.
  capture_.SetNetworkCameras(cameras_);
}
