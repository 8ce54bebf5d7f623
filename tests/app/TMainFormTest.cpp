/*
 * Exercises the main window through its widgets: design captions and values, first-run state, the
 * temporary files kept or removed at start and shutdown, number fields, sliders, dialogs, focus on
 * page changes and Ctrl+Tab. Each test builds its own form from the fixture's environment and
 * settings file. The error collector holds what the form reports, which in this environment is at
 * most the no-driver message. Dialog buttons return with their dialog still open, so tests answer
 * through AnswerOpenDialog after the click. One test also runs a local FTP server to go online.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLocale>
#include <QColorDialog>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontInfo>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <QToolButton>

#include "DialogAnswer.h"
#include "DialogStartFolders.h"
#include "ErrorCollector.h"
#include "WindowColor.h"
#include "FormEnvironment.h"
#include "FtpServers.h"
#include "TMainForm.h"
#include "TAboutForm.h"
#include "TSmtpForm.h"
#include "TickOnline.h"
#include "UpDown.h"

namespace {

// Creates or empties the file. A failed open aborts only this helper, since an ASSERT inside a
// void function returns from that function, not from the calling test.
void Touch(const QString& path) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

// Holds only the environment and the collector; each test makes its form as a local, so the form
// is gone before these are destroyed.
class TMainFormTest : public testing::Test {
protected:
  FormEnvironment environment;
  ErrorCollector errors;
};

}  // namespace

TEST_F(TMainFormTest, ControlsCarryTheirCaptionsAndDesignValues) {
  TMainForm form(environment.SettingsFile());
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Lorvex"));

  const std::pair<QString, QString> buttons[] = {
      {QStringLiteral("ButtonGrab"), QStringLiteral("Local grab")},
      {QStringLiteral("ButtonAbout"), QStringLiteral("About?")},
      {QStringLiteral("CheckBoxOnline"), QStringLiteral("Enabled")},
      {QStringLiteral("CheckBoxDT"), QStringLiteral("Date/Time")},
      {QStringLiteral("CheckBoxATxt"), QStringLiteral("Text :")},
      {QStringLiteral("ButtonFnt"), QStringLiteral("Font")},
      {QStringLiteral("ButtonCl"), QStringLiteral("Color")},
      {QStringLiteral("ButtonIrcAc"), QStringLiteral("Send")},
      {QStringLiteral("CheckBoxSurv"), QStringLiteral("Enabled")},
      {QStringLiteral("CheckBoxSurvSound"), QStringLiteral("Play sound :")},
      {QStringLiteral("CheckBoxSurvLocal"), QStringLiteral("Save to local folder :")},
      {QStringLiteral("CheckBoxSurvEmail"), QStringLiteral("Email notification :")},
      {QStringLiteral("SpeedButtonSurvCFG"), QStringLiteral("CFG")},
  };
  // findChild searches the whole widget tree by object name, so each pair also proves the control
  // exists under that name; ASSERT_NE stops before a missing one is used.
  for (const auto& [name, caption] : buttons) {
    auto* button = form.findChild<QAbstractButton*>(name);
    ASSERT_NE(button, nullptr) << name.toStdString();
    EXPECT_EQ(button->text(), caption);
  }
  const std::pair<QString, QString> groups[] = {
      {QStringLiteral("GroupBoxMain"), QStringLiteral(" General ")},
      {QStringLiteral("GroupBoxFTP"), QStringLiteral(" FTP Account ")},
      {QStringLiteral("GroupBoxJpeg"), QStringLiteral(" Jpeg Qual. ")},
      {QStringLiteral("GroupBoxText"), QStringLiteral(" Add. Text ")},
      {QStringLiteral("GroupBoxSurv"), QStringLiteral(" Surveillance ")},
  };
  for (const auto& [name, caption] : groups)
    EXPECT_EQ(form.findChild<QGroupBox*>(name)->title(), caption);

  EXPECT_EQ(form.PageControl->count(), 3);
  EXPECT_EQ(form.PageControl->tabText(0), QStringLiteral("Lorvex"));
  EXPECT_EQ(form.PageControl->tabText(1), QStringLiteral("Options"));
  EXPECT_EQ(form.PageControl->tabText(2), QStringLiteral("Extra"));
  EXPECT_EQ(form.PageControl->currentIndex(), 0);

  EXPECT_EQ(form.VideoCap->size(), QSize(352, 288));
  EXPECT_FALSE(form.CheckBoxOnline->isChecked());
  EXPECT_TRUE(form.CheckBoxDT->isChecked());
  EXPECT_FALSE(form.CheckBoxATxt->isChecked());
  EXPECT_EQ(form.LabelStatus->text(), QStringLiteral("Currently Offline."));
  EXPECT_TRUE(form.LabelStatus->font().bold());
  EXPECT_EQ(form.EditPort->text(), QStringLiteral("21"));
  EXPECT_EQ(form.EditFTPPath->text(), QStringLiteral("/"));
  EXPECT_EQ(form.EditFTPPasswd->echoMode(), QLineEdit::Password);
  EXPECT_TRUE(form.EditSurvSoundPath->isReadOnly());
  EXPECT_TRUE(form.EditSurvLocalPath->isReadOnly());
  EXPECT_TRUE(form.EditSurvLocalPath->text().endsWith(u'/'));
  EXPECT_TRUE(form.EditIrcAc->text().startsWith(QStringLiteral(
      "/say [Lorvex] WebCam %s - Updated every %r secs (%i times / %ukb since %d) - ")));
  EXPECT_EQ(form.Label17->text(), QStringLiteral("(Check every seconds)"));
  EXPECT_EQ(form.Label8->text(), QStringLiteral("Perform :"));

  struct Range {
    UpDown* upDown;
    int minimum, maximum, position;
  };
  // The retry up-down's starting position of 4 seconds is the 4000 ms of TimerRetry below.
  for (const Range& range : {Range{form.UpDownRetry, 1, 32767, 4}, Range{form.UpDownPort, 0, 32767, 21}}) {
    EXPECT_EQ(range.upDown->Minimum(), range.minimum);
    EXPECT_EQ(range.upDown->Maximum(), range.maximum);
    EXPECT_EQ(range.upDown->Position(), range.position);
  }
  EXPECT_EQ(form.TrackBarBlur->maximum(), 5);
  EXPECT_EQ(form.TrackBarBlur->pageStep(), 1);
  EXPECT_EQ(form.TrackBarBlur->value(), 1);
  EXPECT_EQ(form.LabelBlurI->text(), QStringLiteral("1"));
  EXPECT_EQ(form.TrackBarComp->maximum(), 100);
  EXPECT_EQ(form.TrackBarComp->pageStep(), 5);
  EXPECT_EQ(form.TrackBarComp->value(), 50);
  EXPECT_EQ(form.LabelCompI->text(), QStringLiteral("50"));
  EXPECT_EQ(form.ComboBox_y->count(), 2);
  EXPECT_EQ(form.ComboBox_x->itemText(2), QStringLiteral("Right"));

  const std::pair<QTimer*, int> timers[] = {{form.TimerRetry, 4000}, {form.TimerNoCon, 2000},
                                            {form.TimerTrayIcon, 2000}, {form.TimerSurv, 800},
                                            {form.TimerNoNewMail, 5000}};
  for (const auto& [timer, interval] : timers) {
    EXPECT_EQ(timer->interval(), interval) << timer->objectName().toStdString();
    // Never early: a coarse timer may fire 5 % before its period is over.
    EXPECT_EQ(timer->timerType(), Qt::PreciseTimer) << timer->objectName().toStdString();
  }
  EXPECT_FALSE(form.TimerRetry->isActive());
  EXPECT_FALSE(form.TimerNoCon->isActive());
  EXPECT_FALSE(form.TimerSurv->isActive());
  // With no camera present, the collector holds exactly the no-driver message and nothing else.
  EXPECT_EQ(errors.messages, NoDriverMessage);  // no camera in the tests' environment
}

TEST_F(TMainFormTest, FirstRunValuesWithoutASettingsFile) {
  TMainForm form(environment.SettingsFile());
  EXPECT_EQ(form.state.TempDir, environment.TempDir());
  EXPECT_EQ(form.state.CaptureFile, environment.TempDir() + QStringLiteral("Capture.bmp"));
  EXPECT_EQ(form.state.CaptionFont.font.family(), QStringLiteral("Verdana"));
  EXPECT_EQ(form.state.CaptionFont.font.pointSize(), 9);
  EXPECT_TRUE(form.state.CaptionFont.font.bold());
  EXPECT_EQ(form.state.CaptionFont.color, ColorWhite);
  EXPECT_EQ(form.state.BandColor, ColorBlack);
  EXPECT_EQ(form.EditFTPFilename->text(), QStringLiteral("webcam.jpg"));
  EXPECT_EQ(form.ComboBox_x->currentIndex(), 1);
  EXPECT_EQ(form.ComboBox_y->currentIndex(), 0);
  // -1 means the driver list is empty, so no entry is selected.
  EXPECT_EQ(form.ComboBoxDriver->currentIndex(), -1);  // no driver listed
  EXPECT_TRUE(form.state.StartVisible);
  // The font dialog's starting font is the caption font.
  EXPECT_EQ(form.fontDialogFont.font, form.state.CaptionFont.font);
  EXPECT_FALSE(HasWindowColor(form.EditATxt));
}

// Leftover upload files 1, 2, 3 and 5 are placed before the form starts. The form deletes numbered
// files counting up from 1 and stops at the first missing number, 4, which becomes its own upload
// file; thread5 after the gap is left alone.
TEST_F(TMainFormTest, StartUpDeletesLeftoverUploadFilesUpToTheFirstGap) {
  environment.CreateTempDir();
  for (int n : {1, 2, 3, 5})
    Touch(environment.TempDir() + QStringLiteral("thread%1webcam.jpg").arg(n));

  TMainForm form(environment.SettingsFile());
  for (int n : {1, 2, 3})
    EXPECT_FALSE(QFile::exists(environment.TempDir() + QStringLiteral("thread%1webcam.jpg").arg(n)));
  EXPECT_TRUE(QFile::exists(environment.TempDir() + QStringLiteral("thread5webcam.jpg")));
  EXPECT_EQ(form.state.UploadFile, environment.TempDir() + QStringLiteral("thread4webcam.jpg"));
}

// The form never goes online here, so the upload file it names is not one of a run's upload files
// and survives shutdown, while the capture file is deleted.
TEST_F(TMainFormTest, ShutdownDeletesTheCaptureFileOnly) {
  QString captureFile;
  {
    TMainForm form(environment.SettingsFile());
    captureFile = form.state.CaptureFile;
    Touch(captureFile);
    Touch(form.state.UploadFile);
  }
  EXPECT_FALSE(QFile::exists(captureFile));
  EXPECT_TRUE(QFile::exists(environment.TempDir() + QStringLiteral("thread1webcam.jpg")));
}

// A grab whose save dialog is still open when the window goes leaves no picture behind.
TEST_F(TMainFormTest, ShutdownWithTheGrabDialogOpenLeavesNoGrabBehind) {
  QString grabFile;
  {
    TMainForm form(environment.SettingsFile());
    // The click returns with the grab's save dialog still open, as the modal check shows; the form
    // is then destroyed with that dialog up.
    form.ButtonGrabClick();
    ASSERT_NE(QApplication::activeModalWidget(), nullptr);
    grabFile = form.GrabTempFile();
    Touch(grabFile);  // what the render of a camera's frame leaves there
  }
  EXPECT_FALSE(QFile::exists(grabFile));
}

// With the private temporary directory refused, the user's own files of the same names in the
// working directory are neither deleted nor overwritten.
TEST_F(TMainFormTest, ARefusedTemporaryDirectoryLeavesTheWorkingDirectoryAlone) {
  QTemporaryDir work;
  const QString previous = QDir::currentPath();
  // Working in a fresh folder that holds files of the same names the form uses, to show the
  // fallback never touches them.
  ASSERT_TRUE(QDir::setCurrent(work.path()));
  const QStringList names{QStringLiteral("thread1webcam.jpg"), QStringLiteral("thread2webcam.jpg"),
                          QStringLiteral("Capture.bmp"), QStringLiteral("webcam.jpg")};
  for (const QString& name : names) {
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("mine");
  }
  // The private temporary folder is made in advance with mode 0755, which the form refuses. It
  // then uses a new lorvex- folder under the system temporary path instead of the working
  // directory.
  ASSERT_TRUE(QDir().mkpath(environment.TempDir()));
  chmod(QFile::encodeName(environment.TempDir()).constData(), 0755);
  QString used;
  {
    TMainForm form(environment.SettingsFile());
    used = form.state.TempDir;
    EXPECT_TRUE(used.startsWith(QDir::tempPath() + QStringLiteral("/lorvex-")));
    EXPECT_EQ(form.state.CaptureFile, used + QStringLiteral("Capture.bmp"));
    EXPECT_EQ(form.state.UploadFile, used + QStringLiteral("thread1webcam.jpg"));
    Touch(form.state.UploadFile);
  }
  // The fallback folder is removed whole at shutdown, upload file included.
  EXPECT_FALSE(QFileInfo::exists(used));
  for (const QString& name : names) {
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    EXPECT_EQ(file.readAll(), "mine");
  }
  QDir::setCurrent(previous);
}

TEST_F(TMainFormTest, ChangedPeriodRestartsARunningCountdown) {
  TMainForm form(environment.SettingsFile());
  form.TimerRetry->start();
  // After 300 ms, the old 4000 ms countdown has at most 3700 ms left, so more than 4000 ms
  // remaining proves it restarted with the new 5000.
  QTest::qWait(300);
  form.EditRetry->setText(QStringLiteral("5"));
  EXPECT_EQ(form.TimerRetry->interval(), 5000);
  EXPECT_GT(form.TimerRetry->remainingTime(), 4000);  // more than the old period could leave

  QTest::qWait(600);
  // After 600 ms more, an unbroken countdown is near 5000 - 600 = 4400, under 4700; a restart
  // would show close to 5000.
  form.EditRetry->setText(QStringLiteral("05"));  // same period: the countdown goes on
  EXPECT_LT(form.TimerRetry->remainingTime(), 4700);

  form.TimerRetry->stop();
  // 99999 is held to the up-down's maximum 32767, so the period becomes 32767 × 1000 = 32767000
  // ms; a stopped timer stays stopped.
  form.EditRetry->setText(QStringLiteral("99999"));  // beyond the range: the upper bound
  EXPECT_EQ(form.TimerRetry->interval(), 32767000);
  EXPECT_FALSE(form.TimerRetry->isActive());
}

// The port and period fields of both windows: typing takes digits only, the editing keys and
// shortcuts work, a paste is held to digits as typing is, and leaving the field shows the number
// that will be used.
TEST_F(TMainFormTest, NumberFieldsTakeDigitsAndTheEditingKeys) {
  TMainForm form(environment.SettingsFile());
  TSmtpForm smtp(environment.SettingsFile());
  struct Field {
    QLineEdit* edit;
    UpDown* upDown;
    QString beyondRange;
    QString shownAfter;
  };
  // The SMTP field's upper bound is shown through QLocale, so 9999 may carry the locale's group
  // separator; the main form's two fields show 32767 as is.
  const Field fields[] = {
      {form.EditPort, form.UpDownPort, QStringLiteral("2122121"), QStringLiteral("32767")},
      {form.EditRetry, form.UpDownRetry, QStringLiteral("99999"), QStringLiteral("32767")},
      {smtp.EditSMTPPort, smtp.UpDownSMTPPort, QStringLiteral("44901"), QLocale().toString(9999)},
  };
  for (const Field& field : fields) {
    SCOPED_TRACE(field.edit->objectName().toStdString());
    QWidget* window = field.edit->window();
    // EditPort is on the Options page, so that page must be current for the field to show and take
    // focus. Page 0 is chosen for the others.
    form.PageControl->setCurrentIndex(field.edit == form.EditPort ? 1 : 0);
    window->show();
    QApplication::setActiveWindow(window);
    // Key events only reach the focused widget of an active window, so the test waits for
    // activation before typing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QLineEdit* edit = field.edit;
    edit->setFocus();
    edit->setText(QStringLiteral("21"));
    edit->setCursorPosition(2);
    // Of "x-+ 5" only the digit is taken, turning 21 into 215.
    QTest::keyClicks(edit, QStringLiteral("x-+ 5"));
    EXPECT_EQ(edit->text(), QStringLiteral("215"));
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), QStringLiteral("21"));
    QTest::keyClick(edit, Qt::Key_Left);
    QTest::keyClick(edit, Qt::Key_Delete);
    EXPECT_EQ(edit->text(), QStringLiteral("2"));
    QTest::keyClick(edit, Qt::Key_Home);
    QTest::keyClicks(edit, QStringLiteral("8"));
    EXPECT_EQ(edit->text(), QStringLiteral("82"));
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("82"));
    // A clipboard text that is not all digits is refused whole, not filtered down to its digits.
    QGuiApplication::clipboard()->setText(QStringLiteral("80 or 8080"));
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), QStringLiteral("82"));  // refused as typing it would be
    QGuiApplication::clipboard()->setText(QStringLiteral("587"));
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), QStringLiteral("587"));
    // The up-down follows the text as soon as it changes, before the focus leaves.
    EXPECT_EQ(field.upDown->Position(), 587);

    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, field.beyondRange);
    EXPECT_EQ(edit->text(), field.beyondRange);
    // On leaving, the text is replaced by the number in range; for example, 2122121 shows as
    // 32767, and 44901 in the SMTP field as 9999.
    QTest::keyClick(edit, Qt::Key_Tab);  // the focus leaves: the number used is shown
    EXPECT_FALSE(edit->hasFocus());
    EXPECT_EQ(edit->text(), field.shownAfter);
    window->hide();
  }
}

TEST_F(TMainFormTest, SlidersShowTheirPositions) {
  TMainForm form(environment.SettingsFile());
  form.TrackBarBlur->setValue(4);
  form.TrackBarComp->setValue(85);
  EXPECT_EQ(form.LabelBlurI->text(), QStringLiteral("4"));
  EXPECT_EQ(form.LabelCompI->text(), QStringLiteral("85"));
}

// Ticking the box gives the field the window colour; unticking drops it, but the field stays
// editable.
TEST_F(TMainFormTest, FreeTextFieldLooksEditableOnlyWhileItsBoxIsTicked) {
  TMainForm form(environment.SettingsFile());
  form.CheckBoxATxt->setChecked(true);
  EXPECT_TRUE(HasWindowColor(form.EditATxt));
  form.CheckBoxATxt->setChecked(false);
  EXPECT_FALSE(HasWindowColor(form.EditATxt));
  EXPECT_FALSE(form.EditATxt->isReadOnly());
}

TEST_F(TMainFormTest, ColourDialogChangesTheBandOnlyWhenConfirmed) {
  TMainForm form(environment.SettingsFile());
  // The click returns with the colour dialog open. AnswerOpenDialog sets a colour in it and then
  // rejects (false) or accepts (true).
  form.ButtonClClick();
  AnswerOpenDialog(false, [](QWidget* dialog) {
    static_cast<QColorDialog*>(dialog)->setCurrentColor(Qt::red);
  });
  EXPECT_EQ(form.state.BandColor, ColorBlack);

  form.ButtonClClick();
  AnswerOpenDialog(true, [](QWidget* dialog) {
    static_cast<QColorDialog*>(dialog)->setCurrentColor(QColor(0x40, 0x80, 0xC0));
  });
  // The colour is kept with red in the lowest byte: QColor(0x40, 0x80, 0xC0) is stored as
  // 0x00C08040.
  EXPECT_EQ(form.state.BandColor, 0x00C08040u);
  EXPECT_EQ(form.colorDialogColor, 0x00C08040u);
}

TEST_F(TMainFormTest, FontDialogChangesTheCaptionFontOnlyWhenConfirmed) {
  TMainForm form(environment.SettingsFile());
  const TextFont before = form.state.CaptionFont;
  form.ButtonFntClick();
  AnswerOpenDialog(false);
  EXPECT_EQ(form.state.CaptionFont.font, before.font);

  // It opens on the face drawn for the stored one (Verdana is missing on Debian), size and
  // style kept; confirmed unchanged, the stored font stays exactly.
  ASSERT_EQ(before.font.family(), QStringLiteral("Verdana"));
  form.ButtonFntClick();
  AnswerOpenDialog(true, [&](QWidget* widget) {
    // The opened widget holds the QFontDialog as a child, so it is found rather than cast.
    const QFont shown = widget->findChild<QFontDialog*>()->currentFont();
    EXPECT_EQ(shown.family(), QFontInfo(before.font).family());
    EXPECT_EQ(shown.pointSize(), 9);
    EXPECT_TRUE(shown.bold());
  });
  // Confirming without a change keeps the stored font, not the substituted face the dialog showed.
  EXPECT_EQ(form.state.CaptionFont.font, before.font);
  EXPECT_EQ(form.state.CaptionFont.color, before.color);

  form.ButtonFntClick();
  AnswerOpenDialog(true, [&](QWidget* widget) {
    QFont larger = widget->findChild<QFontDialog*>()->currentFont();
    larger.setPointSize(14);
    widget->findChild<QFontDialog*>()->setCurrentFont(larger);
  });
  EXPECT_EQ(form.state.CaptionFont.font.pointSize(), 14);
  EXPECT_TRUE(form.state.CaptionFont.font.bold());

  // The caption's colour has a dialog of its own, opened over the font dialog without waiting
  // either; confirmed, it goes with the font.
  form.ButtonFntClick();
  // Clicking the dialog's Colour button opens the colour dialog while the font dialog stays open.
  // The inner AnswerOpenDialog answers it before the outer one confirms the font.
  AnswerOpenDialog(true, [](QWidget* fontDialog) {
    for (QPushButton* button : fontDialog->findChildren<QPushButton*>())
      if (button->text() == QStringLiteral("Colour..."))
        button->click();
    AnswerOpenDialog(true, [](QWidget* colorDialog) {
      static_cast<QColorDialog*>(colorDialog)->setCurrentColor(QColor(0x20, 0x40, 0x60));
    });
  });
  // QColor(0x20, 0x40, 0x60) is stored in the same byte order as the band colour, giving
  // 0x00604020.
  EXPECT_EQ(form.state.CaptionFont.color, 0x00604020u);
  EXPECT_EQ(form.state.CaptionFont.font.pointSize(), 14);
}

TEST_F(TMainFormTest, SwitchingPagesMovesTheFocus) {
  TMainForm form(environment.SettingsFile());
  form.show();
  QApplication::setActiveWindow(&form);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

  // Each page change puts the focus on that page's first control: the host field, the surveillance
  // box, then the grab button.
  form.PageControl->setCurrentIndex(1);
  EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(form.EditFTPHost));
  form.PageControl->setCurrentIndex(2);
  EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(form.CheckBoxSurv));
  form.PageControl->setCurrentIndex(0);
  EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(form.ButtonGrab));

  // With the account box disabled, its host field cannot take the focus when the Options page
  // comes up.
  form.GroupBoxFTP->setEnabled(false);  // as while online
  form.PageControl->setCurrentIndex(1);
  EXPECT_NE(QApplication::focusWidget(), static_cast<QWidget*>(form.EditFTPHost));
}

TEST_F(TMainFormTest, SurveillancePickersFillTheirFields) {
  TMainForm form(environment.SettingsFile());
  QTemporaryDir chosen;
  form.ButtonSurvLocalPath->click();
  AnswerOpenDialog(true, [&](QWidget* widget) {
    auto* dialog = static_cast<QFileDialog*>(widget);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Destination Folder"));
    dialog->setDirectory(chosen.path());
    // Selecting the folder itself picks it; the field then holds that path with a slash added.
    dialog->selectFile(chosen.path());
  });
  EXPECT_EQ(form.EditSurvLocalPath->text(), chosen.path() + u'/');
  form.ButtonSurvLocalPath->click();
  AnswerOpenDialog(false);  // cancelling gives the default folder, not the earlier choice
  EXPECT_EQ(form.EditSurvLocalPath->text(), QDir::homePath() + u'/');

  const QString wave = chosen.path() + QStringLiteral("/bell.wav");
  Touch(wave);
  form.ButtonSurvSound->click();
  AnswerOpenDialog(true, [&](QWidget* widget) {
    auto* dialog = static_cast<QFileDialog*>(widget);
    EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("Windows Waveform (WAV) (*.wav)")});
    dialog->setDirectory(chosen.path());
    dialog->selectFile(wave);
  });
  EXPECT_EQ(form.EditSurvSoundPath->text(), wave);
  form.ButtonSurvSound->click();
  AnswerOpenDialog(false);
  // Cancelling the sound picker keeps the earlier file, unlike the folder picker above.
  EXPECT_EQ(form.EditSurvSoundPath->text(), wave);
  // The collector may hold the no-driver message but nothing else.
  EXPECT_TRUE(errors.messages.isEmpty() || errors.messages == NoDriverMessage);
}

// Each dialog of the window opens modal without holding its caller (no event loop of its own):
// the click returns with the dialog open, and a second click while it is open, as the tray's
// menu still allows, brings that one to the front instead of opening another; once answered, the
// next click opens one again.
TEST_F(TMainFormTest, DialogsOpenWithoutWaitingAndASecondClickRaisesTheOpenOne) {
  TMainForm form(environment.SettingsFile());
  TSmtpForm smtp(environment.SettingsFile());
  TAboutForm about;
  // Hands the form the SMTP and About windows its CFG and About buttons show.
  form.SetDialogs(&smtp, &about);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  // Collects every visible top-level dialog, so a second dialog opened by mistake would be
  // counted.
  const auto openDialogs = [] {
    QList<QDialog*> open;
    for (QWidget* window : QApplication::topLevelWidgets())
      if (auto* dialog = qobject_cast<QDialog*>(window); dialog && dialog->isVisible())
        open << dialog;
    return open;
  };
  QAbstractButton* const buttons[] = {form.ButtonGrab,          form.ButtonFnt,
                                      form.ButtonCl,            form.ButtonAbout,
                                      form.ButtonSurvLocalPath, form.ButtonSurvSound,
                                      form.ButtonSurvIgnore,    form.SpeedButtonSurvCFG};
  for (QAbstractButton* button : buttons) {
    SCOPED_TRACE(button->objectName().toStdString());
    button->click();
    const QList<QDialog*> open = openDialogs();
    ASSERT_EQ(open.size(), 1);
    EXPECT_NE(open.front()->windowModality(), Qt::NonModal);
    EXPECT_EQ(QApplication::activeModalWidget(), open.front());
    // Clicking again while the dialog is open must not add another one: the list stays the same
    // single dialog.
    button->click();
    EXPECT_EQ(openDialogs(), open);
    open.front()->reject();
    // Clicked again at once, before the answered dialog is gone: a dialog opens and stays.
    button->click();
    // The 100 ms let any delayed closing of the rejected dialog happen, so a count of one shows
    // the new dialog was not taken down with the old.
    QTest::qWait(100);
    ASSERT_EQ(openDialogs().size(), 1);
    openDialogs().front()->reject();
    // Waits until every dialog is gone, so the next button starts from none open.
    ASSERT_TRUE(QTest::qWaitFor([&] { return openDialogs().isEmpty(); }, 5000));
  }
  // The grab dialog was rejected, so no grab file is left in the temporary folder.
  EXPECT_FALSE(QFile::exists(form.GrabTempFile()));
}

// Every time online had an upload file; none is left in the private folder after the end.
TEST_F(TMainFormTest, ShutdownDeletesTheUploadFilesOfTheRun) {
  PyFtpd ftpd;
  QStringList uploadFiles;
  {
    TMainForm form(environment.SettingsFile());
    form.EditFTPHost->setText(QStringLiteral("127.0.0.1"));
    // The form's port is set to the local FTP server's own port.
    form.UpDownPort->SetPosition(ftpd.server.Port());
    form.EditFTPUser->setText(QStringLiteral("webcam"));
    form.EditFTPPasswd->setText(QStringLiteral("s3cret"));
    form.EditFTPPath->setText(QStringLiteral("/"));
    for (int time = 0; time < 2; ++time) {
      // Each round goes online, notes the upload file, and goes offline. The second round's file
      // is numbered 2, so each time online takes a new number.
      ASSERT_TRUE(TickOnline(form));
      ASSERT_TRUE(form.LabelStatus->text().startsWith(QStringLiteral("Online since ")));
      Touch(form.state.UploadFile);  // what the snapshot of a camera's frame leaves there
      uploadFiles << form.state.UploadFile;
      form.CheckBoxOnline->setChecked(false);
    }
    // Still online when the form is destroyed, so shutdown itself must remove the current upload
    // file.
    ASSERT_TRUE(TickOnline(form));  // still online at the end
  }
  EXPECT_EQ(uploadFiles, (QStringList{environment.TempDir() + QStringLiteral("thread1webcam.jpg"),
                                      environment.TempDir() + QStringLiteral("thread2webcam.jpg")}));
  // The private folder ends empty: both upload files and every other file the form put there are
  // gone.
  EXPECT_EQ(QDir(environment.TempDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
            QStringList());
}

// Ctrl+Tab turns the page from every control that takes the keyboard, the lists included.
TEST_F(TMainFormTest, CtrlTabTurnsThePageFromEveryControl) {
  TMainForm form(environment.SettingsFile());
  form.show();
  QApplication::setActiveWindow(&form);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  int tried = 0;
  for (int page = 0; page < form.PageControl->count(); ++page) {
    QWidget* sheet = form.PageControl->widget(page);
    // findChildren reaches controls at every depth, inside group boxes included.
    for (QWidget* control : sheet->findChildren<QWidget*>()) {
      // The page is set again for each control, since the previous control's key presses turned
      // it.
      form.PageControl->setCurrentIndex(page);
      // Controls that cannot take focus by Tab, are disabled or hidden, or hand their focus to a
      // proxy are skipped, because the focus would land elsewhere.
      if (!(control->focusPolicy() & Qt::TabFocus) || !control->isEnabled() ||
          !control->isVisible() || control->focusProxy())
        continue;
      control->setFocus();
      ASSERT_EQ(QApplication::focusWidget(), control) << control->objectName().toStdString();
      QTest::keyClick(control, Qt::Key_Tab, Qt::ControlModifier);
      EXPECT_EQ(form.PageControl->currentIndex(), (page + 1) % form.PageControl->count())
          << control->objectName().toStdString();
      form.PageControl->setCurrentIndex(page);
      control->setFocus();
      // Ctrl+Shift+Backtab turns back one page. With three pages, (page + 2) % 3 is the page
      // before: from page 0 it gives 2.
      QTest::keyClick(control, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
      EXPECT_EQ(form.PageControl->currentIndex(), (page + 2) % form.PageControl->count())
          << control->objectName().toStdString();
      ++tried;
    }
  }
  // At least 20 controls must have been tried, so the filter above cannot pass the test by
  // skipping nearly everything.
  EXPECT_GE(tried, 20);
}

TEST(DialogStartFolders, EachDialogOpensWhereTheUserCanWrite) {
  QTemporaryDir home;
  const QByteArray previousHome = qgetenv("HOME");
  // HOME points at a fresh folder, so every answer that falls back to the home folder is known.
  qputenv("HOME", QFile::encodeName(home.path()));
  const QString existing = home.path() + QStringLiteral("/cam/shots");
  ASSERT_TRUE(QDir().mkpath(existing));
  const QString sound = home.path() + QStringLiteral("/cam/bell.wav");

  const struct {
    const char* dialog;
    QString given;
    QString opens;
  } cases[] = {
      {"folder", existing + u'/', existing},
      {"folder", existing + QStringLiteral("/not/yet/"), existing},  // nearest existing parent
      {"folder", QStringLiteral("/no-such-folder-lorvex/x/"), home.path()},
      {"folder", QString(), home.path()},
      {"folder", QStringLiteral("relative/x"), home.path()},
      {"sound", sound, home.path() + QStringLiteral("/cam")},
      {"sound", QStringLiteral("/no-such-folder-lorvex/bell.wav"), home.path()},
      {"sound", QString(), home.path()},
      {"grab", existing, existing},
      {"grab", QString(), home.path()},  // no Pictures folder in this home
      {"grab", QStringLiteral("/no-such-folder-lorvex"), home.path()},
  };
  for (const auto& c : cases) {
    const QString dialog = QString::fromLatin1(c.dialog);
    // Each case picks the dialog's function by name; a given path that does not exist falls back
    // to its nearest existing parent or to home. A folder field that is empty or relative opens on
    // home.
    const QString opens = dialog == QStringLiteral("folder") ? DialogStartFolders::ForFolderField(c.given)
                          : dialog == QStringLiteral("sound") ? DialogStartFolders::ForSoundFile(c.given)
                                                              : DialogStartFolders::ForGrab(c.given);
    EXPECT_EQ(opens, c.opens) << c.dialog << ' ' << c.given.toStdString();
  }
  // Only once Pictures exists under HOME does the grab dialog, given no folder, open there.
  ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("Pictures")));
  EXPECT_EQ(DialogStartFolders::ForGrab(QString()), home.path() + QStringLiteral("/Pictures"));
  qputenv("HOME", previousHome);
}

// The pickers open where the fields point, and the grab's dialog where the last grab went.
TEST_F(TMainFormTest, PickersOpenWhereTheirFieldsPoint) {
  TMainForm form(environment.SettingsFile());
  QTemporaryDir chosen;
  const QString folder = chosen.path() + QStringLiteral("/motion");
  ASSERT_TRUE(QDir().mkpath(folder));
  // The field names a folder not made yet, so the dialog opens on its nearest existing parent, the
  // motion folder.
  form.EditSurvLocalPath->setText(folder + QStringLiteral("/later/"));
  QString opened;
  const auto noteFolder = [&](QWidget* widget) {
    opened = static_cast<QFileDialog*>(widget)->directory().absolutePath();
  };
  form.ButtonSurvLocalPath->click();
  AnswerOpenDialog(false, noteFolder);
  EXPECT_EQ(opened, folder);

  // The sound file does not exist, but the dialog still opens in the folder the path names.
  form.EditSurvSoundPath->setText(folder + QStringLiteral("/bell.wav"));
  form.ButtonSurvSound->click();
  AnswerOpenDialog(false, noteFolder);
  EXPECT_EQ(opened, folder);
}

// Enter on a focused button presses it, as Space does: here "CFG", which opens the SMTP dialog.
TEST_F(TMainFormTest, EnterPressesTheFocusedButton) {
  TMainForm form(environment.SettingsFile());
  TSmtpForm smtp(environment.SettingsFile());
  form.SetDialogs(&smtp, nullptr);
  form.PageControl->setCurrentIndex(2);
  form.show();
  QApplication::setActiveWindow(&form);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  int shown = 0;
  // The SMTP window opens without blocking, so a 20 ms timer closes it whenever it shows and
  // counts each showing.
  QTimer closing;
  closing.setInterval(20);
  QObject::connect(&closing, &QTimer::timeout, [&] {
    if (smtp.isVisible()) {
      ++shown;
      smtp.ButtonOk->click();
    }
  });
  closing.start();
  form.SpeedButtonSurvCFG->setFocus();
  QTest::keyClick(form.SpeedButtonSurvCFG, Qt::Key_Return);
  EXPECT_TRUE(QTest::qWaitFor([&] { return shown == 1; }, 5000));
  form.EditSurvMailTo->setFocus();
  // The 300 ms wait gives the timer room to count any showing Enter might wrongly cause.
  QTest::keyClick(form.EditSurvMailTo, Qt::Key_Return);  // in a field, Enter presses nothing
  QTest::qWait(300);
  EXPECT_EQ(shown, 1);
}
