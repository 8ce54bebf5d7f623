#pragma once

#include <QString>
#include <functional>
#include <string>

#include "PublishAccount.h"
#include "PublishControls.h"

class Connectivity;
class FtpClient;
class UploadCycle;
struct PublishState;

// Turns publishing on and off as CheckBoxOnline says: connects and logs in to the server of the
// chosen protocol, opens the path and starts the upload cycle, or stops it all; retries every two
// seconds while there is no internet connection.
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
  // The account as the fields say now.
  PublishAccount Account() const;
  // Connects and logs in; a certificate or host key the user has not trusted is put to the user,
  // and once trusted is kept for the server.
  void ConnectTrusting();
  void StopPublishing();
  // Host and port, for the log.
  QString ServerName() const;

  PublishControls controls_;
  PublishState& state_;
  FtpClient& ftp_;
  Connectivity& connectivity_;
  UploadCycle& cycle_;
};
