#include "MailMessage.h"

#include <QFile>
// GLib names a structure field "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <gmime/gmime.h>
#pragma pop_macro("signals")
#include <memory>
#include <stdexcept>

#include "LineBreak.h"
#include "MakerPage.h"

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

// GMime reads ";" as the end of a group, while users separate addresses with semicolons as with
// commas: those outside quoted strings, comments and angle brackets become commas. A group's
// members stay in order either way, and its label is dropped.
std::string SemicolonsAsCommas(std::string text) {
  bool quoted = false;
  int comment = 0;
  bool angle = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if ((quoted || comment > 0) && c == '\\') {
      ++i;
    } else if (quoted) {
      quoted = c != '"';
    } else if (c == '(') {
      ++comment;
    } else if (comment > 0) {
      comment -= c == ')';
    } else if (c == '"') {
      quoted = true;
    } else if (c == '<' || c == '>') {
      angle = c == '<';
    } else if (c == ';' && !angle) {
      text[i] = ',';
    }
  }
  return text;
}

// True when nothing but separators, blanks and empty addresses "<>" stand in the text.
bool HoldsNoAddress(const std::string& text) {
  std::string rest;
  for (const char c : text)
    if (c != ',' && c != ';' && c != ' ' && c != '\t')
      rest += c;
  while (rest.find("<>") != std::string::npos)
    rest.erase(rest.find("<>"), 2);
  return rest.empty();
}

// The mailboxes of an address text, empty ones dropped; null when the parser rejects it.
Owned<InternetAddressList> ParseMailboxes(const std::string& text) {
  Owned<InternetAddressList> mailboxes(internet_address_list_new());
  if (HoldsNoAddress(text))
    return mailboxes;
  Owned<InternetAddressList> parsed(
      internet_address_list_parse(nullptr, SemicolonsAsCommas(text).c_str()));
  if (!parsed)
    return nullptr;
  CollectMailboxes(parsed.get(), mailboxes.get());
  return mailboxes;
}

std::vector<std::string> Addresses(InternetAddressList* list) {
  std::vector<std::string> addresses;
  for (int i = 0; i < internet_address_list_length(list); ++i)
    addresses.emplace_back(internet_address_mailbox_get_addr(
        INTERNET_ADDRESS_MAILBOX(internet_address_list_get_address(list, i))));
  return addresses;
}

// A text part with only its type and a quoted-printable transfer encoding.
GMimeObject* TextPart(const char* subtype, const QByteArray& body) {
  GMimePart* part = g_mime_part_new_with_type("text", subtype);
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
  const Owned<InternetAddressList> from = ParseMailboxes(sender_);
  if (!from || internet_address_list_length(from.get()) != 1)
    throw std::runtime_error("Invalid sender address: \"" + sender_ + "\"");
  senderAddress_ = Addresses(from.get()).front();
  const Owned<InternetAddressList> to = ParseMailboxes(recipients_);
  if (!to)
    throw std::runtime_error("Invalid recipient addresses: \"" + recipients_ + "\"");
  recipientAddresses_ = Addresses(to.get());
}

QStringList MailMessage::HtmlLines() const {
  const QString address = QString::fromLatin1(MakerWebAddress);
  QStringList lines{
      QStringLiteral(R"(<html><body style="font-family: Verdana"><p><b>Lorvex Mail Notification - <a href=")") +
      address + QStringLiteral(R"(">)") + address + QStringLiteral("</a></b></p><hr><p>")};
  for (const QString& name : names_)
    lines << QStringLiteral(R"(<img hspace="2" vspace="2" src="cid:)") + name + QStringLiteral(R"(">)");
  lines << QStringLiteral("</p></html></body>");
  return lines;
}

std::string MailMessage::Render(const QDateTime& now) const {
  InitGMime();
  Owned<GMimeMessage> message(g_mime_message_new(FALSE));
  GMimeObject* header = GMIME_OBJECT(message.get());
  internet_address_list_append(g_mime_message_get_from(message.get()),
                               ParseMailboxes(sender_).get());
  internet_address_list_append(g_mime_message_get_to(message.get()),
                               ParseMailboxes(recipients_).get());
  g_mime_message_set_subject(message.get(), Subject, nullptr);
  GDateTime* date = g_date_time_new_from_unix_local(now.toSecsSinceEpoch());
  g_mime_message_set_date(message.get(), date);
  g_date_time_unref(date);
  g_mime_object_set_header(header, "MIME-Version", "1.0", nullptr);

  Owned<GMimeMultipart> alternative(g_mime_multipart_new_with_subtype("alternative"));
  Owned<GMimeObject> plain(TextPart("plain", QByteArray()));
  Owned<GMimeObject> html(TextPart("html", HtmlLines().join(QStringLiteral("\r\n")).toUtf8() + "\r\n"));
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
