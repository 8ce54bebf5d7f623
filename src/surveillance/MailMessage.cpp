#include "MailMessage.h"

#include <QFile>
#include <QLocale>
// GLib names a structure field "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <gmime/gmime.h>
#pragma pop_macro("signals")
#include <algorithm>
#include <memory>
#include <stdexcept>

#include "DateTimeText.h"
#include "LineBreak.h"
#include "MakerPage.h"
#include "SurveillancePaths.h"

namespace {

void InitGMime() {
  static const bool initialised = [] {
    g_mime_init();
    return true;
  }();
  (void)initialised;
}

struct GObjectUnref {
  void operator()(gpointer object) const {
    if (object)
      g_object_unref(object);
  }
};
template <typename T>
using Owned = std::unique_ptr<T, GObjectUnref>;

// Every mailbox of the list, those of groups included, in order; "<>" dropped.
void CollectMailboxes(InternetAddressList* list, InternetAddressList* into) {
  for (int i = 0; i < internet_address_list_length(list); ++i) {
    InternetAddress* address = internet_address_list_get_address(list, i);
    if (INTERNET_ADDRESS_IS_GROUP(address)) {
      CollectMailboxes(internet_address_group_get_members(INTERNET_ADDRESS_GROUP(address)), into);
    } else {
      const char* addr = internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(address));
      if (addr && *addr)
        internet_address_list_add(into, address);
    }
  }
}

// The entries of an address list: the text between commas or semicolons outside quoted
// strings, comments and angle brackets. Users separate addresses with semicolons as with commas;
// a group's label stays on its first member's entry and is dropped when that entry is parsed.
std::vector<std::string> Entries(const std::string& text) {
  std::vector<std::string> entries(1);
  bool quoted = false;
  int comment = 0;
  bool angle = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if ((quoted || comment > 0) && c == '\\' && i + 1 < text.size()) {
      entries.back() += c;
      entries.back() += text[++i];
      continue;
    }
    if (quoted) {
      quoted = c != '"';
    } else if (c == '(') {
      ++comment;
    } else if (comment > 0) {
      comment -= c == ')';
    } else if (c == '"') {
      quoted = true;
    } else if (c == '<' || c == '>') {
      angle = c == '<';
    } else if ((c == ',' || c == ';') && !angle) {
      entries.emplace_back();
      continue;
    }
    entries.back() += c;
  }
  return entries;
}

std::string Trimmed(const std::string& text) {
  const std::size_t start = text.find_first_not_of(" \t");
  return start == std::string::npos ? std::string()
                                    : text.substr(start, text.find_last_not_of(" \t") - start + 1);
}

// What the text and HTML parts say of a picture, in the same words: readers (and spam filters)
// compare the two.
QString Caption(const QString& name) {
  const QDateTime moment = SnapshotMoment(name);
  return moment.isValid() ? QStringLiteral("Motion at ") + DateTimeText(moment, QLocale::system()) +
                                QStringLiteral(", picture ") + name
                          : QStringLiteral("Picture ") + name;
}

// True when nothing but blanks and empty addresses "<>" stand in the entry.
bool HoldsNoAddress(const std::string& entry) {
  std::string rest;
  for (const char c : entry)
    if (c != ' ' && c != '\t')
      rest += c;
  while (rest.find("<>") != std::string::npos)
    rest.erase(rest.find("<>"), 2);
  return rest.empty();
}

// The mailboxes of an address text, in order, those of groups included. Each entry is parsed
// alone, since GMime skips an entry it cannot read and keeps the rest; such an entry raises here,
// named, as does an address without a domain.
Owned<InternetAddressList> ParseMailboxes(const std::string& text, const char* role) {
  Owned<InternetAddressList> mailboxes(internet_address_list_new());
  for (const std::string& entry : Entries(text)) {
    if (HoldsNoAddress(entry))
      continue;
    Owned<InternetAddressList> parsed(internet_address_list_parse(nullptr, entry.c_str()));
    const int before = internet_address_list_length(mailboxes.get());
    if (parsed)
      CollectMailboxes(parsed.get(), mailboxes.get());
    bool valid = parsed != nullptr;
    for (int i = before; valid && i < internet_address_list_length(mailboxes.get()); ++i) {
      const std::string addr = internet_address_mailbox_get_addr(
          INTERNET_ADDRESS_MAILBOX(internet_address_list_get_address(mailboxes.get(), i)));
      const std::size_t at = addr.rfind('@');
      valid = at != std::string::npos && at > 0 && at + 1 < addr.size();
    }
    if (!valid)
      throw std::runtime_error(std::string("Not a mail address in the ") + role + ": \"" +
                               Trimmed(entry) + "\"");
  }
  return mailboxes;
}

std::vector<std::string> Addresses(InternetAddressList* list) {
  std::vector<std::string> addresses;
  for (int i = 0; i < internet_address_list_length(list); ++i)
    addresses.emplace_back(internet_address_mailbox_get_addr(
        INTERNET_ADDRESS_MAILBOX(internet_address_list_get_address(list, i))));
  return addresses;
}

QByteArray Body(const QStringList& lines) {
  return lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
}

// A text part with only its type and a quoted-printable transfer encoding; a character set only
// where the text needs one (a locale's date may).
GMimeObject* TextPart(const char* subtype, const QByteArray& body) {
  GMimePart* part = g_mime_part_new_with_type("text", subtype);
  if (std::any_of(body.begin(), body.end(), [](char c) { return static_cast<unsigned char>(c) > 127; }))
    g_mime_object_set_content_type_parameter(GMIME_OBJECT(part), "charset", "utf-8");
  Owned<GMimeStream> stream(
      g_mime_stream_mem_new_with_buffer(body.constData(), static_cast<size_t>(body.size())));
  Owned<GMimeDataWrapper> content(
      g_mime_data_wrapper_new_with_stream(stream.get(), GMIME_CONTENT_ENCODING_DEFAULT));
  g_mime_part_set_content(part, content.get());
  g_mime_part_set_content_encoding(part, GMIME_CONTENT_ENCODING_QUOTEDPRINTABLE);
  return GMIME_OBJECT(part);
}

GMimeObject* PicturePart(const QString& path, const QByteArray& name) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw std::runtime_error("Cannot read " + path.toStdString());
  const QByteArray bytes = file.readAll();
  GMimePart* part = g_mime_part_new_with_type("image", "jpeg");
  GMimeObject* object = GMIME_OBJECT(part);
  Owned<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(bytes.constData(), static_cast<size_t>(bytes.size())));
  Owned<GMimeDataWrapper> content(
      g_mime_data_wrapper_new_with_stream(stream.get(), GMIME_CONTENT_ENCODING_DEFAULT));
  g_mime_part_set_content(part, content.get());
  g_mime_part_set_content_encoding(part, GMIME_CONTENT_ENCODING_BASE64);
  // GMime quotes a parameter only where its value needs it; both forms mean the same.
  g_mime_object_set_content_type_parameter(object, "name", name.constData());
  g_mime_object_set_disposition(object, "attachment");
  g_mime_object_set_content_disposition_parameter(object, "filename", name.constData());
  // The bare name is the whole value, as the "cid:" references in the HTML name it.
  g_mime_object_set_header(object, "Content-ID", name.constData(), nullptr);
  return object;
}

}  // namespace

MailMessage::MailMessage(const QString& sender, const QString& recipients,
                         const QStringList& names, const QString& folder)
    : sender_(sender.toStdString()),
      recipients_(recipients.toStdString()),
      names_(names),
      folder_(folder) {
  InitGMime();
  RequireOneLine(sender_, "mail sender");
  RequireOneLine(recipients_, "mail recipients");
  const Owned<InternetAddressList> from = ParseMailboxes(sender_, "sender");
  if (internet_address_list_length(from.get()) != 1)
    throw std::runtime_error("Invalid sender address: \"" + sender_ + "\"");
  senderAddress_ = Addresses(from.get()).front();
  recipientAddresses_ = Addresses(ParseMailboxes(recipients_, "recipients").get());
}

QStringList MailMessage::TextLines() const {
  QStringList lines{QStringLiteral("Lorvex Mail Notification - ") +
                        QString::fromLatin1(MakerWebAddress),
                    QString()};
  for (const QString& name : names_)
    lines << Caption(name);
  return lines;
}

QStringList MailMessage::HtmlLines() const {
  const QString address = QString::fromLatin1(MakerWebAddress);
  QStringList lines{
      QStringLiteral(R"(<html><body style="font-family: Verdana"><p><b>Lorvex Mail Notification - <a href=")") +
      address + QStringLiteral(R"(">)") + address + QStringLiteral("</a></b></p><hr><p>")};
  for (const QString& name : names_) {
    lines << QStringLiteral(R"(<img hspace="2" vspace="2" src="cid:)") + name + QStringLiteral(R"(">)");
    lines << QStringLiteral("<br>") + Caption(name).toHtmlEscaped() + QStringLiteral("<br>");
  }
  lines << QStringLiteral("</p></html></body>");
  return lines;
}

std::string MailMessage::Render(const QDateTime& now) const {
  InitGMime();
  Owned<GMimeMessage> message(g_mime_message_new(FALSE));
  GMimeObject* header = GMIME_OBJECT(message.get());
  internet_address_list_append(g_mime_message_get_from(message.get()),
                               ParseMailboxes(sender_, "sender").get());
  internet_address_list_append(g_mime_message_get_to(message.get()),
                               ParseMailboxes(recipients_, "recipients").get());
  g_mime_message_set_subject(message.get(), Subject, nullptr);
  // Random, at the sender's domain: mail without one is scored as spam or refused.
  gchar* id = g_mime_utils_generate_message_id(
      senderAddress_.substr(senderAddress_.rfind('@') + 1).c_str());
  g_mime_message_set_message_id(message.get(), id);
  g_free(id);
  GDateTime* date = g_date_time_new_from_unix_local(now.toSecsSinceEpoch());
  g_mime_message_set_date(message.get(), date);
  g_date_time_unref(date);
  g_mime_object_set_header(header, "MIME-Version", "1.0", nullptr);

  Owned<GMimeMultipart> alternative(g_mime_multipart_new_with_subtype("alternative"));
  Owned<GMimeObject> plain(TextPart("plain", Body(TextLines())));
  Owned<GMimeObject> html(TextPart("html", Body(HtmlLines())));
  g_mime_multipart_add(alternative.get(), plain.get());
  g_mime_multipart_add(alternative.get(), html.get());

  Owned<GMimeMultipart> related(g_mime_multipart_new_with_subtype("related"));
  g_mime_object_set_content_type_parameter(GMIME_OBJECT(related.get()), "type",
                                           "multipart/alternative");
  g_mime_multipart_add(related.get(), GMIME_OBJECT(alternative.get()));
  for (const QString& name : names_) {
    Owned<GMimeObject> picture(PicturePart(folder_ + name, name.toUtf8()));
    g_mime_multipart_add(related.get(), picture.get());
  }
  g_mime_message_set_mime_part(message.get(), GMIME_OBJECT(related.get()));

  GMimeFormatOptions* options = g_mime_format_options_clone(nullptr);
  g_mime_format_options_set_newline_format(options, GMIME_NEWLINE_FORMAT_DOS);
  gchar* text = g_mime_object_to_string(header, options);
  g_mime_format_options_free(options);
  std::string rendered(text ? text : "");
  g_free(text);
  return rendered;
}
