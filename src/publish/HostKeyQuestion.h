#pragma once

class QWidget;
class UntrustedHostKey;

// Asks the user whether to trust an SSH server's host key, showing the server, the key's type
// and its SHA-256 fingerprint as OpenSSH shows it, and saying so when it is not the key trusted
// before. True when the user trusts it.
bool AskToTrust(QWidget* parent, const UntrustedHostKey& key);
