#include "OnlineController.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTimer>

#include "CertificateQuestion.h"
#include "Connectivity.h"
#include "DateTimeText.h"
#include "FieldColor.h"
#include "FtpClient.h"
#include "LineBreak.h"
#include "PublishLog.h"
#include "PublishState.h"
#include "ResponsiveWait.h"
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
    // The window shows the new state before the network is used.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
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
    MirrorOnline(online);
}

void OnlineController::StopPublishing() {
  cycle_.CancelUploadWorker();
  ftp_.Disconnect();
  controls_.TimerRetry->stop();
  qCInfo(PublishLog).noquote() << "Offline from" << ServerName();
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

  try {
    ftp_.SetPassive(controls_.CheckBoxPassive->isChecked());
    ConnectTrusting(host);
    controls_.LabelStatus->setToolTip({});
    state_.OnlineSinceText = StatusTexts::OnlineSincePrefix() +
                             DateTimeText(QDateTime::currentDateTime(), QLocale());
    controls_.LabelStatus->setText(state_.OnlineSinceText);
    RunResponsive([this, &path] { ftp_.ChangeDir(path); }, [this] { ftp_.Abort(); });
    controls_.TimerRetry->setInterval(controls_.UpDownRetry->Position() * 1000);
    ++state_.OnlineCount;
    state_.UploadFile = UploadFileName(state_.TempDir, state_.OnlineCount);
    controls_.TimerRetry->start();
    qCInfo(PublishLog).noquote() << "Online at" << ServerName()
                                 << (ftp_.Encrypted() ? "over TLS" : "in clear");
  } catch (const std::exception& error) {
    // The status line names the host; the reason is in its tooltip and the log.
    const QString reason =
        WithoutSecrets(QString::fromUtf8(error.what()), {controls_.EditFTPPasswd->text()});
    qCWarning(PublishLog).noquote() << "Going online at" << ServerName() << "failed:" << reason;
    controls_.CheckBoxOnline->setChecked(false);  // runs the offline path
    controls_.LabelStatus->setText(StatusTexts::ConnectionFailed(host));
    controls_.LabelStatus->setToolTip(reason);
  }
}

void OnlineController::ConnectTrusting(const QString& host) {
  for (;;) {
    ftp_.SetSecurity(static_cast<FtpClient::Tls>(std::max(0, controls_.ComboBoxFTPTls->currentIndex())),
                     TrustedFingerprint(host));
    try {
      RunResponsive([this] { ftp_.ConnectAndLogin(); }, [this] { ftp_.Abort(); });
      return;
    } catch (const UntrustedCertificate& refused) {
      if (!AskToTrust(controls_.CheckBoxOnline->window(), refused))
        throw;
      state_.TrustedCertificate = host + u' ' + QString::fromStdString(refused.Sha256());
      qCInfo(PublishLog).noquote() << "Certificate" << QString::fromStdString(refused.Sha256())
                                   << "trusted for" << host;
    }
  }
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
