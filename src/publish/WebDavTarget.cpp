#include "WebDavTarget.h"

WebDavTarget::WebDavTarget(const PublishAccount& account) : address_(account.host) {
  client_.SetAccount(account.host.toStdString(), account.path.toStdString(), account.user.toStdString(),
                     account.password.toStdString());
  const QString host = QString::fromStdString(client_.Host());
  client_.SetTrustedCertificate(TrustedFor(account.trustedCertificate, host).toStdString());
}

void WebDavTarget::Disconnect() {
  client_.Clear();
  connected_ = false;
}

QString WebDavTarget::Manner() const {
  return address_.startsWith(QStringLiteral("https:")) ? QStringLiteral("over TLS")
                                                       : QStringLiteral("in clear");
}
