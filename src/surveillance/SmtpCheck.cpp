/*
 * Runs an SMTP connection test on a worker thread and delivers its outcome on the thread of the
 * context object. Start cancels any earlier run, makes a fresh client and starts a thread that
 * passes the result of Run to Finish, together with the value run_ had when the run began. Run
 * opens the session, logs in and ends it, turning success, a refused certificate or any other
 * exception into an Outcome. Finish queues a call on the context thread that drops the outcome if
 * run_ has changed since, and otherwise joins the worker and calls done_. Cancel increments run_,
 * aborts the client and joins the thread.
 */
#include "SmtpCheck.h"

#include <QCoreApplication>

#include "MailFailure.h"
#include "MailLog.h"
#include "NetError.h"
#include "UntrustedCertificate.h"

namespace {

QString Text(const std::string& text) {
  return QString::fromStdString(text);
}

// Describes how the session was carried: "without encryption" when the client is not encrypted;
// otherwise "TLS" for TlsFromStart and "STARTTLS" for every other setting, followed by the TLS
// version the client reports.
QString Channel(const SmtpClient& client, SmtpSecurity security) {
  if (!client.Encrypted())
    return QCoreApplication::translate("SmtpCheck", "without encryption");
  const QString kind = security == SmtpSecurity::TlsFromStart ? QStringLiteral("TLS")
                                                              : QStringLiteral("STARTTLS");
  return QCoreApplication::translate("SmtpCheck", "over %1 (%2)").arg(kind, Text(client.TlsVersion()));
}

// Gathers what the user needs to judge the refused certificate: the reason, advice on checking it,
// subject, validity and SHA-256 fingerprint. A changed certificate also lists the fingerprint
// trusted before, so the two can be compared.
SmtpCheck::Certificate Described(const UntrustedCertificate& refused) {
  QString details = QCoreApplication::translate("SmtpCheck", "%1\n%2\n\nSubject: %3\nValid from %4 to %5 (UTC)\nSHA-256: %6")
                        .arg(Text(refused.Why()), QString::fromUtf8(UntrustedCertificate::HowToCheck),
                             Text(refused.Subject()), Text(refused.ValidFrom()),
                             Text(refused.ValidUntil()), Text(refused.Sha256()));
  if (refused.Changed())
    details += QCoreApplication::translate("SmtpCheck", "\nTrusted before: ") + Text(refused.PreviousFingerprint());
  return {Text(refused.Host()), Text(refused.Sha256()), details, refused.Changed()};
}

}  // namespace

SmtpCheck::~SmtpCheck() {
  Cancel();
}

void SmtpCheck::Start(const SmtpAccount& account) {
  Cancel();
  client_ = std::make_unique<SmtpClient>();
  // run is copied into the lambda when the thread starts, so Finish can later tell whether this
  // run is still the current one. account is captured by value, so the thread keeps its own copy.
  worker_ = std::thread([this, account, run = run_] { Finish(run, Run(account)); });
}

void SmtpCheck::Cancel() {
  ++run_;  // the outcome of the run ended here is dropped
  // There is nothing to abort when no thread was started or Finish has already joined it.
  if (!worker_.joinable())
    return;
  // The client is aborted before the join, so join does not wait for the blocking network calls to
  // run their course.
  client_->Abort();
  worker_.join();
}

SmtpCheck::Outcome SmtpCheck::Run(const SmtpAccount& account) {
  // client_ is replaced only in Start, after Cancel has joined the previous worker, so this
  // reference stays valid for the whole run.
  SmtpClient& client = *client_;
  try {
    client.SetAccount(account);
    client.Open();
    const bool loggedIn = client.LogIn();
    // The channel is read before End, while the session is still open.
    const QString channel = Channel(client, account.security);
    client.End();
    const QString host = Text(account.host);
    return {loggedIn ? QCoreApplication::translate("SmtpCheck", "Logged in to %1 %2").arg(host, channel)
                     : QCoreApplication::translate("SmtpCheck", "Connected to %1 %2; the server asks for no login").arg(host, channel),
            std::nullopt};
  } catch (const UntrustedCertificate& refused) {
    // Each path ends the session before returning its outcome.
    client.End();
    const QString question = refused.Changed()
                                 ? QCoreApplication::translate("SmtpCheck", "The certificate of %1 has changed: trust the new one?")
                                 : QCoreApplication::translate("SmtpCheck", "The certificate of %1 is not trusted: trust it?");
    // The outcome carries the certificate so the dialog can ask whether to trust it. The question
    // names the host taken from the exception.
    return {question.arg(Text(refused.Host())), Described(refused)};
  } catch (const std::exception& error) {
    client.End();
    // Any other failure becomes a reason readable by the user, which is shown and also logged at
    // info level.
    const QString reason = MailFailureText(error, account);
    qCInfo(MailLog).noquote() << "SMTP test of" << Text(account.host) << "failed:" << reason;
    return {reason, std::nullopt};
  }
}

void SmtpCheck::Finish(unsigned run, const Outcome& outcome) {
  // Joined on the user-interface thread before the outcome is handed on, so a check started
  // from the outcome's handler finds no thread still running.
  QMetaObject::invokeMethod(
      context_,
      [this, run, outcome] {
        // A mismatch means Cancel or a newer Start ran after this run began. Cancel has already
        // joined this thread, and after a Start worker_ belongs to the new run, so nothing is
        // joined here.
        if (run != run_)
          return;
        worker_.join();
        done_(outcome);
      },
      Qt::QueuedConnection);
}
