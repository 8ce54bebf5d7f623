#pragma once

#include <QString>
#include <QStringList>

// A text for the log with every secret in it masked: a server's reply, and so an error's text,
// may echo what it was sent, a password included.
QString WithoutSecrets(QString text, const QStringList& secrets);
