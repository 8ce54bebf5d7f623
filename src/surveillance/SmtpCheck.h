#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "SmtpClient.h"

// The SMTP dialog's "Test": on a worker thread, connects with the given account, greets and logs
// in (no mail is sent), then hands the outcome in plain words to the user-interface thread. The
// client's time limits bound it; Cancel ends it at once.
class SmtpCheck {
public:
  // A certificate that nobody vouches for, or not the one trusted for the host.
  struct Certificate {
    QString host;
    QString fingerprint;
    QString details;  // subject, validity and fingerprint, for the user to judge
    bool changed;
  };
  struct Outcome {
    QString text;
    std::optional<Certificate> untrusted;
  };
  using Done = std::function<void(const Outcome&)>;

  // done runs on the thread of context, which must outlive this check.
  SmtpCheck(QObject* context, Done done) : context_(context), done_(std::move(done)) {}
  ~SmtpCheck();
  SmtpCheck(const SmtpCheck&) = delete;
  SmtpCheck& operator=(const SmtpCheck&) = delete;

  // Ends a check still running first.
  void Start(const SmtpAccount& account);
  // Ends the check at once; its outcome is not handed on.
  void Cancel();
  bool Running() const { return worker_.joinable(); }

private:
  Outcome Run(const SmtpAccount& account);
  void Finish(unsigned run, const Outcome& outcome);

  QObject* context_;
  Done done_;
  std::unique_ptr<SmtpClient> client_;
  std::thread worker_;
  unsigned run_ = 0;  // user-interface thread only
};
