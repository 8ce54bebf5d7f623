#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

// The notification mail of a list of queued pictures: an HTML text that shows each picture
// inline, the pictures as JPEG parts referred to by "cid:", written through GMime.
class MailMessage {
public:
  static constexpr char Subject[] = "Lorvex Mail Notification";

  // Parses the sender as one mailbox and the recipients as an address list (commas or
  // semicolons; group labels, empty entries and "<>" dropped). Raises for a text the parser
  // rejects or one holding a line break. The pictures are read only by Render.
  MailMessage(const QString& sender, const QString& recipients, const QStringList& names,
              const QString& folder);

  const std::string& SenderAddress() const { return senderAddress_; }
  const std::vector<std::string>& RecipientAddresses() const { return recipientAddresses_; }
  qsizetype PictureCount() const { return names_.size(); }
  // The HTML body's lines, each without its CR LF.
  QStringList HtmlLines() const;
  // The whole message dated now, lines ended by CR LF. Raises when a picture cannot be read.
  std::string Render(const QDateTime& now) const;

private:
  std::string sender_;
  std::string recipients_;
  std::string senderAddress_;
  std::vector<std::string> recipientAddresses_;
  QStringList names_;
  QString folder_;
};
