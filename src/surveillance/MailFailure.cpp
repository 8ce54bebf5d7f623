/*
 * Builds the three forms of the password that a server reply could echo and passes them to
 * WithoutSecrets with the error text. The last form is the Base64 of a zero byte, the user name, a
 * zero byte and the password.
 */
#include "MailFailure.h"

#include "SmtpClient.h"
#include "WithoutSecrets.h"

QString MailFailureText(const std::exception& error, const SmtpAccount& account) {
  const QString password = QString::fromStdString(account.password);
  const QByteArray plain = QByteArray(1, '\0') + QByteArray::fromStdString(account.user) + '\0' +
                           QByteArray::fromStdString(account.password);
  return WithoutSecrets(QString::fromUtf8(error.what()),
                        {password, QString::fromLatin1(password.toUtf8().toBase64()),
                         QString::fromLatin1(plain.toBase64())});
}
