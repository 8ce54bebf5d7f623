#pragma once

#include <QPointer>
#include <QString>
#include <exception>
#include <functional>
#include <string>

#include "PublishAccount.h"
#include "PublishControls.h"
#include "SessionCloser.h"
#include "WorkerJob.h"

class Connectivity;
class FtpClient;
class QMessageBox;
class UploadCycle;
struct PublishState;

// Turns publishing on and off as CheckBoxOnline says: connects and logs in to the server of the
// chosen protocol, opens the path and starts the upload cycle, or stops it all; retries every two
// seconds while there is no internet connection. The login and the opening of the path run on a
// worker; the box cannot be turned over until going online has ended one way or the other. Going
// offline hands the session's goodbye to a thread of its own; the next going online waits for it
// there, since an FTP session goes through the window's one client.
class OnlineController {
public:
  OnlineController(const PublishControls& controls, PublishState& state, FtpClient& ftp,
                   Connectivity& connectivity, UploadCycle& cycle);

  void CheckBoxOnlineClick();
  void TimerNoConTimer();
  // Ends a going online under way at once, as if the certificate question were answered No,
  // without touching the box.
  void CancelGoingOnline();
  // Ends going online, the upload under way and the session, without waiting for the server;
  // the goodbye gets a short while more when this object is destroyed.
  void EndSession();
  // From the tick of the box until online, or until it failed.
  bool GoingOnline() const { return goingOnline_; }

  // Shows the online state elsewhere, for example as the tray menu's check mark; changeable is
  // false while going online.
  std::function<void(bool online, bool changeable)> MirrorOnline;

private:
  void MirrorBox();
  void ShowGoingOnline(bool going);
  void GoOnline();
  // The account as the fields say now.
  PublishAccount Account() const;
  // Connects and logs in on the worker; a certificate or host key the user has not trusted is
  // put to the user, and once trusted is kept for the server.
  void Connect(const QString& host);
  void Connected(const QString& host, std::exception_ptr error);
  void AskToTrustServer(const QString& host, std::exception_ptr refused);
  // Again, with what the user trusted now.
  void ConnectTrusted(const QString& host);
  void Online();
  void Failed(const QString& host, std::exception_ptr error);
  void StopPublishing();
  // Host and port, or the endpoint's address, for the log.
  QString ServerName() const;

  PublishControls controls_;
  PublishState& state_;
  FtpClient& ftp_;
  Connectivity& connectivity_;
  UploadCycle& cycle_;
  SessionCloser closer_;  // outlives job_, whose work may be waiting for it
  WorkerJob job_;
  QPointer<QMessageBox> question_;
  bool goingOnline_ = false;
};
