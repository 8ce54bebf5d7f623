#pragma once

#include <string>

#include "CurlSession.h"

// Stores files in a WebDAV folder (Nextcloud, NAS boxes, Apache's mod_dav): each one PUT under a
// temporary name and moved onto its own with "Overwrite: T", so a reader never sees it
// half-written. HTTP basic or digest login; over HTTPS the certificate rules of CurlSession.
class WebDavClient {
public:
  // folderUrl: "https://cloud.example.org/remote.php/dav/files/me", then the folder beneath.
  void SetAccount(const std::string& url, const std::string& folder, const std::string& user,
                  const std::string& password);
  void SetTrustedCertificate(const std::string& fingerprint) { session_.SetTrustedCertificate(fingerprint); }
  // Asks for the folder's properties: a wrong login or a missing folder is refused here.
  void CheckFolder();
  void Store(const std::string& localFile, const std::string& name);
  // The host requests go to, which names the certificate a server shows.
  std::string Host() const { return CurlSession::HostOf(folderUrl_); }
  void Abort() { session_.Abort(); }
  void Clear() { session_.Clear(); }

private:
  std::string FileUrl(const std::string& name) const;
  void Expect(const CurlSession::Reply& reply, const std::string& what) const;

  CurlSession session_;
  std::string folderUrl_;  // ends with a slash
};
