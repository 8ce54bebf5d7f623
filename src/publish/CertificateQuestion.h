#pragma once

#include <functional>

class QMessageBox;
class QWidget;
class UntrustedCertificate;

// Asks the user whether to trust a server certificate the system does not vouch for, showing the
// host, the certificate's subject, validity and SHA-256 fingerprint, and saying so when it is not
// the one trusted before. The box does not block: answered runs once with true when the user
// trusts it, with false on No or when the box is closed. The box deletes itself once answered.
QMessageBox* AskToTrust(QWidget* parent, const UntrustedCertificate& certificate,
                        std::function<void(bool trusted)> answered);
