/*
 * Drives the online check box. Going online builds a publishing target from the form, then
 * connects it and opens its path as two background jobs, then starts the retry timer. Going
 * offline cancels the job, the upload worker and any open question, and hands the target to
 * closer_. When a connection fails on an untrusted certificate or host key, a non-blocking
 * question is asked instead. A Yes stores the fingerprint in state_ and connects again with a new
 * target built from the form.
 */
#include "OnlineController.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QTimer>
#include <stop_token>
#include <utility>

#include "CertificateQuestion.h"
#include "Connectivity.h"
#include "DateTimeText.h"
#include "FieldColor.h"
#include "HostKeyQuestion.h"
#include "LineBreak.h"
#include "PublishLog.h"
#include "PublishState.h"
#include "PublishingTargets.h"
#include "StatusTexts.h"
#include "UpDown.h"
#include "UploadCycle.h"
#include "UploadFileName.h"
#include "UntrustedCertificate.h"
#include "UntrustedHostKey.h"
#include "WithoutSecrets.h"

OnlineController::OnlineController(const PublishControls& controls, PublishState& state,
                                   FtpClient& ftp, Connectivity& connectivity, UploadCycle& cycle)
    : controls_(controls), state_(state), ftp_(ftp), connectivity_(connectivity), cycle_(cycle) {}

// The no-connection timer re-runs the whole click path, so each tick checks connectivity again.
void OnlineController::TimerNoConTimer() {
  CheckBoxOnlineClick();
}

void OnlineController::CheckBoxOnlineClick() {
  controls_.TimerNoCon->stop();
  const bool ticked = controls_.CheckBoxOnline->isChecked();
  // Connectivity is checked first. When the box is ticked but there is no connection, the form is
  // left as it is, the retry count rises and the timer is restarted.
  if (connectivity_.IsInternetConnected()) {
    MirrorBox();
    if (ticked) {
      GoOnline();
    } else {
      StopPublishing();
      controls_.LabelStatus->setText(StatusTexts::Offline() +
                                     StatusTexts::Counter(state_.UploadCount, state_.UploadedBytes));
      // The counts go into the status line first and are reset afterwards.
      state_.UploadCount = 0;
      state_.UploadedBytes = 0;
    }
  } else if (ticked) {
    ++state_.NoConnectionRetries;
    controls_.TimerNoCon->start();
    controls_.LabelStatus->setText(StatusTexts::NoInternet(state_.NoConnectionRetries));
  } else {
    MirrorBox();
    StopPublishing();
    state_.NoConnectionRetries = 0;
    controls_.LabelStatus->setText(StatusTexts::OfflineNoInternet());
  }
}

void OnlineController::MirrorBox() {
  const bool online = controls_.CheckBoxOnline->isChecked();
  controls_.GroupBoxFTP->setEnabled(!online);
  // Fields are coloured as editable only while offline.
  for (QLineEdit* field : {controls_.EditFTPHost, controls_.EditPort, controls_.EditFTPUser,
                           controls_.EditFTPPasswd, controls_.EditFTPPath, controls_.EditFTPFilename})
    SetFieldColor(field, !online);
  // The second argument is true when no going online is in progress.
  if (MirrorOnline)
    MirrorOnline(online, !goingOnline_);
}

void OnlineController::ShowGoingOnline(bool going) {
  goingOnline_ = going;
  // The box is disabled while connecting, so it cannot be toggled halfway through.
  controls_.CheckBoxOnline->setEnabled(!going);
  if (MirrorOnline)
    MirrorOnline(controls_.CheckBoxOnline->isChecked(), !going);
}

void OnlineController::StopPublishing() {
  EndSession();
  controls_.TimerRetry->stop();
  qCInfo(PublishLog).noquote() << "Offline from" << ServerName();
}

void OnlineController::EndSession() {
  CancelGoingOnline();
  cycle_.CancelUploadWorker();
  // std::exchange empties state_.Target before closer_ takes it, so no later step reaches the
  // closed target.
  if (state_.Target)
    closer_.Close(std::exchange(state_.Target, nullptr));
}

void OnlineController::CancelGoingOnline() {
  job_.Cancel();
  if (question_) {
    question_->disconnect();  // no answer: the going online it belonged to is over
    // Disconnected first, so the deferred deletion can no longer run answered.
    question_->deleteLater();
  }
  if (goingOnline_)
    ShowGoingOnline(false);
}

PublishAccount OnlineController::Account() const {
  PublishAccount account;
  // A negative index, as from a combo box with nothing chosen, becomes protocol 0.
  account.protocol =
      static_cast<PublishAccount::Protocol>(std::max(0, controls_.ComboBoxProtocol->currentIndex()));
  account.host = controls_.EditFTPHost->text();
  account.port = controls_.UpDownPort->Position();
  account.user = controls_.EditFTPUser->text();
  account.password = controls_.EditFTPPasswd->text();
  // Only FTP turns an empty user into the anonymous guest login. The other protocols keep the
  // empty user.
  if (account.protocol == PublishAccount::Protocol::Ftp && account.user.isEmpty()) {  // a guest login
    account.user = QStringLiteral("anonymous");
    account.password = QStringLiteral("guestuser");
  }
  account.path = controls_.EditFTPPath->text();
  account.passive = controls_.CheckBoxPassive->isChecked();
  account.tls = controls_.ComboBoxFTPTls->currentIndex();
  account.region = controls_.EditS3Region->text();
  account.keyFile = controls_.EditSFTPKeyFile->text();
  // The trust values come from state_, so an account rebuilt after a Yes carries the newly trusted
  // fingerprint.
  account.trustedCertificate = state_.TrustedCertificate;
  account.trustedHostKey = state_.TrustedHostKey;
  account.periodSeconds = controls_.UpDownRetry->Position();
  return account;
}

void OnlineController::GoOnline() {
  state_.UploadCount = 0;
  state_.UploadedBytes = 0;
  if (controls_.EditFTPFilename->text().isEmpty())
    controls_.EditFTPFilename->setText(QStringLiteral("webcam.jpg"));
  try {
    // A field that cannot be right is refused before anything is sent.
    state_.Target = MakePublishingTarget(Account(), ftp_);
    RequireOneLine(controls_.EditFTPFilename->text().toStdString(), "FTP file name");
  } catch (const std::exception&) {
    // The box is unticked before the exception goes on to the caller.
    controls_.CheckBoxOnline->setChecked(false);
    throw;
  }
  ShowGoingOnline(true);
  Connect(controls_.EditFTPHost->text());
}

void OnlineController::Connect(const QString& host) {
  // The jobs hold their own copy of the shared pointer, so the target stays alive even after
  // state_.Target is replaced.
  const std::shared_ptr<PublishingTarget> target = state_.Target;
  // Both lambdas share this stop_source. request_stop in the abort lambda ends the AwaitClosed
  // wait in the work lambda.
  std::stop_source stop;
  job_.Start(
      [this, target, stop] {
        // The session before may still be saying goodbye on the same FTP client. A stopped wait
        // leaves the client to it; the end of a stopped run is dropped anyway.
        if (closer_.AwaitClosed(stop.get_token()))
          target->Connect();
      },
      [target, stop]() mutable {
        // Stopping the wait comes first. Abort then reaches a Connect that has already begun.
        stop.request_stop();
        target->Abort();
      },
      [this, host](std::exception_ptr error) { Connected(host, error); });
}

void OnlineController::Connected(const QString& host, std::exception_ptr error) {
  // Rethrowing sorts the error by type. Either trust refusal leads to the question, and anything
  // else fails the going online.
  if (error) {
    try {
      std::rethrow_exception(error);
    } catch (const UntrustedCertificate&) {
      AskToTrustServer(host, error);
    } catch (const UntrustedHostKey&) {
      AskToTrustServer(host, error);
    } catch (...) {
      Failed(host, error);
    }
    return;
  }
  // Clears the failure reason an earlier attempt may have left in the tooltip.
  controls_.LabelStatus->setToolTip({});
  state_.OnlineSinceText =
      StatusTexts::OnlineSincePrefix() + DateTimeText(QDateTime::currentDateTime(), QLocale());
  controls_.LabelStatus->setText(state_.OnlineSinceText);
  const std::shared_ptr<PublishingTarget> target = state_.Target;
  // Opening the path is a second job. Its failure goes to Failed, and its success to Online.
  job_.Start([target] { target->OpenPath(); }, [target] { target->Abort(); },
             [this, host](std::exception_ptr error) {
               if (error)
                 Failed(host, error);
               else
                 Online();
             });
}

void OnlineController::AskToTrustServer(const QString& host, std::exception_ptr refused) {
  QWidget* window = controls_.CheckBoxOnline->window();
  try {
    // The original refusal is kept in the lambda, so a No reports that same error.
    std::rethrow_exception(refused);
  } catch (const UntrustedCertificate& certificate) {
    const QString server = QString::fromStdString(certificate.Host());
    const QString fingerprint = QString::fromStdString(certificate.Sha256());
    question_ = AskToTrust(window, certificate, [this, host, refused, server, fingerprint](bool trusted) {
      if (!trusted) {
        Failed(host, refused);
        return;
      }
      // Stored as the server, a space, and then the fingerprint.
      state_.TrustedCertificate = server + u' ' + fingerprint;
      qCInfo(PublishLog).noquote() << "Certificate" << fingerprint << "trusted for" << server;
      ConnectTrusted(host);
    });
  } catch (const UntrustedHostKey& key) {
    const QString server = QString::fromStdString(key.Server());
    const QString fingerprint = QString::fromStdString(key.Fingerprint());
    question_ = AskToTrust(window, key, [this, host, refused, server, fingerprint](bool trusted) {
      if (!trusted) {
        Failed(host, refused);
        return;
      }
      state_.TrustedHostKey = server + u' ' + fingerprint;
      qCInfo(PublishLog).noquote() << "Host key" << fingerprint << "trusted for" << server;
      ConnectTrusted(host);
    });
  }
}

void OnlineController::ConnectTrusted(const QString& host) {
  // The target that met the untrusted server is closed. Its replacement is built from Account(),
  // which now carries the new trust.
  closer_.Close(std::exchange(state_.Target, nullptr));
  try {
    state_.Target = MakePublishingTarget(Account(), ftp_);
  } catch (...) {
    Failed(host, std::current_exception());
    return;
  }
  Connect(host);
}

void OnlineController::Online() {
  // The period is in seconds and the timer takes milliseconds: 30 becomes 30000.
  controls_.TimerRetry->setInterval(controls_.UpDownRetry->Position() * 1000);
  ++state_.OnlineCount;
  // OnlineCount rises before the name is made, so the name is computed from the new count.
  state_.UploadFile = UploadFileName(state_.TempDir, state_.OnlineCount);
  controls_.TimerRetry->start();
  qCInfo(PublishLog).noquote() << "Online at" << ServerName() << state_.Target->Manner();
  ShowGoingOnline(false);
}

void OnlineController::Failed(const QString& host, std::exception_ptr error) {
  QString reason;
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& failure) {
    reason = QString::fromUtf8(failure.what());
  }
  // The status line names the host; the reason is in its tooltip and the log.
  reason = WithoutSecrets(reason, {controls_.EditFTPPasswd->text()});
  qCWarning(PublishLog).noquote() << "Going online at" << ServerName() << "failed:" << reason;
  ShowGoingOnline(false);
  controls_.CheckBoxOnline->setChecked(false);  // runs the offline path
  controls_.LabelStatus->setText(StatusTexts::ConnectionFailed(host));
  controls_.LabelStatus->setToolTip(reason);
}

QString OnlineController::ServerName() const {
  // An endpoint's address names its own port; the port field is the host name's.
  const auto protocol = static_cast<PublishAccount::Protocol>(controls_.ComboBoxProtocol->currentIndex());
  if (protocol == PublishAccount::Protocol::S3 || protocol == PublishAccount::Protocol::WebDav)
    return controls_.EditFTPHost->text();
  return controls_.EditFTPHost->text() + u':' + QString::number(controls_.UpDownPort->Position());
}
