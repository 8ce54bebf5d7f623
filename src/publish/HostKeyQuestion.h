#pragma once

#include <functional>

class QMessageBox;
class QWidget;
class UntrustedHostKey;

// Asks the user whether to trust an SSH server's host key, showing the server, the key's type
// and its SHA-256 fingerprint as OpenSSH shows it, and saying so when it is not the key trusted
// before. The box does not block: answered runs once with true when the user trusts it, with
// false on No or when the box is closed. The box deletes itself once answered.
QMessageBox* AskToTrust(QWidget* parent, const UntrustedHostKey& key,
                        std::function<void(bool trusted)> answered);
