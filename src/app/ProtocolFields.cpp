/*
 * Adapts the account fields on the publishing page to the protocol chosen in the protocol box. The
 * constructor hooks two signals of that box. Any index change, including one made by loading
 * settings, reruns Show: it relabels the captions from a table indexed by protocol and hides the
 * fields that protocol does not use. Only a choice the user makes runs ChangeDefaultPort, so a
 * stored port is left as loaded. The object keeps a reference to the form's controls, so those
 * controls must outlive it.
 */
#include "ProtocolFields.h"

#include <QCoreApplication>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "MainFormControls.h"
#include "PublishAccount.h"
#include "SftpClient.h"
#include "UpDown.h"

namespace {

// Untranslated captions of one protocol, marked with QT_TRANSLATE_NOOP in the MainFormControls
// context so that Show can translate them at run time; hostExample is a placeholder and is never
// translated.
struct Texts {
  const char* host;
  const char* hostExample;
  const char* user;
  const char* password;
  const char* path;
  const char* fileName;
};

// In the order of PublishAccount::Protocol.
const Texts ProtocolTexts[] = {
    {QT_TRANSLATE_NOOP("MainFormControls", "Host :"), "ftp.example.org", QT_TRANSLATE_NOOP("MainFormControls", "Username :"), QT_TRANSLATE_NOOP("MainFormControls", "Password :"), QT_TRANSLATE_NOOP("MainFormControls", "Path :"), QT_TRANSLATE_NOOP("MainFormControls", "Filename :")},
    {QT_TRANSLATE_NOOP("MainFormControls", "Host :"), "nas.example.org", QT_TRANSLATE_NOOP("MainFormControls", "Username :"), QT_TRANSLATE_NOOP("MainFormControls", "Password / key passphrase :"), QT_TRANSLATE_NOOP("MainFormControls", "Folder :"), QT_TRANSLATE_NOOP("MainFormControls", "Filename :")},
    {QT_TRANSLATE_NOOP("MainFormControls", "Endpoint URL :"), "https://s3.eu-west-1.amazonaws.com", QT_TRANSLATE_NOOP("MainFormControls", "Access key id :"), QT_TRANSLATE_NOOP("MainFormControls", "Secret key :"),
     QT_TRANSLATE_NOOP("MainFormControls", "Bucket/prefix :"), QT_TRANSLATE_NOOP("MainFormControls", "Object name :")},
    {QT_TRANSLATE_NOOP("MainFormControls", "Server URL :"), "https://cloud.example.org/remote.php/dav/files/me", QT_TRANSLATE_NOOP("MainFormControls", "Username :"), QT_TRANSLATE_NOOP("MainFormControls", "Password :"),
     QT_TRANSLATE_NOOP("MainFormControls", "Folder :"), QT_TRANSLATE_NOOP("MainFormControls", "Filename :")},
};

// The FTP control port, the counterpart of SftpClient::DefaultPort when ChangeDefaultPort swaps
// one for the other.
constexpr int FtpPort = 21;

}  // namespace

ProtocolFields::ProtocolFields(const MainFormControls& form) : form_(form) {
  QObject::connect(form.ComboBoxProtocol, &QComboBox::currentIndexChanged, form.ComboBoxProtocol,
                   [this](int protocol) { Show(protocol); });
  // Only the user's choice moves the port: a loaded one stays as it was stored.
  QObject::connect(form.ComboBoxProtocol, &QComboBox::activated, form.ComboBoxProtocol,
                   [this](int protocol) { ChangeDefaultPort(protocol); });
  // Labels the fields for the protocol already selected, since no index change need follow
  // construction.
  Show(form.ComboBoxProtocol->currentIndex());
}

void ProtocolFields::Show(int protocol) {
  using Protocol = PublishAccount::Protocol;
  // A combo box with no selection reports -1; clamping it to 0 shows the captions of the table's
  // first row.
  const auto chosen = static_cast<Protocol>(std::max(0, protocol));
  // The cast turns the protocol straight into a row index, so the table needs one row per
  // protocol, in enum order.
  const Texts& texts = ProtocolTexts[static_cast<int>(chosen)];
  form_.LabelFTPHost->setText(QCoreApplication::translate("MainFormControls", texts.host));
  form_.EditFTPHost->setPlaceholderText(QString::fromUtf8(texts.hostExample));
  form_.LabelFTPUser->setText(QCoreApplication::translate("MainFormControls", texts.user));
  form_.LabelFTPPasswd->setText(QCoreApplication::translate("MainFormControls", texts.password));
  form_.LabelFTPPath->setText(QCoreApplication::translate("MainFormControls", texts.path));
  form_.LabelFTPFilename->setText(QCoreApplication::translate("MainFormControls", texts.fileName));
  // A screen reader names each field after its caption, which follows the protocol.
  for (QLabel* label : {form_.LabelFTPHost, form_.LabelFTPUser, form_.LabelFTPPasswd,
                        form_.LabelFTPPath, form_.LabelFTPFilename})
    label->buddy()->setAccessibleName(label->text().remove(u':').simplified());
  // Only FTP and SFTP take a separate port; the other protocols are reached through a URL, so the
  // port field and its spinner hide.
  const bool hostName = chosen == Protocol::Ftp || chosen == Protocol::Sftp;
  form_.EditPort->setVisible(hostName);
  form_.UpDownPort->setVisible(hostName);
  // Passive mode and the TLS choice apply to FTP alone.
  form_.CheckBoxPassive->setVisible(chosen == Protocol::Ftp);
  form_.ComboBoxFTPTls->setVisible(chosen == Protocol::Ftp);
  form_.LabelS3Region->setVisible(chosen == Protocol::S3);
  form_.EditS3Region->setVisible(chosen == Protocol::S3);
  form_.LabelSFTPKeyFile->setVisible(chosen == Protocol::Sftp);
  form_.EditSFTPKeyFile->setVisible(chosen == Protocol::Sftp);
}

// Swaps the port only while it still holds the other protocol's default, so a port the user typed
// survives a change of protocol. For example, 21 becomes SftpClient::DefaultPort when SFTP is
// chosen, while 2121 stays. Any protocol other than FTP or SFTP leaves the port as it is.
void ProtocolFields::ChangeDefaultPort(int protocol) {
  const auto chosen = static_cast<PublishAccount::Protocol>(protocol);
  const int port = form_.UpDownPort->Position();
  if (chosen == PublishAccount::Protocol::Sftp && port == FtpPort)
    form_.UpDownPort->SetPosition(SftpClient::DefaultPort);
  else if (chosen == PublishAccount::Protocol::Ftp && port == SftpClient::DefaultPort)
    form_.UpDownPort->SetPosition(FtpPort);
}
