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

#include "CertificateQuestion.h"
#include "Connectivity.h"
#include "DateTimeText.h"
#include "FieldColor.h"
#include "FtpClient.h"
#include "LineBreak.h"
#include "PublishLog.h"
#include "PublishState.h"
#include "StatusTexts.h"
#include "UpDown.h"
#include "UploadCycle.h"
#include "UploadFileName.h"
#include "UntrustedCertificate.h"
#include "WithoutSecrets.h"

OnlineController::OnlineController(const PublishControls& controls, PublishState& state,
                                   FtpClient& ftp, Connectivity& connectivity, UploadCycle& cycle)
    : controls_(controls), state_(state), ftp_(ftp), connectivity_(connectivity), cycle_(cycle) {}

void OnlineController::TimerNoConTimer() {
  CheckBoxOnlineClick();
}

void OnlineController::CheckBoxOnlineClick() {
  controls_.TimerNoCon->stop();
  const bool ticked = controls_.CheckBoxOnline->isChecked();
  if (connectivity_.IsInternetConnected()) {
    MirrorBox();
    if (ticked) {
      GoOnline();
    } else {
      StopPublishing();
      controls_.LabelStatus->setText(StatusTexts::Offline() +
                                     StatusTexts::Counter(state_.UploadCount, state_.UploadedBytes));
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
  for (QLineEdit* field : {controls_.EditFTPHost, controls_.EditPort, controls_.EditFTPUser,
                           controls_.EditFTPPasswd, controls_.EditFTPPath, controls_.EditFTPFilename})
    SetFieldColor(field, !online);
  if (MirrorOnline)
    MirrorOnline(online, !goingOnline_);
}

void OnlineController::ShowGoingOnline(bool going) {
  goingOnline_ = going;
  controls_.CheckBoxOnline->setEnabled(!going);
  if (MirrorOnline)
    MirrorOnline(controls_.CheckBoxOnline->isChecked(), !going);
}

void OnlineController::StopPublishing() {
  CancelGoingOnline();
  cycle_.CancelUploadWorker();
  ftp_.Disconnect();
  controls_.TimerRetry->stop();
  qCInfo(PublishLog).noquote() << "Offline from" << ServerName();
}

void OnlineController::CancelGoingOnline() {
  job_.Cancel();
  if (question_) {
    question_->disconnect();  // no answer: the going online it belonged to is over
    question_->deleteLater();
  }
  if (goingOnline_)
    ShowGoingOnline(false);
}

void OnlineController::GoOnline() {
  state_.UploadCount = 0;
  state_.UploadedBytes = 0;
  const QString host = controls_.EditFTPHost->text();
  std::string user = controls_.EditFTPUser->text().toStdString();
  std::string password = controls_.EditFTPPasswd->text().toStdString();
  if (user.empty()) {  // a guest login
    user = "anonymous";
    password = "guestuser";
  }
  if (controls_.EditFTPFilename->text().isEmpty())
    controls_.EditFTPFilename->setText(QStringLiteral("webcam.jpg"));
  const std::string path = controls_.EditFTPPath->text().toStdString();
  try {
    // A line break in any of these would inject an FTP command: refused before anything is sent.
    ftp_.SetServer(host.toStdString(), controls_.UpDownPort->Position(), user, password);
    RequireOneLine(path, "FTP path");
    RequireOneLine(controls_.EditFTPFilename->text().toStdString(), "FTP file name");
  } catch (const std::exception&) {
    controls_.CheckBoxOnline->setChecked(false);
    throw;
  }
  ShowGoingOnline(true);
  ftp_.SetPassive(controls_.CheckBoxPassive->isChecked());
  Connect(host, path);
}

void OnlineController::Connect(const QString& host, const std::string& path) {
  ftp_.SetSecurity(static_cast<FtpClient::Tls>(std::max(0, controls_.ComboBoxFTPTls->currentIndex())),
                   TrustedFingerprint(host));
  job_.Start([this] { ftp_.ConnectAndLogin(); }, [this] { ftp_.Abort(); },
             [this, host, path](std::exception_ptr error) { Connected(host, path, error); });
}

void OnlineController::Connected(const QString& host, const std::string& path,
                                 std::exception_ptr error) {
  if (error) {
    try {
      std::rethrow_exception(error);
    } catch (const UntrustedCertificate&) {
      AskAboutCertificate(host, path, error);
    } catch (...) {
      Failed(host, error);
    }
    return;
  }
  controls_.LabelStatus->setToolTip({});
  state_.OnlineSinceText =
      StatusTexts::OnlineSincePrefix() + DateTimeText(QDateTime::currentDateTime(), QLocale());
  controls_.LabelStatus->setText(state_.OnlineSinceText);
  job_.Start([this, path] { ftp_.ChangeDir(path); }, [this] { ftp_.Abort(); },
             [this, host](std::exception_ptr error) {
               if (error)
                 Failed(host, error);
               else
                 Online();
             });
}

void OnlineController::AskAboutCertificate(const QString& host, const std::string& path,
                                           std::exception_ptr refused) {
  try {
    std::rethrow_exception(refused);
  } catch (const UntrustedCertificate& certificate) {
    const QString fingerprint = QString::fromStdString(certificate.Sha256());
    question_ = AskToTrust(controls_.CheckBoxOnline->window(), certificate,
                           [this, host, path, fingerprint, refused](bool trusted) {
                             if (!trusted) {
                               Failed(host, refused);
                               return;
                             }
                             state_.TrustedCertificate = host + u' ' + fingerprint;
                             qCInfo(PublishLog).noquote()
                                 << "Certificate" << fingerprint << "trusted for" << host;
                             Connect(host, path);
                           });
  }
}

void OnlineController::Online() {
  controls_.TimerRetry->setInterval(controls_.UpDownRetry->Position() * 1000);
  ++state_.OnlineCount;
  state_.UploadFile = UploadFileName(state_.TempDir, state_.OnlineCount);
  controls_.TimerRetry->start();
  qCInfo(PublishLog).noquote() << "Online at" << ServerName()
                               << (ftp_.Encrypted() ? "over TLS" : "in clear");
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

std::string OnlineController::TrustedFingerprint(const QString& host) const {
  const qsizetype space = state_.TrustedCertificate.lastIndexOf(u' ');
  if (space < 0 || state_.TrustedCertificate.left(space) != host)
    return {};
  return state_.TrustedCertificate.mid(space + 1).toStdString();
}

QString OnlineController::ServerName() const {
  return controls_.EditFTPHost->text() + u':' + QString::number(controls_.UpDownPort->Position());
}
