/*
 * Drives the main form's protocol list with real key presses and checks what each pick changes on
 * the account fields. One test reads the four field labels and which protocol-specific fields
 * show. The other follows the port up-down as the pick moves between FTP and SFTP. The fixture
 * builds a fresh form per test from the environment's settings file, with an error collector
 * alongside.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "ErrorCollector.h"
#include "FormEnvironment.h"
#include "TMainForm.h"
#include "UpDown.h"

namespace {

class ProtocolFieldsTest : public testing::Test {
protected:
  // The user picks the protocol in the list with the keyboard.
  void Pick(int protocol) {
    // The list gets focus first so the key clicks reach it. Each Down or Up key moves the index by
    // one, so the pick passes through every protocol in between; going from 3 to 0, for example,
    // visits 2 and 1 on the way.
    form.ComboBoxProtocol->setFocus();
    while (form.ComboBoxProtocol->currentIndex() < protocol)
      QTest::keyClick(form.ComboBoxProtocol, Qt::Key_Down);
    while (form.ComboBoxProtocol->currentIndex() > protocol)
      QTest::keyClick(form.ComboBoxProtocol, Qt::Key_Up);
  }

  FormEnvironment environment;
  ErrorCollector errors;
  // Declared last, so it is built after environment and errors and destroyed before them, as
  // members follow declaration order.
  TMainForm form{environment.SettingsFile()};
};

}  // namespace

// The labels say what to type for the chosen protocol, and only its own fields show (on the
// account tab, whichever tab is up).
TEST_F(ProtocolFieldsTest, TheFieldsSayWhatEachProtocolWants) {
  form.show();
  struct Case {
    int protocol;
    QString host;
    QString user;
    QString password;
    QString path;
    bool port;
    bool ftpOptions;
    bool region;
    bool keyFile;
  };
  // Each case picks from where the previous one left the list, starting at protocol 0; ending on 0
  // checks the return to the first protocol's fields.
  const Case cases[] = {
      {1, QStringLiteral("Host :"), QStringLiteral("Username :"), QStringLiteral("Password / key passphrase :"),
       QStringLiteral("Folder :"), true, false, false, true},
      {2, QStringLiteral("Endpoint URL :"), QStringLiteral("Access key id :"), QStringLiteral("Secret key :"),
       QStringLiteral("Bucket/prefix :"), false, false, true, false},
      {3, QStringLiteral("Server URL :"), QStringLiteral("Username :"), QStringLiteral("Password :"),
       QStringLiteral("Folder :"), false, false, false, false},
      {0, QStringLiteral("Host :"), QStringLiteral("Username :"), QStringLiteral("Password :"),
       QStringLiteral("Path :"), true, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.protocol);
    Pick(c.protocol);
    EXPECT_EQ(form.LabelFTPHost->text(), c.host);
    EXPECT_EQ(form.LabelFTPUser->text(), c.user);
    EXPECT_EQ(form.LabelFTPPasswd->text(), c.password);
    EXPECT_EQ(form.LabelFTPPath->text(), c.path);
    // isVisibleTo the group box judges visibility within the box, so the result does not depend on
    // which tab is up.
    EXPECT_EQ(form.EditPort->isVisibleTo(form.GroupBoxFTP), c.port);
    EXPECT_EQ(form.CheckBoxPassive->isVisibleTo(form.GroupBoxFTP), c.ftpOptions);
    EXPECT_EQ(form.ComboBoxFTPTls->isVisibleTo(form.GroupBoxFTP), c.ftpOptions);
    EXPECT_EQ(form.EditS3Region->isVisibleTo(form.GroupBoxFTP), c.region);
    EXPECT_EQ(form.EditSFTPKeyFile->isVisibleTo(form.GroupBoxFTP), c.keyFile);
  }
}

// Picking SFTP moves FTP's default port to SSH's and back; a port of the user's own stays.
TEST_F(ProtocolFieldsTest, TheDefaultPortFollowsThePick) {
  form.show();
  // ASSERT stops the test if the start is not 21, since the steps below trace from it: 21 becomes
  // 22 on protocol 1, 21 again on 0, and a port of the user's own, 2222, stays 2222 across the
  // next pick.
  ASSERT_EQ(form.UpDownPort->Position(), 21);
  Pick(1);
  EXPECT_EQ(form.UpDownPort->Position(), 22);
  Pick(0);
  EXPECT_EQ(form.UpDownPort->Position(), 21);
  form.UpDownPort->SetPosition(2222);
  Pick(1);
  EXPECT_EQ(form.UpDownPort->Position(), 2222);
}
