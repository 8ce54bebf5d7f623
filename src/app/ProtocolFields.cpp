#include "ProtocolFields.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "MainFormControls.h"
#include "PublishAccount.h"
#include "SftpClient.h"
#include "UpDown.h"

namespace {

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
    {"Host :", "ftp.example.org", "Username :", "Password :", "Path :", "Filename :"},
    {"Host :", "nas.example.org", "Username :", "Password / key passphrase :", "Folder :", "Filename :"},
    {"Endpoint URL :", "https://s3.eu-west-1.amazonaws.com", "Access key id :", "Secret key :",
     "Bucket/prefix :", "Object name :"},
    {"Server URL :", "https://cloud.example.org/remote.php/dav/files/me", "Username :", "Password :",
     "Folder :", "Filename :"},
};

constexpr int FtpPort = 21;

}  // namespace

ProtocolFields::ProtocolFields(const MainFormControls& form) : form_(form) {
  QObject::connect(form.ComboBoxProtocol, &QComboBox::currentIndexChanged, form.ComboBoxProtocol,
                   [this](int protocol) { Show(protocol); });
  // Only the user's choice moves the port: a loaded one stays as it was stored.
  QObject::connect(form.ComboBoxProtocol, &QComboBox::activated, form.ComboBoxProtocol,
                   [this](int protocol) { ChangeDefaultPort(protocol); });
  Show(form.ComboBoxProtocol->currentIndex());
}

void ProtocolFields::Show(int protocol) {
  using Protocol = PublishAccount::Protocol;
  const auto chosen = static_cast<Protocol>(std::max(0, protocol));
  const Texts& texts = ProtocolTexts[static_cast<int>(chosen)];
  form_.LabelFTPHost->setText(QString::fromUtf8(texts.host));
  form_.EditFTPHost->setPlaceholderText(QString::fromUtf8(texts.hostExample));
  form_.LabelFTPUser->setText(QString::fromUtf8(texts.user));
  form_.LabelFTPPasswd->setText(QString::fromUtf8(texts.password));
  form_.LabelFTPPath->setText(QString::fromUtf8(texts.path));
  form_.LabelFTPFilename->setText(QString::fromUtf8(texts.fileName));
  const bool hostName = chosen == Protocol::Ftp || chosen == Protocol::Sftp;
  form_.EditPort->setVisible(hostName);
  form_.UpDownPort->setVisible(hostName);
  form_.CheckBoxPassive->setVisible(chosen == Protocol::Ftp);
  form_.ComboBoxFTPTls->setVisible(chosen == Protocol::Ftp);
  form_.LabelS3Region->setVisible(chosen == Protocol::S3);
  form_.EditS3Region->setVisible(chosen == Protocol::S3);
  form_.LabelSFTPKeyFile->setVisible(chosen == Protocol::Sftp);
  form_.EditSFTPKeyFile->setVisible(chosen == Protocol::Sftp);
}

void ProtocolFields::ChangeDefaultPort(int protocol) {
  const auto chosen = static_cast<PublishAccount::Protocol>(protocol);
  const int port = form_.UpDownPort->Position();
  if (chosen == PublishAccount::Protocol::Sftp && port == FtpPort)
    form_.UpDownPort->SetPosition(SftpClient::DefaultPort);
  else if (chosen == PublishAccount::Protocol::Ftp && port == SftpClient::DefaultPort)
    form_.UpDownPort->SetPosition(FtpPort);
}
