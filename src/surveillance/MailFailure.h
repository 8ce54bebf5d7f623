#pragma once

#include <QString>
#include <exception>

struct SmtpAccount;

// Why a mail or a login test failed, for the log and the window: the error's text with the
// password masked, also in Base64, as AUTH LOGIN and AUTH PLAIN sent it, since a server's reply may echo it.
QString MailFailureText(const std::exception& error, const SmtpAccount& account);
