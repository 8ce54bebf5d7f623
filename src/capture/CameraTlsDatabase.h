#pragma once

#include <gst/gst.h>
#include <memory>

class CertificateCheck;
// Not gio.h itself: its "signals" fields clash with Qt's keyword of that name.
typedef struct _GTlsDatabase GTlsDatabase;

// The certificate store a souphttpsrc is given, so that the check sees the certificate of the
// very connection it decides on: GStreamer 1.22's souphttpsrc has no signal that shows it. Every
// chain the connection asks about goes to the check; a refused one fails the connection (with
// "ssl-strict" on). The store holds no reference to the source, which holds the store.
GTlsDatabase* NewCameraTlsDatabase(std::unique_ptr<CertificateCheck> check, GstElement* source);
