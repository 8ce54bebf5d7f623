#pragma once

#include <QString>
#include <string>

// Where the pictures go: an FTP, SFTP, WebDAV or S3-compatible server. Connect and OpenPath
// raise a NetError whose text is the reason (UntrustedCertificate or UntrustedHostKey for a
// server the user has not trusted); Store raises one when the file did not arrive whole. Abort
// may be called from any thread and makes the operation in progress fail at once; Disconnect
// then cleans up.
class PublishingTarget {
public:
  virtual ~PublishingTarget() = default;

  // Reaches the server and logs in.
  virtual void Connect() = 0;
  // Makes sure the folder (or bucket) is there and is where files go from now on.
  virtual void OpenPath() = 0;
  // The local file under the name, in the path; a reader sees the old one or this one whole.
  virtual void Store(const std::string& localFile, const std::string& name) = 0;
  virtual bool Connected() = 0;
  virtual void Disconnect() = 0;
  virtual void Abort() = 0;
  // How the session runs, for the log: "over TLS", "in clear", "over SSH".
  virtual QString Manner() const = 0;
};
