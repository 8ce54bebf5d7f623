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
  // semicolons; group labels, empty entries and "<>" dropped). Raises for an entry the parser
  // rejects, naming it, or a text holding a line break. The pictures are read only by Render.
  MailMessage(const QString& sender, const QString& recipients, const QStringList& names,
              const QString& folder);

  const std::string& SenderAddress() const { return senderAddress_; }
  const std::vector<std::string>& RecipientAddresses() const { return recipientAddresses_; }
  qsizetype PictureCount() const { return names_.size(); }
  // The HTML body's lines, each without its CR LF: the heading, each picture with its caption
  // below it, the closing tags.
  QStringList HtmlLines() const;
  // The plain text body's lines: what the HTML shows, in words (heading, each picture's moment
  // and name).
  QStringList TextLines() const;
  // The whole message dated now with a fresh Message-ID, lines ended by CR LF. Raises when a
  // picture cannot be read.
  std::string Render(const QDateTime& now) const;

private:
  std::string sender_;
  std::string recipients_;
  std::string senderAddress_;
  std::vector<std::string> recipientAddresses_;
  QStringList names_;
  QString folder_;
};
