/*
 * Checks how the main form and the SMTP dialog write and read their shared settings file: a
 * "[FORM]" section of key=value lines ending in CRLF. The tests cover the exact keys and their
 * order after a first run, values that survive a restart, passwords typed up to the field limit,
 * and how out-of-range, unreadable or extreme values are brought into the controls. They also
 * cover the order in which keys and check-box handlers run during a load, how a load ends at an
 * unreadable colour, and a save that cannot be written. Each test gets a fresh environment, and
 * the error boxes are collected instead of shown.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSlider>
#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

#include "ErrorCollector.h"
#include "WindowColor.h"
#include "FormEnvironment.h"
#include "SnapshotRenderer.h"
#include "TMainForm.h"
#include "TSmtpForm.h"
#include "UpDown.h"

namespace {

// Types the text key by key, as a user's keyboard delivers it, any character included.
void Type(QWidget* field, const QString& text) {
  // Each character is sent as its own key press with Qt::Key_unknown and that character as the
  // text, so the field's own typing and length handling decides what it keeps.
  for (const QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(field, &press);
  }
}

class MainFormSettingsTest : public testing::Test {
protected:
  // Writing with WriteOnly truncates the file, so each call replaces whatever an earlier one
  // wrote; the section header is always added in front.
  void WriteSettings(const QByteArray& lines) const {
    QFile file(environment.SettingsFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[FORM]\r\n" + lines);
  }

  QByteArray ReadSettings() const {
    QFile file(environment.SettingsFile());
    // An unreadable file gives an empty array, so the comparison fails instead of the test
    // stopping.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  // Keys a load needs so that it runs to its end.
  static QByteArray Colors() { return "BrushColor=clBlack\r\nFontColor=clWhite\r\n"; }

  FormEnvironment environment;
  ErrorCollector errors;
};

}  // namespace

TEST_F(MainFormSettingsTest, FirstRunThenExitWritesEveryKeyInOrder) {
  // The expected file is written for a 96 dpi screen, and the test stops here on any other.
  ASSERT_EQ(QGuiApplication::primaryScreen()->logicalDotsPerInchY(), 96);
  {
    TMainForm form(environment.SettingsFile());
    TSmtpForm smtp(environment.SettingsFile());
    form.show();
    // The forms are closed and destroyed inside this block, so the file is complete before it is
    // read.
    ASSERT_TRUE(form.FormClose());
  }
  // The default local surveillance path is the home folder with a slash added, encoded as the file
  // system encodes it.
  const QByteArray home = QFile::encodeName(QDir::homePath());
  // An exact byte comparison, so a key added, dropped or moved changes the result. The SMTP
  // dialog's keys come last in the same section, and the port and retry values appear twice, once
  // for the edit field and once for its up-down control.
  EXPECT_EQ(ReadSettings(),
            "[FORM]\r\n"
            "ComboBoxDriver=-1\r\n"
            "CheckBoxOnline=0\r\n"
            "EditRetry=4\r\n"
            "UpDownRetry=4\r\n"
            "EditFTPUser=\r\n"
            "EditFTPPasswd=\r\n"
            "EditFTPPath=/\r\n"
            "EditFTPFilename=webcam.jpg\r\n"
            "EditFTPHost=\r\n"
            "EditPort=21\r\n"
            "UpDownPort=21\r\n"
            "TrackBarBlur=1\r\n"
            "TrackBarComp=50\r\n"
            "CheckBoxDT=1\r\n"
            "CheckBoxATxt=0\r\n"
            "EditATxt=\r\n"
            "ComboBox_x=1\r\n"
            "ComboBox_y=0\r\n"
            "EditIrcAc=/say [Lorvex] WebCam %s - Updated every %r secs (%i times / %ukb since %d) - "
            "https://lorvex.example.org/webcam\r\n"
            "CheckBoxSurvLocal=0\r\n"
            "CheckBoxSurvEmail=0\r\n"
            "EditSurvMailTo=\r\n"
            "EditSurvLocalPath=" + home + "/\r\n"
            "CheckBoxSurvSound=0\r\n"
            "EditSurvSoundPath=\r\n"
            "CheckBoxSurv=0\r\n"
            "BrushColor=clBlack\r\n"
            "FontColor=clWhite\r\n"
            "FontName=Verdana\r\n"
            "FontHeight=9\r\n"
            "Visible=1\r\n"
            "CheckBoxPassive=0\r\n"
            "ComboBoxFTPTls=0\r\n"
            "ComboBoxProtocol=0\r\n"
            "EditS3Region=us-east-1\r\n"
            "EditSFTPKeyFile=\r\n"
            "FTPTrustedCertificate=\r\n"
            "SFTPTrustedHostKey=\r\n"
            "ComboBoxSurvDetect=0\r\n"
            "EditSurvMinArea=0.3\r\n"
            "SurvIgnoreAreas=\r\n"
            "CaptureDeviceName=\r\n"
            "NetworkCameraCount=0\r\n"
            "EditSMTPIP=\r\n"
            "EditSMTPUser=\r\n"
            "EditSMTPPwd=\r\n"
            "EditSMTPPort=25\r\n"
            "UpDownSMTPPort=25\r\n"
            "EditMailFrom=\r\n"
            "ComboBoxSMTPSecurity=0\r\n"
            "SMTPTrustedCertificate=\r\n");
  EXPECT_EQ(errors.messages, NoDriverMessage);  // no camera in the tests' environment
}

TEST_F(MainFormSettingsTest, SettingsSurviveARestart) {
  {
    TMainForm form(environment.SettingsFile());
    TSmtpForm smtp(environment.SettingsFile());
    form.EditFTPHost->setText(QStringLiteral("ftp.example.org"));
    // Leading and trailing spaces, a non-ASCII letter and a quote must all come back unchanged.
    // EditATxt, by contrast, is trimmed when loaded.
    form.EditFTPPasswd->setText(QStringLiteral(" p\u00e4ss\"word "));
    form.UpDownPort->SetPosition(2121);
    form.TrackBarBlur->setValue(3);
    form.CheckBoxDT->setChecked(false);
    form.ComboBox_y->setCurrentIndex(1);
    form.CheckBoxPassive->setChecked(true);
    form.ComboBoxFTPTls->setCurrentIndex(2);
    form.state.TrustedCertificate = QStringLiteral("ftp.example.org AB:CD");
    form.ComboBoxSurvDetect->setCurrentIndex(1);
    form.EditSurvMinArea->setText(QStringLiteral("0.85"));
    form.state.IgnoredAreas = {QRectF(0.1, 0.2, 0.3, 0.4), QRectF(0.5, 0, 0.5, 1)};
    form.ComboBoxProtocol->setCurrentIndex(1);
    form.EditSFTPKeyFile->setText(QStringLiteral("/home/me/.ssh/id_ed25519"));
    form.state.TrustedHostKey = QStringLiteral("nas.example.org:22 SHA256:abc");
    form.state.BandColor = MakeColorValue(0x40, 0x80, 0xC0);
    form.state.CaptionFont.font.setFamily(QStringLiteral("DejaVu Serif"));
    form.state.CaptionFont.font.setPointSize(15);
    smtp.EditSMTPPwd->setText(QStringLiteral("smtp secret"));
    smtp.UpDownSMTPPort->SetPosition(587);
    // The form was never shown, so the save records it as hidden; StartVisible is checked below.
    ASSERT_TRUE(form.FormClose());  // hidden: next start stays hidden
  }
  const QByteArray file = ReadSettings();
  // Both passwords are set to text that contains "secret", yet the word appears nowhere in the
  // file, while the fields still get their passwords back after the restart.
  EXPECT_FALSE(file.contains("secret"));
  // The bytes 0x40, 0x80 and 0xC0 are written as $00C08040, with the first byte given as the
  // lowest.
  EXPECT_TRUE(file.contains("BrushColor=$00C08040\r\n"));
  // Four decimals per coordinate, four numbers per area, and areas separated by semicolons.
  EXPECT_TRUE(file.contains("ComboBoxSurvDetect=1\r\nEditSurvMinArea=0.85\r\n"
                            "SurvIgnoreAreas=0.1000,0.2000,0.3000,0.4000;0.5000,0.0000,0.5000,1.0000\r\n"));

  TMainForm form(environment.SettingsFile());
  TSmtpForm smtp(environment.SettingsFile());
  EXPECT_EQ(form.EditFTPHost->text(), QStringLiteral("ftp.example.org"));
  EXPECT_EQ(form.EditFTPPasswd->text(), QStringLiteral(" p\u00e4ss\"word "));
  EXPECT_EQ(form.EditPort->text(), QStringLiteral("2121"));
  EXPECT_EQ(form.LabelBlurI->text(), QStringLiteral("3"));
  EXPECT_FALSE(form.CheckBoxDT->isChecked());
  EXPECT_EQ(form.ComboBox_y->currentIndex(), 1);
  EXPECT_TRUE(form.CheckBoxPassive->isChecked());
  // Index 2 of the TLS list reads "No TLS".
  EXPECT_EQ(form.ComboBoxFTPTls->currentText(), QStringLiteral("No TLS"));
  EXPECT_EQ(form.state.TrustedCertificate, QStringLiteral("ftp.example.org AB:CD"));
  EXPECT_EQ(form.ComboBoxSurvDetect->currentText(), QStringLiteral("People and objects"));
  EXPECT_EQ(form.EditSurvMinArea->text(), QStringLiteral("0.85"));
  EXPECT_EQ(form.state.IgnoredAreas, (QList<QRectF>{QRectF(0.1, 0.2, 0.3, 0.4), QRectF(0.5, 0, 0.5, 1)}));
  EXPECT_EQ(form.ComboBoxProtocol->currentText(), QStringLiteral("SFTP"));
  // With SFTP loaded, the path label reads "Folder :".
  EXPECT_EQ(form.LabelFTPPath->text(), QStringLiteral("Folder :"));
  EXPECT_EQ(form.EditSFTPKeyFile->text(), QStringLiteral("/home/me/.ssh/id_ed25519"));
  EXPECT_EQ(form.state.TrustedHostKey, QStringLiteral("nas.example.org:22 SHA256:abc"));
  EXPECT_EQ(form.state.BandColor, 0x00C08040u);
  // The colour and font dialogs start from the values just loaded.
  EXPECT_EQ(form.colorDialogColor, 0x00C08040u);
  EXPECT_EQ(form.state.CaptionFont.font.family(), QStringLiteral("DejaVu Serif"));
  EXPECT_EQ(form.state.CaptionFont.font.pointSize(), 15);
  EXPECT_FALSE(form.state.CaptionFont.font.bold());  // style is not stored
  EXPECT_EQ(form.fontDialogFont.font, form.state.CaptionFont.font);
  EXPECT_FALSE(form.state.StartVisible);
  EXPECT_EQ(smtp.EditSMTPPwd->text(), QStringLiteral("smtp secret"));
  EXPECT_EQ(smtp.UpDownSMTPPort->Position(), 587);
  // Each form built reports the missing camera once; this test builds two.
  EXPECT_EQ(errors.messages, NoDriverMessage + NoDriverMessage);  // one for each start
}

// Typed to the field's limit, whatever the characters' sizes, a password comes back unchanged.
TEST_F(MainFormSettingsTest, EveryPasswordTheFieldTakesSurvivesARestart) {
  // In UTF-8, 700 euro signs and 2100 'a's both take 2100 bytes, and 900 'ä' take 1800. The last
  // string mixes 40 one-byte percent signs with 1200 bytes of euro signs.
  const QString typed[] = {QString(700, QChar(0x20AC)), QString(2100, u'a'),
                           QString(900, QChar(0x00E4)), QString(40, u'%') + QString(400, QChar(0x20AC))};
  for (const QString& text : typed) {
    QString kept;
    {
      TMainForm form(environment.SettingsFile());
      TSmtpForm smtp(environment.SettingsFile());
      // Both fields get the same text, so each keeps the same part of it.
      for (QLineEdit* field : {form.EditFTPPasswd, smtp.EditSMTPPwd}) {
        field->clear();
        Type(field, text);
      }
      kept = form.EditFTPPasswd->text();
      // Between 300 characters and the whole string: the field cut the text, and what it kept has
      // to come back after the restart.
      EXPECT_GE(kept.size(), 300);  // the limit takes what fits, not a fixed count of characters
      EXPECT_LT(kept.size(), text.size());
      EXPECT_EQ(smtp.EditSMTPPwd->text(), kept);
      ASSERT_TRUE(form.FormClose());
    }
    TMainForm form(environment.SettingsFile());
    TSmtpForm smtp(environment.SettingsFile());
    EXPECT_EQ(form.EditFTPPasswd->text(), kept);
    EXPECT_EQ(smtp.EditSMTPPwd->text(), kept);
  }
}

TEST_F(MainFormSettingsTest, ValuesAreBroughtIntoTheirControls) {
  // Values out of range, wrong in form or padded with spaces, with the colours added so that the
  // load runs to its end.
  WriteSettings(Colors() +
                "UpDownPort=70000\r\nUpDownRetry=0\r\nComboBox_x=7\r\nTrackBarComp=500\r\n"
                "EditATxt=  Garden  \r\nTrackBarBlur=0x10\r\nFontName=" + QByteArray(40, 'F') +
                "\r\nFontHeight=ten\r\nCheckBoxDT=0\r\nVisible=0\r\n");
  TMainForm form(environment.SettingsFile());
  // 4464 is 70000 minus 65536, the position wrapped into 16 bits.
  EXPECT_EQ(form.UpDownPort->Position(), 4464);
  EXPECT_EQ(form.EditPort->text(), QStringLiteral("4464"));
  // A retry of 0 becomes 1, and the timer takes it as one second.
  EXPECT_EQ(form.EditRetry->text(), QStringLiteral("1"));
  EXPECT_EQ(form.TimerRetry->interval(), 1000);
  // Index 7 selects no entry.
  EXPECT_EQ(form.ComboBox_x->currentIndex(), -1);
  // 500 is cut down to 100, and the label follows the slider.
  EXPECT_EQ(form.TrackBarComp->value(), 100);
  EXPECT_EQ(form.LabelCompI->text(), QStringLiteral("100"));
  // The hex-prefixed blur value comes out at 5.
  EXPECT_EQ(form.TrackBarBlur->value(), 5);
  EXPECT_EQ(form.EditATxt->text(), QStringLiteral("Garden"));
  // The 40-character font name is cut to 31 characters.
  EXPECT_EQ(form.state.CaptionFont.font.family(), QString(31, u'F'));
  EXPECT_FALSE(form.CheckBoxDT->isChecked());
  EXPECT_FALSE(form.state.StartVisible);
  // A file that already exists gets no first-run values, so the file name stays empty.
  EXPECT_EQ(form.EditFTPFilename->text(), QString());  // no first-run values with a file
  EXPECT_EQ(errors.messages, NoDriverMessage);  // no camera in the tests' environment
}

// Every 32-bit value of every integer key loads without undefined behaviour (the sanitizer build
// checks), and a caption font too high for any picture is the band's error, not a lost caption.
// A file from before the detection choice keeps the whole-picture measure; values a user typed
// badly fall back to the defaults, and unreadable areas are left out.
TEST_F(MainFormSettingsTest, DetectionKeysAbsentOrBadReadAsTheWholePictureMeasure) {
  // The first case is a file without these keys. In the second, the detection index 7 is out of
  // range, "0,5" uses a comma, and the area has three numbers. In the third, " 2.5 " is trimmed.
  // Of its areas, the first reaches 0.5 + 0.6 = 1.1 across and the third starts with x; only the
  // middle one is kept.
  const struct {
    const char* lines;
    int detect;
    const char* minArea;
    QList<QRectF> areas;
  } cases[] = {
      {"", 0, "0.3", {}},
      {"ComboBoxSurvDetect=7\r\nEditSurvMinArea=0,5\r\nSurvIgnoreAreas=1,2,3\r\n", -1, "0.3", {}},
      {"ComboBoxSurvDetect=1\r\nEditSurvMinArea= 2.5 \r\n"
       "SurvIgnoreAreas=0.5,0.5,0.6,0.1;0.25,0.5,0.5,0.25;x,0,1,1\r\n",
       1, "2.5", {QRectF(0.25, 0.5, 0.5, 0.25)}},
  };
  for (const auto& entry : cases) {
    WriteSettings(Colors() + entry.lines);
    // A new form is built for each case, from the file just written.
    TMainForm form(environment.SettingsFile());
    EXPECT_EQ(form.ComboBoxSurvDetect->currentIndex(), entry.detect) << entry.lines;
    EXPECT_EQ(form.EditSurvMinArea->text(), QString::fromLatin1(entry.minArea)) << entry.lines;
    EXPECT_EQ(form.state.IgnoredAreas, entry.areas) << entry.lines;
  }
}

TEST_F(MainFormSettingsTest, ExtremeIntegersLoadSafely) {
  // Every integer key gets the same value in each pass, so each extreme reaches all of them at
  // once.
  const QByteArray keys[] = {"UpDownRetry", "UpDownPort", "TrackBarBlur", "TrackBarComp",
                             "ComboBoxDriver", "ComboBox_x", "ComboBox_y", "FontHeight",
                             "CheckBoxDT", "Visible", "CheckBoxSurv"};
  // Read as 32-bit two's complement, $FFFFFFFF is -1 and $80000000 is -2147483648.
  const QByteArray values[] = {"-2147483648", "2147483647", "$FFFFFFFF", "$80000000", "-1", "0"};
  for (const QByteArray& value : values) {
    QByteArray lines = Colors() + "FontName=DejaVu Sans\r\n";
    for (const QByteArray& key : keys)
      lines += key + '=' + value + "\r\n";
    WriteSettings(lines);
    TMainForm form(environment.SettingsFile());
    SnapshotSettings settings = form.CurrentSnapshotSettings();
    // The date is forced on, so that a caption is drawn with the loaded font height.
    settings.dateTime = true;
    QImage frame(640, 480, QImage::Format_BGR888);
    frame.fill(Qt::gray);
    // Both 32-bit extremes, including $80000000, make the caption too high for a 480-line picture.
    // The remaining three values draw it.
    const bool huge = value == "-2147483648" || value == "2147483647" || value == "$80000000";
    try {
      StampCaption(frame, QStringLiteral(" 13/12/2026 05:00:00 "), settings);
      EXPECT_FALSE(huge) << value.toStdString();
    } catch (const std::runtime_error& error) {
      EXPECT_TRUE(huge) << value.toStdString();
      // The band has to report the error with exactly this message; a caption that goes missing
      // without an error fails the test.
      EXPECT_STREQ(error.what(), "Scan line index out of range");
    }
  }
}

TEST_F(MainFormSettingsTest, CheckBoxHandlersFindEverythingElseLoaded) {
  WriteSettings("CheckBoxOnline=1\r\nEditFTPHost=ftp.example.org\r\nBrushColor=clRed\r\n"
                "FontColor=clWhite\r\nEditATxt=x\r\nCheckBoxATxt=1\r\nCheckBoxSurv=1\r\n");
  TMainForm form(environment.SettingsFile());
  EXPECT_TRUE(form.CheckBoxSurv->isChecked());
  // The text field got the window colour, which shows that the check box's handler ran during the
  // load.
  EXPECT_TRUE(HasWindowColor(form.EditATxt));  // CheckBoxATxtClick ran

  // The load again, watched from the first check box's handler.
  form.CheckBoxOnline->setChecked(false);
  // Every value is reset, so what the handler sees below can only come from the second load.
  form.CheckBoxSurv->setChecked(false);
  form.state.BandColor = ColorBlack;
  form.EditFTPHost->clear();
  QString hostSeen;
  ColorValue bandSeen = ColorBlack;
  bool surveillanceSeen = true;
  // Records the form's state at the moment the load toggles CheckBoxOnline.
  QObject::connect(form.CheckBoxOnline, &QCheckBox::toggled, &form, [&] {
    hostSeen = form.EditFTPHost->text();
    bandSeen = form.state.BandColor;
    surveillanceSeen = form.CheckBoxSurv->isChecked();
  });
  form.LoadFormConfig();
  EXPECT_EQ(hostSeen, QStringLiteral("ftp.example.org"));
  // clRed is read as 0x000000FF, red in the lowest byte, and was already set when the handler ran.
  EXPECT_EQ(bandSeen, 0x000000FFu);
  EXPECT_FALSE(surveillanceSeen);  // CheckBoxSurv comes after CheckBoxOnline
  EXPECT_TRUE(form.CheckBoxSurv->isChecked());
}

TEST_F(MainFormSettingsTest, AnUnreadableColourStopsTheLoadBeforeTheCheckBoxes) {
  // FontColor is present but BrushColor is missing, so BrushColor is read as an empty string and
  // the load ends there.
  WriteSettings("EditATxt=kept\r\nCheckBoxATxt=1\r\nCheckBoxDT=0\r\nFontColor=clRed\r\n");
  TMainForm form(environment.SettingsFile());
  // One error box, with the program's name as its caption.
  EXPECT_EQ(errors.messages, QStringList{QStringLiteral("'' is not a valid integer value.")});
  EXPECT_EQ(errors.captions, QStringList{QStringLiteral("Lorvex")});
  // EditATxt is loaded before the colours, so it keeps its value. The check boxes come after them
  // and stay at their defaults, even CheckBoxDT=0.
  EXPECT_EQ(form.EditATxt->text(), QStringLiteral("kept"));
  EXPECT_FALSE(form.CheckBoxATxt->isChecked());
  EXPECT_TRUE(form.CheckBoxDT->isChecked());
  EXPECT_EQ(form.state.CaptionFont.color, ColorBlack);  // FontColor comes after BrushColor
}

TEST_F(MainFormSettingsTest, AFailedSaveKeepsTheWindowOpen) {
  FormEnvironment unwritable;
  // The path goes through the other environment's settings file as if it were a folder, so no file
  // can be created there.
  const QString path = unwritable.SettingsFile() + QStringLiteral("/missing/lorvex.ini");
  TMainForm form(path);
  form.show();
  // close returns false and the window stays visible; ending the session is refused for the same
  // reason.
  EXPECT_FALSE(form.close());
  EXPECT_TRUE(form.isVisible());
  EXPECT_FALSE(form.QueryEndSession());
  const QString failure = QStringLiteral("Unable to write to ") + path + u'.';
  // Both the close and the end-of-session attempt try to save, and each reports the failure once.
  EXPECT_EQ(errors.messages, (QStringList{NoDriverMessage.front(), failure, failure}));
}
