#pragma once

#include <QPointer>
#include <QString>
#include <exception>
#include <functional>
#include <string>

#include "PublishControls.h"
#include "WorkerJob.h"

class Connectivity;
class FtpClient;
class QMessageBox;
class UploadCycle;
struct PublishState;

// Turns publishing on and off as CheckBoxOnline says: connects and logs in to the FTP server,
// changes to the path and starts the upload cycle, or stops it all; retries every two seconds
// while there is no internet connection. The login and the directory change run on a worker; the
// box cannot be turned over until going online has ended one way or the other.
class OnlineController {
public:
  OnlineController(const PublishControls& controls, PublishState& state, FtpClient& ftp,
                   Connectivity& connectivity, UploadCycle& cycle);

  void CheckBoxOnlineClick();
  void TimerNoConTimer();
  // Ends a going online under way at once, as if the certificate question were answered No,
  // without touching the box.
  void CancelGoingOnline();
  // From the tick of the box until online, or until it failed.
  bool GoingOnline() const { return goingOnline_; }

  // Shows the online state elsewhere, for example as the tray menu's check mark; changeable is
  // false while going online.
  std::function<void(bool online, bool changeable)> MirrorOnline;

private:
  void MirrorBox();
  void ShowGoingOnline(bool going);
  void GoOnline();
  // Connects and logs in on the worker; a certificate the system does not trust is put to the
  // user, and once trusted is kept for the host.
  void Connect(const QString& host, const std::string& path);
  void Connected(const QString& host, const std::string& path, std::exception_ptr error);
  void AskAboutCertificate(const QString& host, const std::string& path, std::exception_ptr refused);
  void Online();
  void Failed(const QString& host, std::exception_ptr error);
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
  WorkerJob job_;
  QPointer<QMessageBox> question_;
  bool goingOnline_ = false;
};
