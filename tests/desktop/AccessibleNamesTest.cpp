/*
 * Runs a copy of the built program on the tray's X display under its own session bus, has a Python
 * helper read the main window's and the SMTP dialog's controls over AT-SPI, and checks what each
 * control is announced as. ReadOverAtSpi starts that helper through dbus-run-session and parses
 * the last line of its output as a JSON object holding "main" and "dialog" arrays. Controls turns
 * each row into a role, name and caption triple. The test needs every expected triple in its
 * window, and no named control in either window may be blank or carry a group box's title alone.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

// What a screen reader hears: the built program on the tray's desktop (Xvfb, openbox), read over
// the accessibility bus (AT-SPI) by at-spi2-core's own client library, as Orca reads it.
namespace {

// Reads the display number the tray wrote into its folder and prefixes a colon, so a file holding
// "99" followed by a newline yields ":99" for DISPLAY.
QString TrayDisplay() {
  QFile display(QStringLiteral(LORVEX_TRAY_DIR "/display"));
  display.open(QIODevice::ReadOnly);
  return u':' + QString::fromLatin1(display.readAll().trimmed());
}

// The defaulted equality compares all three strings, and QList::contains relies on it when the
// test looks up expected entries.
struct Control {
  QString role;
  QString name;
  QString caption;  // the label read with it
  bool operator==(const Control&) const = default;
};

// Lets gtest print a failing Control as role "name" (caption) after an EXPECT message.
std::ostream& operator<<(std::ostream& out, const Control& control) {
  return out << control.role.toStdString() << " \"" << control.name.toStdString() << "\" ("
             << control.caption.toStdString() << ")";
}

// Each row is a JSON array whose first three entries are role, name and caption; an entry that is
// missing or not a string becomes an empty string, not an error.
QList<Control> Controls(const QJsonArray& rows) {
  QList<Control> controls;
  for (const QJsonValue& row : rows)
    controls.append({row[0].toString(), row[1].toString(), row[2].toString()});
  return controls;
}

// The main window's and the SMTP dialog's controls, from a run of the program of its own (its
// own session bus, settings and runtime folders).
QJsonObject ReadOverAtSpi() {
  // Both temporary folders are deleted when this function returns, which is after the run has
  // finished or been killed; the program runs from a copy inside folder.
  QTemporaryDir folder;
  QTemporaryDir runtime;
  const QString program = folder.path() + QStringLiteral("/lorvex");
  QFile::copy(QStringLiteral(LORVEX_PROGRAM), program);
  QFile::setPermissions(program, QFile::permissions(QStringLiteral(LORVEX_PROGRAM)));
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // Forces the X11 platform plugin so the program's windows open on the tray's display.
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  environment.insert(QStringLiteral("DISPLAY"), TrayDisplay());
  // A fresh runtime folder and config home give the run empty settings and runtime files of its
  // own.
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), runtime.path() + QStringLiteral("/config"));
  // dbus-run-session starts a new session bus for the helper and the program, so the outer bus
  // address is not passed into that run.
  environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
  environment.remove(QStringLiteral("PIPEWIRE_RUNTIME_DIR"));
  QProcess reader;
  reader.setProcessEnvironment(environment);
  // The helper's stderr goes straight to the test's output, so stdout carries only what the helper
  // prints, ending in the JSON result.
  reader.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  reader.start(QStringLiteral("dbus-run-session"),
               {QStringLiteral("--"), QStringLiteral("/usr/bin/python3"),
                QStringLiteral(LORVEX_SOURCE_DIR "/tests/desktop/atspi_names.py"), program});
  // Allows two minutes for the whole run; on a timeout the process is killed and an empty object
  // is returned, which the test's first assertion rejects.
  if (!reader.waitForFinished(120000)) {
    reader.kill();
    reader.waitForFinished(10000);
    return {};
  }
  // Only the last line is parsed, so earlier output on stdout is ignored; a line that is not a
  // JSON object gives an empty object.
  const QList<QByteArray> lines = reader.readAllStandardOutput().trimmed().split('\n');
  return QJsonDocument::fromJson(lines.last()).object();
}

}  // namespace

TEST(AccessibleNames, EveryControlIsHeardByItsOwnName) {
  const QJsonObject read = ReadOverAtSpi();
  ASSERT_FALSE(read.isEmpty());
  const QList<Control> main = Controls(read[QStringLiteral("main")].toArray());
  const QList<Control> dialog = Controls(read[QStringLiteral("dialog")].toArray());

  // Each field by its caption, each control without one by a name of its own.
  const Control heardInTheWindow[] = {
      {"text", "Update every (seconds)", "Update every  :"},
      {"text", "Host", "Host :"},
      {"text", "Port", " FTP Account "},
      {"text", "Username", "Username :"},
      {"password text", "Password", "Password :"},
      {"text", "Path", "Path :"},
      {"text", "Filename", "Filename :"},
      {"slider", "Gaussian Blur", "Gaussian Blur :"},
      {"slider", "Compression", "Compression :"},
      {"text", "Caption text", " Add. Text "},
      {"combo box", "Top", "Pos :"},
      {"check box", "Publishing enabled", " General "},
      {"check box", "Surveillance enabled", " Surveillance "},
      {"text", "Perform", " WeeChat NOT FOUND! Option disabled. "},
      {"text", "Sound file", " Surveillance "},
      {"push button", "Choose the sound file", " Surveillance "},
      {"text", "Local folder", " Surveillance "},
      {"push button", "Choose the local folder", " Surveillance "},
      {"text", "Mailto", "Mailto :"},
      {"push button", "CFG", " Surveillance "},
      {"filler", "Port arrows", " FTP Account "},
  };
  // Checks containment, not equality: a window may hold other controls as well, and their order
  // does not matter.
  for (const Control& control : heardInTheWindow)
    EXPECT_TRUE(main.contains(control)) << control;
  const Control heardInTheDialog[] = {
      {"text", "Mail from", "Mail from :"},   {"text", "Server IP", "Server IP :"},
      {"text", "Port", ""},                   {"filler", "Port arrows", ""},
      {"text", "Login", "Login :"},           {"password text", "Password", "Password :"},
      {"push button", "Ok", ""},              {"combo box", "STARTTLS when offered", "Security :"},
      {"push button", "Test", ""},
  };
  for (const Control& control : heardInTheDialog)
    EXPECT_TRUE(dialog.contains(control)) << control;

  // No field is heard by its group's title alone, and none without a name.
  const QStringList groups{QStringLiteral(" General "), QStringLiteral(" FTP Account "),
                           QStringLiteral(" Jpeg Qual. "), QStringLiteral(" Add. Text "),
                           QStringLiteral(" Surveillance ")};
  // Panels, fillers and labels are exempt; every other control in both windows needs a non-blank
  // name that is not exactly a group title, surrounding spaces included.
  for (const QList<Control>* window : {&main, &dialog})
    for (const Control& control : *window)
      if (control.role != QStringLiteral("panel") && control.role != QStringLiteral("filler") &&
          control.role != QStringLiteral("label")) {
        EXPECT_FALSE(control.name.trimmed().isEmpty()) << control;
        EXPECT_FALSE(groups.contains(control.name)) << control;
      }
}
