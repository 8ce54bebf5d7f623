#pragma once

#include <functional>

class QMessageBox;
class QWidget;
class UntrustedCertificate;

// Asks the user whether to trust a server certificate the system does not vouch for: why it is
// asked (self-signed, an unknown authority, another name, expired, not the one trusted before),
// how to check it, and the certificate's subject, validity and SHA-256 fingerprint. The box does
// not block (AskQuestion): answered runs once with true when the user trusts it, with false on No
// or when the box is closed.
QMessageBox* AskToTrust(QWidget* parent, const UntrustedCertificate& certificate,
                        std::function<void(bool trusted)> answered);
