/*
 * Builds every widget of the main form in code: the three tabs from one page builder each, then
 * the timers, then key handling and screen-reader names across the finished controls.
 * BuildControls drives the order; its later loops search the form for combo boxes and buttons, so
 * they must run after every page exists. Each stored control gets an object name equal to its
 * member's name through Named. Controls with a caption are named for screen readers by LabelFor,
 * the rest by NameUnlabelledControls.
 */
#include "MainFormControls.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "DigitKeyFilter.h"
#include "DigitsValidator.h"
#include "EnterKeyClicks.h"
#include "PageSwitchKeys.h"
#include "PasswordMask.h"
#include "UpDown.h"
#include "WrappingLabel.h"

namespace {

// Returns the same pointer, so a control can be created, named and stored in one expression.
template <typename Control>
Control* Named(Control* control, const char* name) {
  control->setObjectName(QString::fromLatin1(name));
  return control;
}

QLineEdit* MakeEdit(const char* name, const QString& text, QWidget* parent) {
  return Named(new QLineEdit(text, parent), name);
}

// These labels are neither named nor stored; only the layout keeps them.
QLabel* MakeLabel(const QString& text, QWidget* parent) {
  return new QLabel(text, parent);
}

// The caption of a control: a screen reader names the control by it, without the colon.
QLabel* LabelFor(const QString& text, QWidget* control) {
  // The caption shares the control's parent and becomes its buddy. The accessible name drops
  // colons and extra spaces, so "Update every  :" becomes "Update every".
  auto* label = new QLabel(text, control->parentWidget());
  label->setBuddy(control);
  control->setAccessibleName(QString(text).remove(u':').simplified());
  return label;
}

// Ranges from 0 to maximum with a single step of 1. For example, TrackBarBlur is 0 to 5 with a
// page step of 1 and starts at 1.
QSlider* MakeSlider(const char* name, int maximum, int pageStep, int position, QWidget* parent) {
  auto* slider = Named(new QSlider(Qt::Horizontal, parent), name);
  slider->setRange(0, maximum);
  slider->setPageStep(pageStep);
  slider->setSingleStep(1);
  slider->setValue(position);
  return slider;
}

QComboBox* MakeList(const char* name, const QStringList& items, QWidget* parent) {
  auto* combo = Named(new QComboBox(parent), name);
  combo->setEditable(false);
  combo->addItems(items);
  // No item is selected until the caller picks one; ComboBox_y, ComboBox_x and ComboBoxDriver are
  // left unselected here.
  combo->setCurrentIndex(-1);
  return combo;
}

QToolButton* MakePicker(const char* name, QWidget* parent) {
  auto* button = Named(new QToolButton(parent), name);
  button->setAutoRaise(true);
  // The folder icon comes from the parent's style, so it follows the desktop theme.
  button->setIcon(parent->style()->standardIcon(QStyle::SP_DirOpenIcon));
  return button;
}

// Parented to the form and not started here; the interval is in milliseconds.
QTimer* MakeTimer(const char* name, int interval, QWidget* form) {
  auto* timer = Named(new QTimer(form), name);
  // A coarse timer may fire up to 5 % early; a period must last at least its length.
  timer->setTimerType(Qt::PreciseTimer);
  timer->setInterval(interval);
  return timer;
}

// Default text of the Perform field; its placeholders are the ones the legend on the Extra page
// explains.
const char* const DefaultAnnouncement =
    "/say [Lorvex] WebCam %s - Updated every %r secs (%i times / %ukb since %d) - "
    "https://lorvex.example.org/webcam";

}  // namespace

void MainFormControls::BuildControls(QWidget* form) {
  // The tab pages are created without a parent; addTab reparents them into the tab widget, in the
  // order Lorvex, Options, Extra.
  PageControl = Named(new QTabWidget(form), "PageControl");
  TabSheetLorvex = Named(new QWidget, "TabSheetLorvex");
  TabSheetOptions = Named(new QWidget, "TabSheetOptions");
  TabSheetExtra = Named(new QWidget, "TabSheetExtra");
  PageControl->addTab(TabSheetLorvex, tr("Lorvex"));
  PageControl->addTab(TabSheetOptions, tr("Options"));
  PageControl->addTab(TabSheetExtra, tr("Extra"));
  auto* layout = new QVBoxLayout(form);
  layout->addWidget(PageControl);

  // The pages must exist before the loops below, which find their combo boxes and buttons by
  // searching the finished widget tree.
  BuildLorvexPage(TabSheetLorvex);
  BuildOptionsPage(TabSheetOptions);
  BuildExtraPage(TabSheetExtra);
  BuildTimers(form);

  // Parented to the tab widget and installed on every combo box under it, which at this point
  // means every list on all three pages.
  auto* pageKeys = new PageSwitchKeys(PageControl);
  for (QComboBox* list : PageControl->findChildren<QComboBox*>())
    list->installEventFilter(pageKeys);

  auto* digits = new DigitKeyFilter(form);
  // The key filter and a digits validator go on the port and period edits only; each validator is
  // owned by its edit.
  for (QLineEdit* number : {EditPort, EditRetry}) {
    number->installEventFilter(digits);
    number->setValidator(new DigitsValidator(number));
  }
  auto* enter = new EnterKeyClicks(form);
  // Check boxes are buttons too, but the two casts leave them out; only push and tool buttons get
  // the Enter-key filter.
  for (QAbstractButton* button : form->findChildren<QAbstractButton*>())
    if (qobject_cast<QPushButton*>(button) || qobject_cast<QToolButton*>(button))
      button->installEventFilter(enter);
  // Runs last, because every control in its table must already be built.
  NameUnlabelledControls();
}

// Each pointer in the table is used as is, so every listed member must already exist.
void MainFormControls::NameUnlabelledControls() {
  // Controls without a caption of their own are named for screen readers here; the others by
  // their captions (LabelFor).
  const std::pair<QWidget*, const char*> names[] = {
      {VideoCap, QT_TRANSLATE_NOOP("MainFormControls", "Camera picture")},
      {ComboBoxDriver, QT_TRANSLATE_NOOP("MainFormControls", "Camera")},
      {EditRetry, QT_TRANSLATE_NOOP("MainFormControls", "Update every (seconds)")},
      {UpDownRetry, QT_TRANSLATE_NOOP("MainFormControls", "Update period arrows")},
      {LabelStatus, QT_TRANSLATE_NOOP("MainFormControls", "Status")},
      {LabelLastStore, QT_TRANSLATE_NOOP("MainFormControls", "Last picture")},
      {EditPort, QT_TRANSLATE_NOOP("MainFormControls", "Port")},
      {UpDownPort, QT_TRANSLATE_NOOP("MainFormControls", "Port arrows")},
      {ComboBoxFTPTls, QT_TRANSLATE_NOOP("MainFormControls", "FTP security")},
      {EditATxt, QT_TRANSLATE_NOOP("MainFormControls", "Caption text")},
      {ComboBox_y, QT_TRANSLATE_NOOP("MainFormControls", "Vertical caption position")},
      {ComboBox_x, QT_TRANSLATE_NOOP("MainFormControls", "Horizontal caption position")},
      {CheckBoxOnline, QT_TRANSLATE_NOOP("MainFormControls", "Publishing enabled")},
      {CheckBoxSurv, QT_TRANSLATE_NOOP("MainFormControls", "Surveillance enabled")},
      {EditIrcAc, QT_TRANSLATE_NOOP("MainFormControls", "Perform")},
      {EditSurvSoundPath, QT_TRANSLATE_NOOP("MainFormControls", "Sound file")},
      {ButtonSurvSound, QT_TRANSLATE_NOOP("MainFormControls", "Choose the sound file")},
      {EditSurvLocalPath, QT_TRANSLATE_NOOP("MainFormControls", "Local folder")},
      {ButtonSurvLocalPath, QT_TRANSLATE_NOOP("MainFormControls", "Choose the local folder")},
      {LabelLastMail, QT_TRANSLATE_NOOP("MainFormControls", "Last mail")},
  };
  // The names were only marked by QT_TRANSLATE_NOOP under the MainFormControls context; tr
  // translates them here.
  for (const auto& [control, name] : names)
    control->setAccessibleName(tr(name));
}

void MainFormControls::BuildLorvexPage(QWidget* page) {
  // Fixed at 352 by 288 and painted black: autoFillBackground fills it with the palette's Window
  // colour.
  VideoCap = Named(new QFrame(page), "VideoCap");
  VideoCap->setFixedSize(352, 288);
  VideoCap->setAutoFillBackground(true);
  QPalette black = VideoCap->palette();
  black.setColor(QPalette::Window, Qt::black);
  VideoCap->setPalette(black);

  ComboBoxDriver = MakeList("ComboBoxDriver", {}, page);
  ButtonGrab = Named(new QPushButton(tr("Local grab"), page), "ButtonGrab");
  ButtonAbout = Named(new QPushButton(tr("About?"), page), "ButtonAbout");

  GroupBoxMain = Named(new QGroupBox(tr(" General "), page), "GroupBoxMain");
  CheckBoxOnline = Named(new QCheckBox(tr("Enabled"), GroupBoxMain), "CheckBoxOnline");
  // The edit's "4" and the arrows' position 4 agree at start, within the arrows' range of 1 to
  // 32767. TimerRetry's 4000 ms matches those 4 seconds.
  EditRetry = MakeEdit("EditRetry", QStringLiteral("4"), GroupBoxMain);
  UpDownRetry = Named(new UpDown(EditRetry, 1, 32767, false, GroupBoxMain), "UpDownRetry");
  UpDownRetry->SetPosition(4);
  EditRetry->setMaximumWidth(60);
  // 249 by 49 at the desktop's usual font; larger fonts and long host names make it taller.
  LabelStatus = Named(new WrappingLabel(QSize(249, 49), GroupBoxMain), "LabelStatus");
  LabelStatus->setText(tr("Currently Offline."));
  QFont bold = LabelStatus->font();
  bold.setBold(true);
  LabelStatus->setFont(bold);
  // How the last store went, while the status line keeps its counts.
  LabelLastStore = Named(new WrappingLabel(QSize(249, 0), GroupBoxMain), "LabelLastStore");

  auto* general = new QGridLayout(GroupBoxMain);
  // Row 0 is the check box across five columns. Row 1 is caption, edit, arrows, "Secs." and a
  // stretching column 4. The two status labels fill rows 2 and 3.
  general->addWidget(CheckBoxOnline, 0, 0, 1, 5);
  general->addWidget(LabelFor(tr("Update every  :"), EditRetry), 1, 0);
  general->addWidget(EditRetry, 1, 1);
  general->addWidget(UpDownRetry, 1, 2);
  general->addWidget(MakeLabel(tr("Secs."), GroupBoxMain), 1, 3);
  general->setColumnStretch(4, 1);  // "Secs." stays beside its arrows
  general->addWidget(LabelStatus, 2, 0, 1, 5);
  general->addWidget(LabelLastStore, 3, 0, 1, 5);

  // The preview and the camera list span three columns. The general group takes two rows on the
  // left, beside Grab and About.
  auto* grid = new QGridLayout(page);
  grid->addWidget(VideoCap, 0, 0, 1, 3);
  grid->addWidget(ComboBoxDriver, 1, 0, 1, 3);
  grid->addWidget(GroupBoxMain, 2, 0, 2, 1);
  grid->addWidget(ButtonGrab, 2, 1, 1, 2);
  grid->addWidget(ButtonAbout, 3, 1, 1, 2);
}

void MainFormControls::BuildOptionsPage(QWidget* page) {
  GroupBoxFTP = Named(new QGroupBox(tr(" FTP Account "), page), "GroupBoxFTP");
  EditFTPHost = MakeEdit("EditFTPHost", {}, GroupBoxFTP);
  // Port "21" and arrows at 21, within 0 to 32767.
  EditPort = MakeEdit("EditPort", QStringLiteral("21"), GroupBoxFTP);
  UpDownPort = Named(new UpDown(EditPort, 0, 32767, false, GroupBoxFTP), "UpDownPort");
  UpDownPort->SetPosition(21);
  EditPort->setMaximumWidth(60);
  EditFTPUser = MakeEdit("EditFTPUser", {}, GroupBoxFTP);
  EditFTPPasswd = MakeEdit("EditFTPPasswd", {}, GroupBoxFTP);
  MaskPassword(EditFTPPasswd);
  EditFTPPath = MakeEdit("EditFTPPath", QStringLiteral("/"), GroupBoxFTP);
  EditFTPFilename = MakeEdit("EditFTPFilename", {}, GroupBoxFTP);
  CheckBoxPassive =
      Named(new QCheckBox(tr("Passive mode"), GroupBoxFTP), "CheckBoxPassive");
  // In the order of FtpClient::Tls.
  ComboBoxFTPTls = MakeList("ComboBoxFTPTls",
                            {tr("TLS when offered"), tr("TLS required"),
                             tr("No TLS")},
                            GroupBoxFTP);
  // Index 0 selects TLS when offered.
  ComboBoxFTPTls->setCurrentIndex(0);

  // In the order of PublishAccount::Protocol.
  ComboBoxProtocol = MakeList("ComboBoxProtocol",
                              {QStringLiteral("FTP"), QStringLiteral("SFTP"), QStringLiteral("S3"),
                               QStringLiteral("WebDAV")},
                              GroupBoxFTP);
  ComboBoxProtocol->setCurrentIndex(0);
  // The placeholder repeats the default, so a cleared field still shows that region.
  EditS3Region = MakeEdit("EditS3Region", QStringLiteral("us-east-1"), GroupBoxFTP);
  EditS3Region->setPlaceholderText(QStringLiteral("us-east-1"));
  EditSFTPKeyFile = MakeEdit("EditSFTPKeyFile", {}, GroupBoxFTP);
  EditSFTPKeyFile->setPlaceholderText(tr("none: the password, then the SSH agent"));
  // These captions are kept as members, unlike the other captions made by LabelFor.
  LabelFTPHost = LabelFor(tr("Host :"), EditFTPHost);
  LabelFTPUser = LabelFor(tr("Username :"), EditFTPUser);
  LabelFTPPasswd = LabelFor(tr("Password :"), EditFTPPasswd);
  LabelFTPPath = LabelFor(tr("Path :"), EditFTPPath);
  LabelFTPFilename = LabelFor(tr("Filename :"), EditFTPFilename);
  LabelS3Region = LabelFor(tr("Region :"), EditS3Region);
  LabelSFTPKeyFile = LabelFor(tr("Key file :"), EditSFTPKeyFile);

  // Rows 0 to 8. On the host row, the port and its arrows take columns 2 and 3; every other field
  // spans columns 1 to 3.
  auto* ftp = new QGridLayout(GroupBoxFTP);
  ftp->addWidget(LabelFor(tr("Protocol :"), ComboBoxProtocol), 0, 0);
  ftp->addWidget(ComboBoxProtocol, 0, 1, 1, 3);
  ftp->addWidget(LabelFTPHost, 1, 0);
  ftp->addWidget(EditFTPHost, 1, 1);
  ftp->addWidget(EditPort, 1, 2);
  ftp->addWidget(UpDownPort, 1, 3);
  ftp->addWidget(LabelFTPUser, 2, 0);
  ftp->addWidget(EditFTPUser, 2, 1, 1, 3);
  ftp->addWidget(LabelFTPPasswd, 3, 0);
  ftp->addWidget(EditFTPPasswd, 3, 1, 1, 3);
  ftp->addWidget(LabelFTPPath, 4, 0);
  ftp->addWidget(EditFTPPath, 4, 1, 1, 3);
  ftp->addWidget(LabelFTPFilename, 5, 0);
  ftp->addWidget(EditFTPFilename, 5, 1, 1, 3);
  ftp->addWidget(CheckBoxPassive, 6, 0, 1, 2);
  ftp->addWidget(ComboBoxFTPTls, 6, 2, 1, 2);
  ftp->addWidget(LabelS3Region, 7, 0);
  ftp->addWidget(EditS3Region, 7, 1, 1, 3);
  ftp->addWidget(LabelSFTPKeyFile, 8, 0);
  ftp->addWidget(EditSFTPKeyFile, 8, 1, 1, 3);

  GroupBoxJpeg = Named(new QGroupBox(tr(" Jpeg Qual. "), page), "GroupBoxJpeg");
  TrackBarBlur = MakeSlider("TrackBarBlur", 5, 1, 1, GroupBoxJpeg);
  TrackBarBlur->setTickPosition(QSlider::TicksBelow);
  LabelBlurI = Named(new QLabel(QStringLiteral("1"), GroupBoxJpeg), "LabelBlurI");
  LabelBlurI->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // Runs from 0 to 100 with a page step of 5. It starts at 50 to match LabelCompI's "50", as the
  // blur slider's 1 matches LabelBlurI.
  TrackBarComp = MakeSlider("TrackBarComp", 100, 5, 50, GroupBoxJpeg);
  TrackBarComp->setTickPosition(QSlider::NoTicks);
  LabelCompI = Named(new QLabel(QStringLiteral("50"), GroupBoxJpeg), "LabelCompI");

  auto* jpeg = new QGridLayout(GroupBoxJpeg);
  jpeg->addWidget(LabelFor(tr("Gaussian Blur :"), TrackBarBlur), 0, 0);
  jpeg->addWidget(TrackBarBlur, 0, 1);
  jpeg->addWidget(LabelBlurI, 0, 2);
  jpeg->addWidget(LabelFor(tr("Compression :"), TrackBarComp), 1, 0);
  jpeg->addWidget(TrackBarComp, 1, 1);
  jpeg->addWidget(LabelCompI, 1, 2);

  GroupBoxText = Named(new QGroupBox(tr(" Add. Text "), page), "GroupBoxText");
  CheckBoxDT = Named(new QCheckBox(tr("Date/Time"), GroupBoxText), "CheckBoxDT");
  // The date and time caption starts on; the free text starts off.
  CheckBoxDT->setChecked(true);
  CheckBoxATxt = Named(new QCheckBox(tr("Text :"), GroupBoxText), "CheckBoxATxt");
  EditATxt = MakeEdit("EditATxt", {}, GroupBoxText);
  ComboBox_y = MakeList("ComboBox_y", {tr("Top"), tr("Bottom")},
                        GroupBoxText);
  ComboBox_x = MakeList("ComboBox_x",
                        {tr("Left"), tr("Center"), tr("Right")},
                        GroupBoxText);
  ButtonFnt = Named(new QPushButton(tr("Font"), GroupBoxText), "ButtonFnt");
  ButtonCl = Named(new QPushButton(tr("Color"), GroupBoxText), "ButtonCl");

  auto* text = new QGridLayout(GroupBoxText);
  text->addWidget(CheckBoxDT, 0, 0);
  text->addWidget(CheckBoxATxt, 1, 0);
  text->addWidget(EditATxt, 1, 1, 1, 3);
  text->addWidget(LabelFor(tr("Pos :"), ComboBox_y), 2, 0);
  text->addWidget(ComboBox_y, 2, 1);
  text->addWidget(ComboBox_x, 2, 2);
  text->addWidget(ButtonFnt, 3, 1);
  text->addWidget(ButtonCl, 3, 2);

  // The closing stretch keeps the three groups packed at the top of the page.
  auto* column = new QVBoxLayout(page);
  column->addWidget(GroupBoxFTP);
  column->addWidget(GroupBoxJpeg);
  column->addWidget(GroupBoxText);
  column->addStretch();
}

void MainFormControls::BuildExtraPage(QWidget* page) {
  // This group has no title. Its "Perform :" caption is a plain label, not a buddy, so EditIrcAc
  // is named in NameUnlabelledControls.
  GroupBoxIrc = Named(new QGroupBox(page), "GroupBoxIrc");
  Label8 = Named(new QLabel(tr("Perform :"), GroupBoxIrc), "Label8");
  EditIrcAc = MakeEdit("EditIrcAc", QString::fromLatin1(DefaultAnnouncement), GroupBoxIrc);
  ButtonIrcAc = Named(new QPushButton(tr("Send"), GroupBoxIrc), "ButtonIrcAc");

  auto* irc = new QGridLayout(GroupBoxIrc);
  irc->addWidget(Label8, 0, 0, 1, 2);
  irc->addWidget(EditIrcAc, 1, 0, 1, 2);
  // Pairs of a placeholder and its description. The descriptions are only marked here and
  // translated when their labels are made below.
  const char* const legend[][2] = {
      {"%s", QT_TRANSLATE_NOOP("MainFormControls", ": Status (OnLine/OffLine)")},
      {"%d", QT_TRANSLATE_NOOP("MainFormControls", ": Date/Time the cam was put online")},
      {"%i", QT_TRANSLATE_NOOP("MainFormControls", ": Times the cam was updated")},
      {"%u", QT_TRANSLATE_NOOP("MainFormControls", ": Total kb uploaded since online")},
      {"%r", QT_TRANSLATE_NOOP("MainFormControls", ": Refresh rate (in secs.)")},
  };
  // One compact table: each placeholder right beside its description.
  auto* table = new QGridLayout;
  // Tight spacing, with only the description column stretching, keeps each placeholder right
  // beside its text.
  table->setHorizontalSpacing(4);
  table->setVerticalSpacing(0);
  table->setColumnStretch(1, 1);
  int row = 0;
  for (const auto& entry : legend) {
    auto* placeholder = MakeLabel(QString::fromLatin1(entry[0]), GroupBoxIrc);
    QFont bold = placeholder->font();
    bold.setBold(true);
    placeholder->setFont(bold);
    table->addWidget(placeholder, row, 0);
    table->addWidget(MakeLabel(tr(entry[1]), GroupBoxIrc), row, 1);
    ++row;
  }
  irc->addLayout(table, 2, 0, 1, 2);
  // Send sits alone in column 1 of the last row, pushed to the right.
  irc->addWidget(ButtonIrcAc, 3, 1, Qt::AlignRight);

  GroupBoxSurv = Named(new QGroupBox(tr(" Surveillance "), page), "GroupBoxSurv");
  CheckBoxSurv = Named(new QCheckBox(tr("Enabled"), GroupBoxSurv), "CheckBoxSurv");
  Label17 = Named(new QLabel(tr("(Check every seconds)"), GroupBoxSurv), "Label17");
  CheckBoxSurvSound =
      Named(new QCheckBox(tr("Play sound :"), GroupBoxSurv), "CheckBoxSurvSound");
  EditSurvSoundPath = MakeEdit("EditSurvSoundPath", {}, GroupBoxSurv);
  // The two path fields are read-only, so they change only through their folder-icon buttons.
  EditSurvSoundPath->setReadOnly(true);
  ButtonSurvSound = MakePicker("ButtonSurvSound", GroupBoxSurv);
  CheckBoxSurvLocal = Named(new QCheckBox(tr("Save to local folder :"), GroupBoxSurv),
                            "CheckBoxSurvLocal");
  // The local folder starts as the home folder with a trailing slash.
  EditSurvLocalPath = MakeEdit("EditSurvLocalPath", QDir::homePath() + u'/', GroupBoxSurv);
  EditSurvLocalPath->setReadOnly(true);
  ButtonSurvLocalPath = MakePicker("ButtonSurvLocalPath", GroupBoxSurv);
  CheckBoxSurvEmail = Named(new QCheckBox(tr("Email notification :"), GroupBoxSurv),
                            "CheckBoxSurvEmail");
  EditSurvMailTo = MakeEdit("EditSurvMailTo", {}, GroupBoxSurv);
  SpeedButtonSurvCFG =
      Named(new QPushButton(tr("CFG"), GroupBoxSurv), "SpeedButtonSurvCFG");
  // Wraps, however long the reason of a failed send: it never widens the window.
  LabelLastMail = Named(new WrappingLabel(QSize(0, 0), GroupBoxSurv), "LabelLastMail");

  // Rows 0 to 4 here; BuildDetectionRows adds rows 5 and 6 below them.
  auto* surv = new QGridLayout(GroupBoxSurv);
  surv->addWidget(CheckBoxSurv, 0, 0);
  surv->addWidget(Label17, 0, 1, 1, 2);
  surv->addWidget(CheckBoxSurvSound, 1, 0);
  surv->addWidget(EditSurvSoundPath, 1, 1);
  surv->addWidget(ButtonSurvSound, 1, 2);
  surv->addWidget(CheckBoxSurvLocal, 2, 0);
  surv->addWidget(EditSurvLocalPath, 2, 1);
  surv->addWidget(ButtonSurvLocalPath, 2, 2);
  surv->addWidget(CheckBoxSurvEmail, 3, 0);
  surv->addWidget(LabelLastMail, 3, 1);
  surv->addWidget(SpeedButtonSurvCFG, 3, 2);
  surv->addWidget(LabelFor(tr("Mailto :"), EditSurvMailTo), 4, 0);
  surv->addWidget(EditSurvMailTo, 4, 1, 1, 2);
  // Needs GroupBoxSurv already set, since the detection controls are parented to it.
  BuildDetectionRows(surv);

  auto* column = new QVBoxLayout(page);
  column->addWidget(GroupBoxIrc);
  column->addWidget(GroupBoxSurv);
  column->addStretch();
}

// How motion is told from noise and light, below the surveillance group's other rows.
void MainFormControls::BuildDetectionRows(QGridLayout* surv) {
  // Index 0, the whole picture, is selected at start; index 1 is people and objects.
  ComboBoxSurvDetect = MakeList("ComboBoxSurvDetect",
                                {tr("Whole picture (over 30 % changed)"),
                                 tr("People and objects")},
                                GroupBoxSurv);
  ComboBoxSurvDetect->setCurrentIndex(0);
  // The smallest area starts at "0.3", read as a percentage of the picture.
  EditSurvMinArea = MakeEdit("EditSurvMinArea", QStringLiteral("0.3"), GroupBoxSurv);
  EditSurvMinArea->setMaximumWidth(60);
  EditSurvMinArea->setToolTip(tr("The smallest moving area that counts, in % of the picture"));
  ButtonSurvIgnore =
      Named(new QPushButton(tr("Ignore areas..."), GroupBoxSurv), "ButtonSurvIgnore");
  auto* sensitivity = new QHBoxLayout;
  sensitivity->addWidget(LabelFor(tr("Smallest area :"), EditSurvMinArea));
  sensitivity->addWidget(EditSurvMinArea);
  sensitivity->addWidget(MakeLabel(QStringLiteral("%"), GroupBoxSurv));
  sensitivity->addStretch();
  sensitivity->addWidget(ButtonSurvIgnore);
  surv->addWidget(LabelFor(tr("Detect :"), ComboBoxSurvDetect), 5, 0);
  surv->addWidget(ComboBoxSurvDetect, 5, 1, 1, 2);
  // The sensitivity row spans all three columns, with a stretch pushing the ignore button to the
  // right.
  surv->addLayout(sensitivity, 6, 0, 1, 3);
}

void MainFormControls::BuildTimers(QWidget* form) {
  // Intervals in milliseconds: retry 4 s, no-connection and tray icon 2 s, surveillance 0.8 s,
  // no-new-mail 5 s. None is started here.
  TimerRetry = MakeTimer("TimerRetry", 4000, form);
  TimerNoCon = MakeTimer("TimerNoCon", 2000, form);
  TimerTrayIcon = MakeTimer("TimerTrayIcon", 2000, form);
  TimerSurv = MakeTimer("TimerSurv", 800, form);
  TimerNoNewMail = MakeTimer("TimerNoNewMail", 5000, form);
}
