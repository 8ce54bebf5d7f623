#pragma once

#include <QString>

// The publishing account as the main window's fields give it, read on the user-interface thread.
struct PublishAccount {
  // In the order of ComboBoxProtocol.
  enum class Protocol { Ftp, Sftp, S3, WebDav };

  Protocol protocol = Protocol::Ftp;
  // The host name (FTP, SFTP) or the endpoint's address with its scheme (S3, WebDAV).
  QString host;
  int port = 21;
  QString user;  // or the access key id
  QString password;  // or the secret key, or the key file's passphrase
  QString path;  // the folder, or the bucket and a prefix
  bool passive = false;
  int tls = 0;  // FtpClient::Tls
  QString region;
  QString keyFile;
  // "<host> <SHA-256 fingerprint>" of the certificate the user trusted, empty when none.
  QString trustedCertificate;
  // "<host>:<port> SHA256:..." of the SSH host key the user trusted, empty when none.
  QString trustedHostKey;
  int periodSeconds = 4;
};

// The fingerprint the entry ("<server> <fingerprint>") holds for the server, empty when it is
// for another one.
QString TrustedFor(const QString& entry, const QString& server);
