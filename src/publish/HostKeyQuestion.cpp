/*
 * Builds and shows a non-modal question about an untrusted SSH host key. A line about the change
 * comes first when a key was trusted before, followed by the key type and fingerprint. The box is
 * returned already shown. answered is moved into the finished handler, so it runs when the box
 * closes, and the box then deletes itself.
 */
#include "HostKeyQuestion.h"

#include <QCoreApplication>
#include <QMessageBox>

#include "UntrustedHostKey.h"

QMessageBox* AskToTrust(QWidget* parent, const UntrustedHostKey& key,
                        std::function<void(bool trusted)> answered) {
  const QString server = QString::fromStdString(key.Server());
  QString details;
  if (key.Changed())
    details = QCoreApplication::translate("HostKeyQuestion", "The host key of %1 has changed since you trusted it.\n\n").arg(server);
  details += QCoreApplication::translate("HostKeyQuestion", "Key type: %1\nFingerprint: %2")
                 .arg(QString::fromStdString(key.KeyType()), QString::fromStdString(key.Fingerprint()));
  auto* box = new QMessageBox(QMessageBox::Question, QStringLiteral("Lorvex"),
                              QCoreApplication::translate("HostKeyQuestion", "Trust this host key for %1?").arg(server),
                              QMessageBox::Yes | QMessageBox::No, parent);
  box->setObjectName(QStringLiteral("HostKeyQuestion"));
  box->setInformativeText(details);
  // No is the default, so pressing Enter does not trust the key.
  box->setDefaultButton(QMessageBox::No);
  // Not modal: a modal box would hold back the main window's close request.
  box->setWindowModality(Qt::NonModal);
  box->setAttribute(Qt::WA_DeleteOnClose);
  // finished fires on Yes, on No and on closing the box. Any result other than Yes gives false.
  // The connection uses the box as its context, so it ends with the box.
  QObject::connect(box, &QMessageBox::finished, box, [answered = std::move(answered)](int result) {
    answered(result == QMessageBox::Yes);
  });
  // show returns at once, unlike exec, so the caller is not held up.
  box->show();
  return box;
}
