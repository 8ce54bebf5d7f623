#pragma once

class QWidget;
class UntrustedCertificate;

// Asks the user whether to trust a server certificate the system does not vouch for, showing the
// host, the certificate's subject, validity and SHA-256 fingerprint, and saying so when it is not
// the one trusted before. True when the user trusts it.
bool AskToTrust(QWidget* parent, const UntrustedCertificate& certificate);
