#pragma once

#include <QList>
#include <QString>

#include "CaptureDriver.h"

// A camera reached by a URL instead of the desktop's device monitor: rtsp://, rtsps:// (H.264,
// H.265 or MJPEG over RTP), http://, https:// (MJPEG as multipart/x-mixed-replace) or file://
// (a recording played in a loop at its own rate). The user name and password stay out of the
// URL. The certificate of an rtsps:// or https:// camera is checked as CertificateCheck says.
struct NetworkCamera {
  QString name;
  QString url;
  QString user;
  QString password;
  // "<host>:<port> <SHA-256 fingerprint>" of the certificate the user trusted, empty when none;
  // it stands only while the URL names that host and port.
  QString trustedCertificate;

  // A user name and password typed into the URL are taken out of it into the fields (a field
  // already filled keeps its value); the URL is returned without them.
  static NetworkCamera FromTyped(const QString& name, const QString& url, const QString& user,
                                 const QString& password);
  // True for the schemes above with a host (or, for file://, a path).
  bool Usable() const;
  // "<host>:<port>" of the URL, the port the scheme's own when the URL gives none.
  QString Server() const;
  // The fingerprint trusted for Server(), empty when none.
  QString TrustedFingerprint() const;
  // A driver for the camera list, named by the camera's name.
  CaptureDriver Driver() const;
};
