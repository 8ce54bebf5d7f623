#pragma once

#include <QList>
#include <QString>

#include "CaptureDriver.h"

// A camera reached by a URL instead of the desktop's device monitor: rtsp://, rtsps:// (H.264,
// H.265 or MJPEG over RTP), http://, https:// (MJPEG as multipart/x-mixed-replace) or file://
// (a recording played in a loop at its own rate). The user name and password stay out of the
// URL.
struct NetworkCamera {
  QString name;
  QString url;
  QString user;
  QString password;

  // A user name and password typed into the URL are taken out of it into the fields (a field
  // already filled keeps its value); the URL is returned without them.
  static NetworkCamera FromTyped(const QString& name, const QString& url, const QString& user,
                                 const QString& password);
  // True for the schemes above with a host (or, for file://, a path).
  bool Usable() const;
  // A driver for the camera list, named by the camera's name.
  CaptureDriver Driver() const;
};
