/*
 * Adapts the S3 client to a publishing target. Connecting is a bucket check, storing is refused
 * until that check has passed, and disconnecting clears the client and the flag.
 */
#include "S3Target.h"

#include "NetError.h"

S3Target::S3Target(const PublishAccount& account)
    : endpoint_(account.host), cacheSeconds_(account.periodSeconds / 2) {
  client_.SetAccount({account.host.toStdString(), account.region.toStdString(),
                      account.user.toStdString(), account.password.toStdString(),
                      account.path.toStdString()});
  // The trusted certificate is matched against the host the client took from the endpoint's
  // address, not against the whole address.
  const QString host = QString::fromStdString(client_.Host());
  client_.SetTrustedCertificate(TrustedFor(account.trustedCertificate, host).toStdString());
}

void S3Target::Connect() {
  client_.CheckBucket();
  connected_ = true;
}

void S3Target::Store(const std::string& localFile, const std::string& name) {
  if (!connected_)
    throw NetError("Not connected");
  client_.Put(localFile, name, cacheSeconds_);
}

void S3Target::Disconnect() {
  client_.Clear();
  connected_ = false;
}

QString S3Target::Manner() const {
  // Judged only by the scheme, case-sensitively: any endpoint not starting with "https:" counts as
  // in clear.
  return endpoint_.startsWith(QStringLiteral("https:")) ? QStringLiteral("over TLS")
                                                        : QStringLiteral("in clear");
}
