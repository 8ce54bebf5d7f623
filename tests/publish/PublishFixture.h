#pragma once

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include "Connectivity.h"
#include "ErrorCollector.h"
#include "FormEnvironment.h"
#include "FtpClient.h"
#include "FtpServers.h"
#include "OnlineController.h"
#include "SnapshotStandIn.h"
#include "TickOnline.h"
#include "TMainForm.h"
#include "UpDown.h"
#include "UploadCycle.h"

// Connectivity the test switches on and off.
class SwitchableConnectivity : public Connectivity {
public:
  explicit SwitchableConnectivity(bool& connected) : connected_(connected) {}
  bool IsInternetConnected() override { return connected_; }

private:
  // A reference, not a copy: flipping the fixture's flag changes the next answer, so the flag must
  // outlive this object.
  bool& connected_;
};

// The main window, with the connectivity and each period's picture in the test's hands.
class PublishFixture : public testing::Test {
protected:
  PublishFixture()
      : form(environment.SettingsFile(), std::make_unique<SwitchableConnectivity>(connected)) {}

  void Account(int port, const QString& user, const QString& password, const QString& path) {
    form.EditFTPHost->setText(QStringLiteral("127.0.0.1"));
    form.UpDownPort->SetPosition(port);
    form.EditFTPUser->setText(user);
    form.EditFTPPasswd->setText(password);
    form.EditFTPPath->setText(path);
  }

  QString Status() const { return form.LabelStatus->text(); }

  // Declared first because members are built in declaration order. Both connectivity objects bind
  // to this flag, form reads the settings file of environment, and snapshot takes form, so each is
  // built after what it uses.
  bool connected = true;
  SwitchableConnectivity connectivity{connected};
  FormEnvironment environment;
  ErrorCollector errors;
  TMainForm form;
  SnapshotStandIn snapshot{form, connectivity};
};
