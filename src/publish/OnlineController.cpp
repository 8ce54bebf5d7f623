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
#include "HostKeyQuestion.h"
#include "LineBreak.h"
#include "PublishLog.h"
#include "PublishState.h"
#include "PublishingTargets.h"
#include "ResponsiveWait.h"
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
      controls_.LabelStatus->setText(StatusTexts::Offline +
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
    controls_.LabelStatus->setText(StatusTexts::OfflineNoInternet);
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
  if (state_.Target)
    state_.Target->Disconnect();
  controls_.TimerRetry->stop();
  qCInfo(PublishLog).noquote() << "Offline from" << ServerName();
}

PublishAccount OnlineController::Account() const {
  PublishAccount account;
  account.protocol = static_cast<PublishAccount::Protocol>(std::max(0, controls_.ComboBoxProtocol->currentIndex()));
  account.host = controls_.EditFTPHost->text();
  account.port = controls_.UpDownPort->Position();
  account.user = controls_.EditFTPUser->text();
  account.password = controls_.EditFTPPasswd->text();
  if (account.protocol == PublishAccount::Protocol::Ftp && account.user.isEmpty()) {  // a guest login
    account.user = QStringLiteral("anonymous");
    account.password = QStringLiteral("guestuser");
  }
  account.path = controls_.EditFTPPath->text();
  account.passive = controls_.CheckBoxPassive->isChecked();
  account.tls = controls_.ComboBoxFTPTls->currentIndex();
  account.region = controls_.EditS3Region->text();
  account.keyFile = controls_.EditSFTPKeyFile->text();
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
    controls_.CheckBoxOnline->setChecked(false);
    throw;
  }

  const QString host = controls_.EditFTPHost->text();
  try {
    ConnectTrusting();
    controls_.LabelStatus->setToolTip({});
    state_.OnlineSinceText = StatusTexts::OnlineSincePrefix +
                             DateTimeText(QDateTime::currentDateTime(), QLocale());
    controls_.LabelStatus->setText(state_.OnlineSinceText);
    PublishingTarget& target = *state_.Target;
    RunResponsive([&target] { target.OpenPath(); }, [&target] { target.Abort(); });
    controls_.TimerRetry->setInterval(controls_.UpDownRetry->Position() * 1000);
    ++state_.OnlineCount;
    state_.UploadFile = UploadFileName(state_.TempDir, state_.OnlineCount);
    controls_.TimerRetry->start();
    qCInfo(PublishLog).noquote() << "Online at" << ServerName() << target.Manner();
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

void OnlineController::ConnectTrusting() {
  for (;;) {
    PublishingTarget& target = *state_.Target;
    try {
      RunResponsive([&target] { target.Connect(); }, [&target] { target.Abort(); });
      return;
    } catch (const UntrustedCertificate& refused) {
      if (!AskToTrust(controls_.CheckBoxOnline->window(), refused))
        throw;
      const QString host = QString::fromStdString(refused.Host());
      state_.TrustedCertificate = host + u' ' + QString::fromStdString(refused.Sha256());
      qCInfo(PublishLog).noquote() << "Certificate" << QString::fromStdString(refused.Sha256())
                                   << "trusted for" << host;
    } catch (const UntrustedHostKey& refused) {
      if (!AskToTrust(controls_.CheckBoxOnline->window(), refused))
        throw;
      const QString server = QString::fromStdString(refused.Server());
      state_.TrustedHostKey = server + u' ' + QString::fromStdString(refused.Fingerprint());
      qCInfo(PublishLog).noquote() << "Host key" << QString::fromStdString(refused.Fingerprint())
                                   << "trusted for" << server;
    }
    // Again, with what the user trusted now.
    state_.Target->Disconnect();
    state_.Target = MakePublishingTarget(Account(), ftp_);
  }
}

QString OnlineController::ServerName() const {
  return controls_.EditFTPHost->text() + u':' + QString::number(controls_.UpDownPort->Position());
}
