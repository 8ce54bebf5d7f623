#pragma once

#include <QString>
#include <functional>
#include <string>

#include "PublishControls.h"

class Connectivity;
class FtpClient;
class UploadCycle;
struct PublishState;

// Turns publishing on and off as CheckBoxOnline says: connects and logs in to the FTP server,
// changes to the path and starts the upload cycle, or stops it all; retries every two seconds
// while there is no internet connection.
class OnlineController {
public:
  OnlineController(const PublishControls& controls, PublishState& state, FtpClient& ftp,
                   Connectivity& connectivity, UploadCycle& cycle);

  void CheckBoxOnlineClick();
  void TimerNoConTimer();

  // Shows the online state elsewhere, for example as the tray menu's check mark.
  std::function<void(bool online)> MirrorOnline;

private:
  void MirrorBox();
  void GoOnline();
  // Connects and logs in; a certificate the system does not trust is put to the user, and once
  // trusted is kept for the host.
  void ConnectTrusting(const QString& host);
  // The fingerprint the user trusted for the host, empty when none.
  std::string TrustedFingerprint(const QString& host) const;
  void StopPublishing();
  // Host and port, for the log.
  QString ServerName() const;

  PublishControls controls_;
  PublishState& state_;
  FtpClient& ftp_;
  Connectivity& connectivity_;
  UploadCycle& cycle_;
};
