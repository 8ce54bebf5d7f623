/*
 * Adapts the WebDAV client to a publishing target. Connect's folder check sets connected_, Store
 * refuses until it is set, and Disconnect clears the client and the flag.
 */
#include "WebDavTarget.h"

#include "NetError.h"

WebDavTarget::WebDavTarget(const PublishAccount& account) : address_(account.host) {
  client_.SetAccount(account.host.toStdString(), account.path.toStdString(), account.user.toStdString(),
                     account.password.toStdString());
  // The trusted certificate is looked up by the host the client parsed from the address, not by
  // the whole address.
  const QString host = QString::fromStdString(client_.Host());
  client_.SetTrustedCertificate(TrustedFor(account.trustedCertificate, host).toStdString());
}

void WebDavTarget::Store(const std::string& localFile, const std::string& name) {
  // connected_ is set only by a successful Connect and cleared by Disconnect, so Connected() is
  // false after a goodbye and Reconnect connects again before the next store.
  if (!connected_)
    throw NetError("Not connected");
  client_.Store(localFile, name);
}

void WebDavTarget::Disconnect() {
  client_.Clear();
  connected_ = false;
}

QString WebDavTarget::Manner() const {
  // Judged only by the scheme, case-sensitively: an address not starting with "https:" counts as
  // in clear.
  return address_.startsWith(QStringLiteral("https:")) ? QStringLiteral("over TLS")
                                                       : QStringLiteral("in clear");
}
