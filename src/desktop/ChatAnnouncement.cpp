/*
 * Fills the announcement template from EditIrcAc with live publishing figures and hands the result
 * to a ChatClient as UTF-8. It also keeps the group box caption, button and edit in step with
 * whether the client is found. ReplaceAll does the filling, once per placeholder.
 */
#include "ChatAnnouncement.h"

#include <QCoreApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include "ChatClient.h"
#include "PublishState.h"
#include "StatusTexts.h"

QString ReplaceAll(const QString& token, const QString& replacement, const QString& text) {
  if (token.isEmpty())
    return text;
  QString result;
  qsizetype from = 0;
  // Each search resumes after the token just matched: ReplaceAll("aa", "b", "aaa") gives "ba".
  for (qsizetype found; (found = text.indexOf(token, from, Qt::CaseSensitive)) >= 0;
       from = found + token.size())
    result += text.mid(from, found - from) + replacement;
  return result + text.mid(from);
}

void ChatAnnouncement::RefreshChatClientState() {
  const bool found = client_.FindChatClient();
  const QString name = client_.Name();
  // Without a client, the caption says so and both the button and the edit are disabled.
  controls_.GroupBoxIrc->setTitle(found ? u' ' + name + u' '
                                        : u' ' + name + QCoreApplication::translate("ChatAnnouncement", " NOT FOUND! Option disabled. "));
  controls_.ButtonIrcAc->setEnabled(found);
  controls_.EditIrcAc->setEnabled(found);
}

QString ChatAnnouncement::FilledText() const {
  const QString status =
      controls_.CheckBoxOnline->isChecked() ? QStringLiteral("OnLine") : QStringLiteral("OffLine");
  // The date and time behind "Online since " (in the user's language).
  const qsizetype prefix = StatusTexts::OnlineSincePrefix().size();
  // A text no longer than the prefix gives an empty %d rather than part of the prefix.
  const QString since = state_.OnlineSinceText.size() > prefix ? state_.OnlineSinceText.mid(prefix) : QString();
  QString text = controls_.EditIrcAc->text();
  // Values inserted earlier are searched by the later steps: a %d value that contains "%s" would
  // become the status.
  text = ReplaceAll(QStringLiteral("%d"), since, text);
  text = ReplaceAll(QStringLiteral("%u"), StatusTexts::Kilobytes(state_.UploadedBytes), text);
  text = ReplaceAll(QStringLiteral("%i"),
                    QString::number(static_cast<std::uint32_t>(state_.UploadCount)), text);
  text = ReplaceAll(QStringLiteral("%s"), status, text);
  return ReplaceAll(QStringLiteral("%r"), controls_.EditRetry->text(), text);
}

void ChatAnnouncement::ButtonIrcAcClick() {
  client_.SendToChatClient(FilledText().toUtf8());
}
