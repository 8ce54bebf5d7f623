#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include "NetworkCamera.h"

class GstCapture;
class QMessageBox;
class QWidget;
class UntrustedCertificate;

// Puts a network camera's refused certificate to the user, as the upload server's is put: why it
// is asked, how to check it and its fingerprint, in a question that does not block. Yes keeps the
// fingerprint with the camera, for its host and port, and tries the camera again at once; No, or
// closing the box, leaves the camera lost with the reason shown. One question at a time: a
// refusal while one is open waits for the user to pick the camera again.
class CameraTrust : public QObject {
  Q_OBJECT
public:
  // The cameras are the list the settings keep; it must outlive this.
  CameraTrust(QWidget* window, GstCapture& capture, QList<NetworkCamera>& cameras);
  // An open question goes away unanswered.
  ~CameraTrust() override;

private:
  void Ask(const QString& camera, const UntrustedCertificate& certificate);
  void Trust(const QString& camera, const QString& fingerprint);

  QWidget* window_;
  GstCapture& capture_;
  QList<NetworkCamera>& cameras_;
  QPointer<QMessageBox> question_;
};
