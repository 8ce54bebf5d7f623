#pragma once

#include <QByteArray>
#include <QFile>
#include <memory>

#include "Connectivity.h"
#include "FtpClient.h"
#include "OnlineController.h"
#include "TMainForm.h"
#include "TrayIcon.h"
#include "UploadCycle.h"

// These tests run without a camera, so the form's own render has no picture to give and every
// period would store nothing. The stand-in renders the test's bytes instead: it writes them into
// the upload file and answers yes, or answers no while there are none (no picture this period).
class SnapshotStandIn {
public:
  // Rebuilds the form's upload cycle around the stand-in, and the controller that drives it.
  SnapshotStandIn(TMainForm& form, Connectivity& connectivity) {
    const PublishControls controls{
        form.CheckBoxOnline,  form.GroupBoxFTP,     form.EditFTPHost,    form.EditPort,
        form.UpDownPort,      form.EditFTPUser,     form.EditFTPPasswd,  form.EditFTPPath,
        form.EditFTPFilename, form.CheckBoxPassive, form.ComboBoxFTPTls, form.UpDownRetry,
        form.LabelStatus,     form.TimerRetry,      form.TimerNoCon,     form.ComboBoxProtocol,
        form.EditS3Region,    form.EditSFTPKeyFile};
    form.online.reset();  // it holds the cycle
    form.uploads = std::make_unique<UploadCycle>(
        controls, form.state, connectivity,
        [this](const QString& target) { return Render(target); });
    form.online = std::make_unique<OnlineController>(controls, form.state, *form.FTP,
                                                     connectivity, *form.uploads);
    form.online->MirrorOnline = [&form](bool online, bool changeable) {
      form.tray->MirrorOnline(online, changeable);
    };
    QObject::connect(form.uploads.get(), &UploadCycle::StoreEnded, &form,
                     &TMainForm::ShowStoreOutcome);
  }
  SnapshotStandIn(const SnapshotStandIn&) = delete;
  SnapshotStandIn& operator=(const SnapshotStandIn&) = delete;

  // What each period renders; empty: no picture.
  QByteArray picture;
  int renders = 0;

private:
  bool Render(const QString& target) {
    ++renders;
    if (picture.isEmpty())
      return false;
    QFile file(target);
    return file.open(QIODevice::WriteOnly) && file.write(picture) == picture.size();
  }
};
