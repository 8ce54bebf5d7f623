/*
 * Builds and runs the main window. The constructor creates the controls, then the helpers for
 * capture, rendering, uploads, online state, chat, tray, mail, sound and surveillance, wiring them
 * together by references, callbacks and signals; FormCreate then loads or seeds the settings and
 * starts the camera preview. Widget signals reach the helpers through Guarded wrappers, so a
 * handler's error goes to ErrorReport rather than into the event loop. Closing saves the settings
 * first and keeps the window open when that fails. Destruction ends the session, removes the
 * temporary files and frees the helpers in a fixed order.
 */
#include "TMainForm.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSessionManager>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSystemTrayIcon>
#include <QSlider>
#include <QTabWidget>
#include <QTime>
#include <QTimer>
#include <QToolButton>

#include "AppIcon.h"
#include "CameraTrust.h"
#include "CaptionFontDialog.h"
#include "ChatAnnouncement.h"
#include "Connectivity.h"
#include "DialogStartFolders.h"
#include "ErrorReport.h"
#include "FieldColor.h"
#include "FtpClient.h"
#include "BmpReader.h"
#include "GstCapture.h"
#include "IgnoreAreasDialog.h"
#include "LastStoreLine.h"
#include "LocalGrab.h"
#include "MailNotifier.h"
#include "MainFormSettings.h"
#include "ModalDialog.h"
#include "NetworkCameraDialog.h"
#include "OnlineController.h"
#include "ProtocolFields.h"
#include "PublishingTarget.h"
#include "SnapshotRenderer.h"
#include "SoundPlayer.h"
#include "StatusTexts.h"
#include "PasswordValidator.h"
#include "SurveillanceMonitor.h"
#include "SurveillancePaths.h"
#include "TAboutForm.h"
#include "TSmtpForm.h"
#include "TaskbarButton.h"
#include "TempDir.h"
#include "TrayIcon.h"
#include "UpDown.h"
#include "UploadCycle.h"
#include "UploadFileName.h"
#include "WeeChatFifo.h"

using ErrorReport::Guarded;

namespace {

// Caption font used until the user picks one or the settings load one: bold 9-point Verdana in
// white.
TextFont DefaultCaptionFont() {
  QFont font(QStringLiteral("Verdana"));
  font.setPointSize(9);
  font.setBold(true);
  return TextFont{font, ColorWhite};
}

}  // namespace

// A null connectivity is replaced with SystemConnectivity, so callers pass one only to substitute
// their own.
TMainForm::TMainForm(const QString& settingsFile, std::unique_ptr<Connectivity> connectivity,
                     QWidget* parent)
    : QWidget(parent),
      fontDialogFont(DefaultCaptionFont()),
      settingsFile_(settingsFile),
      tempDir_(settingsFile),
      connectivity_(connectivity ? std::move(connectivity) : std::make_unique<SystemConnectivity>()) {
  setObjectName(QStringLiteral("MainForm"));
  setWindowTitle(QStringLiteral("Lorvex"));
  setWindowIcon(AppIcon());
  BuildControls(this);
  // Needs the controls that BuildControls has just made, and labels them at once.
  protocolFields = std::make_unique<ProtocolFields>(*this);
  ErrorReport::SetOwner(this);
  // Created before cameraTrust_, renderer and surveillance, which take references to it.
  capture = std::make_unique<GstCapture>(VideoCap);
  cameraTrust_ = std::make_unique<CameraTrust>(this, *capture, state.NetworkCameras);
  renderer = std::make_unique<SnapshotRenderer>(*capture);
  FTP = std::make_unique<FtpClient>();
  // Each upload is rendered through SaveAsJPEG, so the snapshot settings are read from the
  // controls at upload time.
  uploads = std::make_unique<UploadCycle>(
      PublishingControls(), state, *connectivity_,
      [this](const QString& target) { return SaveAsJPEG(target); });
  // Takes the uploads cycle made just above; these helpers are created in the order in which they
  // refer to one another.
  online = std::make_unique<OnlineController>(PublishingControls(), state, *FTP, *connectivity_,
                                              *uploads);
  chat = std::make_unique<WeeChatFifo>();
  announcement = std::make_unique<ChatAnnouncement>(
      ChatControls{GroupBoxIrc, EditIrcAc, ButtonIrcAc, CheckBoxOnline, EditRetry}, state, *chat);
  tray = std::make_unique<TrayIcon>(
      TrayControls{this, CheckBoxOnline, CheckBoxSurv}, *chat,
      Guarded([this] { ButtonGrabClick(); }),
      Guarded([this] { announcement->ButtonIrcAcClick(); }),
      Guarded([this] { ButtonAboutClick(); }));
  // Set only after tray exists, since the callback calls into it.
  online->MirrorOnline = [this](bool online, bool changeable) {
    tray->MirrorOnline(online, changeable);
  };
  // The tray says what the preview area says while the camera is lost.
  connect(capture.get(), &GstCapture::NoticeChanged, this, [this](const QString& notice) {
    cameraNotice_ = notice;
    ShowStateInTray();
  });
  lastStore_ = std::make_unique<LastStoreLine>(LabelLastStore);
  connect(uploads.get(), &UploadCycle::StoreEnded, this, &TMainForm::ShowStoreOutcome);
  // The list follows cameras plugged and unplugged; the chosen one stays selected by name.
  connect(capture.get(), &GstCapture::DriversChanged, this, &TMainForm::FillCameraList);
  sound = std::make_unique<SoundPlayer>();
  mail = std::make_unique<MailNotifier>(
      MailControls{CheckBoxSurvEmail, EditSurvMailTo, SpeedButtonSurvCFG, TimerNoNewMail,
                   LabelLastMail},
      state.PendingMailFiles, state.TempDir, [this] { return isVisible(); },
      [this] { SpeedButtonSurvCFGClick(); });
  // A new mail line refreshes the tray tooltip, as a store outcome does.
  mail->LastMailShown = [this] { ShowStateInTray(); };
  surveillance = std::make_unique<SurveillanceMonitor>(
      SurveillanceGroup(), state, state.TempDir, *capture, *mail, *sound,
      [this](bool armed) {
        tray->MirrorSurv(armed);
        // Ignored areas are drawn on the preview only while surveillance is armed; an empty list
        // clears them.
        capture->MarkAreas(armed ? state.IgnoredAreas : QList<QRectF>{});
      });
  EditFTPPasswd->setValidator(new PasswordValidator(EditFTPPasswd));
  ConnectHandlers();
  ButtonGrab->setFocus();
  // Run under ErrorReport::Guard, so a failure while loading the settings is reported instead of
  // escaping the constructor.
  ErrorReport::Guard([this] { FormCreate(); });
}

TMainForm::~TMainForm() {
  FormDestroy();
}

void TMainForm::ShowStoreOutcome(const QString& failure) {
  // An empty failure text means the store succeeded.
  if (failure.isEmpty())
    lastStore_->Stored(QTime::currentTime());
  else
    lastStore_->Failed(QTime::currentTime(), failure);
  ShowStateInTray();
}

// For example, with no camera trouble, a store line and an empty mail label, the tooltip has two
// lines: the window title and the store line.
void TMainForm::ShowStateInTray() {
  // The camera's trouble, else the title; then how the last store and the last mail went.
  QStringList lines{cameraNotice_.isEmpty() ? windowTitle() : cameraNotice_};
  for (const QLabel* line : {LabelLastStore, LabelLastMail})
    if (!line->text().isEmpty())
      lines << line->text();
  tray->icon->setToolTip(lines.join(u'\n'));
}

void TMainForm::SetDialogs(TSmtpForm* smtpForm, TAboutForm* aboutForm) {
  smtpForm_ = smtpForm;
  aboutForm_ = aboutForm;
  // Either pointer may be null; the buttons that show these forms check before use.
  mail->SetSmtpForm(smtpForm);
}

void TMainForm::ConnectHandlers() {
  connect(PageControl, &QTabWidget::currentChanged, this, Guarded([this] { PageControlChange(); }));
  connect(CheckBoxOnline, &QCheckBox::toggled, this, [this] {
    // A stored ticked box goes online once the window is up, so the window never waits for a
    // server before it first appears.
    if (starting_)
      QTimer::singleShot(0, this, Guarded([this] { online->CheckBoxOnlineClick(); }));
    else
      ErrorReport::Guard([this] { online->CheckBoxOnlineClick(); });
  });
  connect(TimerNoCon, &QTimer::timeout, this, Guarded([this] { online->TimerNoConTimer(); }));
  connect(TimerRetry, &QTimer::timeout, this, Guarded([this] { uploads->TimerRetryTimer(); }));
  connect(EditRetry, &QLineEdit::textChanged, this, Guarded([this] { EditRetryChange(); }));
  connect(TrackBarBlur, &QSlider::valueChanged, this, Guarded([this] { TrackBarBlurChange(); }));
  connect(TrackBarComp, &QSlider::valueChanged, this, Guarded([this] { TrackBarCompChange(); }));
  connect(CheckBoxATxt, &QCheckBox::toggled, this, Guarded([this] { CheckBoxATxtClick(); }));
  connect(ButtonGrab, &QPushButton::clicked, this, Guarded([this] { ButtonGrabClick(); }));
  connect(ButtonFnt, &QPushButton::clicked, this, Guarded([this] { ButtonFntClick(); }));
  connect(ButtonCl, &QPushButton::clicked, this, Guarded([this] { ButtonClClick(); }));
  connect(ButtonAbout, &QPushButton::clicked, this, Guarded([this] { ButtonAboutClick(); }));
  connect(SpeedButtonSurvCFG, &QPushButton::clicked, this,
          Guarded([this] { SpeedButtonSurvCFGClick(); }));
  connect(CheckBoxSurv, &QCheckBox::toggled, this,
          Guarded([this] { surveillance->CheckBoxSurvClick(); }));
  // Qt does not run a timer's handler again while it still runs, so a tick's error box does not
  // let further ticks stack boxes on it.
  connect(TimerSurv, &QTimer::timeout, this, Guarded([this] { surveillance->TimerSurvTimer(); }));
  connect(CheckBoxSurvEmail, &QCheckBox::toggled, this,
          Guarded([this] { mail->CheckBoxSurvEmailClick(); }));
  connect(TimerNoNewMail, &QTimer::timeout, this, Guarded([this] { mail->TimerNoNewMailTimer(); }));
  // Besides the tray icon, each tick also refreshes the chat client's state.
  connect(TimerTrayIcon, &QTimer::timeout, this, Guarded([this] {
    tray->TimerTrayIconTimer();
    announcement->RefreshChatClientState();
  }));
  connect(ButtonIrcAc, &QPushButton::clicked, this,
          Guarded([this] { announcement->ButtonIrcAcClick(); }));
  connect(ButtonSurvLocalPath, &QToolButton::clicked, this,
          Guarded([this] { ButtonSurvLocalPathClick(); }));
  connect(ButtonSurvSound, &QToolButton::clicked, this,
          Guarded([this] { ButtonSurvSoundClick(); }));
  connect(ButtonSurvIgnore, &QPushButton::clicked, this,
          Guarded([this] { ButtonSurvIgnoreClick(); }));
  // Detection settings are rebuilt when the method changes, or when editing of the minimum area
  // ends rather than on each keystroke.
  connect(ComboBoxSurvDetect, &QComboBox::currentIndexChanged, this,
          Guarded([this] { surveillance->DetectionChanged(); }));
  connect(EditSurvMinArea, &QLineEdit::editingFinished, this,
          Guarded([this] { surveillance->DetectionChanged(); }));
  connect(ComboBoxDriver, &QComboBox::activated, this, Guarded([this] { ComboBoxDriverSelect(); }));
  // The session manager asks here before a log-out; see CommitDataRequest.
  connect(qGuiApp, &QGuiApplication::commitDataRequest, this, &TMainForm::CommitDataRequest);
}

void TMainForm::FormCreate() {
  // starting_ is true only for the length of FormCreate, so an online box ticked by loading the
  // settings defers going online to the event loop.
  const QScopedValueRollback starting(starting_, true);
  // Checked once: minimising hides the window only when a tray exists to bring it back.
  trayUsable_ = QSystemTrayIcon::isSystemTrayAvailable();
  tray->Add();
  TimerTrayIcon->start();
  state.TempDir = tempDir_.Path();
  state.UploadCount = 0;
  state.UploadedBytes = 0;
  state.OnlineCount = 0;
  state.CaptionFont = TextFont{};
  FillCameraList(capture->ListCaptureDrivers());
  // OnlineCount is still 0 here.
  state.UploadFile = UploadFileName(state.TempDir, state.OnlineCount);
  LabelStatus->setText(StatusTexts::OfflineAtStart());
  state.CaptureFile = state.TempDir + QStringLiteral("Capture.bmp");
  capture->SetSingleImageFile(state.CaptureFile);
  state.NoConnectionRetries = 0;
  // Runs before the settings load, starting from number 1; it leaves state.UploadFile naming the
  // first number without a file.
  RemoveLeftoverUploadFiles();
  if (QFile::exists(settingsFile_))
    LoadFormConfig();
  else
    ApplyFirstRunValues();
  announcement->RefreshChatClientState();
  CheckBoxATxtClick();
  // The font and colour dialogs open on the loaded or seeded values.
  fontDialogFont = state.CaptionFont;
  colorDialogColor = state.BandColor;
  // The camera is known by its name; only a settings file from before names knows its place.
  const int listedIndex = ComboBoxDriver->currentIndex();
  capture->SetNetworkCameras(state.NetworkCameras);
  if (state.CaptureDeviceName.isEmpty())
    capture->SetDriverIndex(listedIndex);
  else
    capture->SetDriverName(state.CaptureDeviceName);
  // The box shows the index the capture settled on, which may differ from the listed one.
  ComboBoxDriver->setCurrentIndex(capture->DriverIndex());
  capture->StartVideoPreview();
}

// The cameras, the chosen one selected (none while it is away), and the entry that adds one.
void TMainForm::FillCameraList(const QStringList& drivers) {
  // Blocked so that refilling emits no index-change signals.
  const QSignalBlocker unchosen(ComboBoxDriver);
  ComboBoxDriver->clear();
  ComboBoxDriver->addItems(drivers);
  ComboBoxDriver->addItem(tr("Add network camera..."));
  ComboBoxDriver->setCurrentIndex(capture->DriverIndex());
}

void TMainForm::ComboBoxDriverSelect() {
  const int index = ComboBoxDriver->currentIndex();
  const QString name = ComboBoxDriver->currentText();
  // When several network cameras share the name, the last one matches.
  int network = -1;
  for (int each = 0; each < state.NetworkCameras.size(); ++each) {
    if (state.NetworkCameras[each].name == name)
      network = each;
  }
  // The last entry is always the one FillCameraList appends for adding a network camera.
  if (index == ComboBoxDriver->count() - 1) {
    EditNetworkCamera(-1);
  } else if (network >= 0 && index == capture->DriverIndex() && capture->Connected()) {
    EditNetworkCamera(network);
  } else {
    capture->ChooseAndStart(index);
  }
}

// The dialog is not waited for: its answer is taken when it closes.
void TMainForm::EditNetworkCamera(int existing) {
  // The box goes back to the running camera while the dialog is open, so the add entry does not
  // stay selected.
  ComboBoxDriver->setCurrentIndex(capture->DriverIndex());
  auto* dialog = new NetworkCameraDialog(existing >= 0 ? &state.NetworkCameras[existing] : nullptr, this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  connect(dialog, &QDialog::finished, this, Guarded([this, dialog, existing] {
    const int result = dialog->result();
    // Any result other than Accepted or Rejected removes the existing camera: takeAt drops it and
    // nothing is appended.
    if (result == QDialog::Rejected)
      return;
    const QString before = existing >= 0 ? state.NetworkCameras[existing].name : QString();
    // A trusted certificate stays with the camera; it stands only while the host and port do.
    NetworkCamera edited = dialog->Camera();
    // An edit removes the old entry and appends the edited one at the end, carrying over its
    // certificate.
    if (existing >= 0)
      edited.trustedCertificate = state.NetworkCameras.takeAt(existing).trustedCertificate;
    // A chosen camera that is edited or removed is unchosen first, so the capture is not left on
    // an entry that is gone.
    if (before == capture->DriverName() && !before.isEmpty())
      capture->SetDriverIndex(-1);
    if (result == QDialog::Accepted)
      state.NetworkCameras.append(edited);
    capture->SetNetworkCameras(state.NetworkCameras);
    if (result == QDialog::Accepted) {
      // Chosen again by its new name, then started at the index that name now has.
      capture->SetDriverName(dialog->Camera().name);
      capture->ChooseAndStart(capture->DriverIndex());
    }
    ComboBoxDriver->setCurrentIndex(capture->DriverIndex());
  }));
  dialog->open();
}

// Removes numbered upload files from 1 up to the first number with no file. For example, with
// files 1 and 2 present and 3 absent, both are removed and state.UploadFile names 3; a file after
// a gap is not reached.
void TMainForm::RemoveLeftoverUploadFiles() {
  int number = 1;
  state.UploadFile = UploadFileName(state.TempDir, number);
  while (QFile::exists(state.UploadFile)) {
    QFile::remove(state.UploadFile);  // a file that stays is skipped; the loop goes on
    ++number;
    state.UploadFile = UploadFileName(state.TempDir, number);
  }
}

// Seeds a run with no settings file: the caption font and band colour from the dialog defaults,
// the first camera if any, and caption position indexes 1 across and 0 down.
void TMainForm::ApplyFirstRunValues() {
  state.CaptionFont = fontDialogFont;
  state.BandColor = colorDialogColor;
  EditFTPFilename->setText(QStringLiteral("webcam.jpg"));
  ComboBoxDriver->setCurrentIndex(ComboBoxDriver->count() > 0 ? 0 : -1);
  ComboBox_x->setCurrentIndex(1);
  ComboBox_y->setCurrentIndex(0);
}

void TMainForm::SaveFormConfig() {
  // The camera is stored by name, which still matches when the cameras are listed in another
  // order.
  state.CaptureDeviceName = capture->DriverName();
  MainFormSettings::SaveFormConfig(*this, state, isVisible(), settingsFile_);
}

void TMainForm::LoadFormConfig() {
  MainFormSettings::LoadFormConfig(*this, state, settingsFile_);
}

// Returns false when the save failed.
bool TMainForm::FormClose() {
  // A save that fails is shown, and the window stays open.
  return ErrorReport::Guard([this] { SaveFormConfig(); });
}

bool TMainForm::QueryEndSession() {
  return FormClose();
}

// When saving fails and the session manager allows interaction, the log-out is cancelled so the
// settings are not lost.
void TMainForm::CommitDataRequest(QSessionManager& manager) {
  if (!QueryEndSession() && manager.allowsInteraction())
    manager.cancel();
}

void TMainForm::closeEvent(QCloseEvent* event) {
  // A failed save ignores the close event, leaving the window open.
  if (!FormClose()) {
    event->ignore();
    return;
  }
  event->accept();
  // A close request also ends the network work under way at once, and answers an open
  // certificate question No; the closing goes on from there while the server gets our goodbye.
  online->EndSession();
  // Emitted only after the close is accepted and the session is ended.
  emit Closed();
}

// The hide is posted to the event loop so it runs after the window-state change has been handled.
void TMainForm::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Minimising hides the window instead, in its place and size; the tray icon brings it back.
  // The minimised mark stays until it is shown (showEvent): clearing it on the hidden window
  // would map it again.
  if (event->type() == QEvent::WindowStateChange && isMinimized() && trayUsable_)
    QTimer::singleShot(0, this, [this] { hide(); });
}

void TMainForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Hidden by a minimise, it keeps the mark until it is shown again: it comes back un-minimised.
  if (isMinimized())
    setWindowState(windowState() & ~Qt::WindowMinimized);
  FormShow();
}

// With a tray, the shown window drops its taskbar button; the tray icon stands in for it.
void TMainForm::FormShow() {
  if (trayUsable_)
    DropTaskbarButton(this);
}

// Bundles the publishing widgets for UploadCycle and OnlineController; each call builds a fresh
// bundle of the same pointers.
PublishControls TMainForm::PublishingControls() const {
  return PublishControls{CheckBoxOnline,  GroupBoxFTP,    EditFTPHost, EditPort,
                         UpDownPort,      EditFTPUser,    EditFTPPasswd, EditFTPPath,
                         EditFTPFilename, CheckBoxPassive, ComboBoxFTPTls, UpDownRetry,
                         LabelStatus,     TimerRetry,     TimerNoCon,
                         ComboBoxProtocol, EditS3Region,  EditSFTPKeyFile};
}

SurveillanceControls TMainForm::SurveillanceGroup() const {
  return SurveillanceControls{CheckBoxSurv,      CheckBoxSurvSound, EditSurvSoundPath,
                              CheckBoxSurvLocal, EditSurvLocalPath, CheckBoxSurvEmail,
                              TimerSurv,         ComboBoxSurvDetect, EditSurvMinArea};
}

// Ends the session and stops the surveillance timer and mail before their temporary files are
// removed.
void TMainForm::FormDestroy() {
  online->EndSession();
  TimerSurv->stop();
  mail->StopMail();
  tray->Remove();
  if (!state.CaptureFile.isEmpty())
    QFile::remove(state.CaptureFile);
  // A grab whose save dialog is still open ends unsaved.
  QFile::remove(GrabTempFile());
  // Each time online had an upload file of its own; the worker is done with them.
  for (int number = 1; number <= state.OnlineCount; ++number)
    QFile::remove(UploadFileName(state.TempDir, number));
  // Helpers are freed in this order, surveillance first and capture last, before the members
  // themselves are destroyed.
  surveillance.reset();
  tray.reset();
  announcement.reset();
  chat.reset();
  mail.reset();
  sound.reset();
  online.reset();
  uploads.reset();
  renderer.reset();
  capture.reset();
}

// Moves focus to the first control of the new tab; the host field is skipped while the publishing
// group is disabled.
void TMainForm::PageControlChange() {
  const int index = PageControl->currentIndex();
  if (index == 0)
    ButtonGrab->setFocus();
  else if (index == 1 && GroupBoxFTP->isEnabled())
    EditFTPHost->setFocus();
  else if (index == 2)
    CheckBoxSurv->setFocus();
}

void TMainForm::EditRetryChange() {
  // The retry spinner holds seconds: 30 gives 30000 ms.
  const int interval = UpDownRetry->Position() * 1000;
  // QTimer restarts a running countdown when its interval changes.
  if (TimerRetry->interval() != interval)
    TimerRetry->setInterval(interval);
}

void TMainForm::TrackBarBlurChange() {
  LabelBlurI->setText(QString::number(TrackBarBlur->value()));
}

void TMainForm::TrackBarCompChange() {
  LabelCompI->setText(QString::number(TrackBarComp->value()));
}

void TMainForm::CheckBoxATxtClick() {
  // The free-text field's colour follows its box; FormCreate also runs this once to set the
  // starting colour.
  SetFieldColor(EditATxt, CheckBoxATxt->isChecked());
}

// Read from the controls at each call, so a change takes effect on the next render.
SnapshotSettings TMainForm::CurrentSnapshotSettings() const {
  SnapshotSettings settings;
  settings.blurRadius = TrackBarBlur->value();
  settings.compression = TrackBarComp->value();
  settings.dateTime = CheckBoxDT->isChecked();
  settings.freeTextOn = CheckBoxATxt->isChecked();
  settings.freeText = EditATxt->text();
  settings.vertical = ComboBox_y->currentIndex();
  settings.horizontal = ComboBox_x->currentIndex();
  settings.font = state.CaptionFont;
  settings.band = state.BandColor;
  return settings;
}

bool TMainForm::SaveAsJPEG(const QString& target) {
  return renderer->SaveAsJPEG(target, CurrentSnapshotSettings(), state.CaptionText);
}

// The same name for every grab, in the private temporary folder; FormDestroy removes it.
QString TMainForm::GrabTempFile() const {
  return state.TempDir + QStringLiteral("webcam.jpg");
}

// Each dialog below is shown without waiting for it; its answer is taken when it closes. Asked
// again while it is open (the tray's menu stays usable), the open one comes to the front.
void TMainForm::ButtonGrabClick() {
  // A second click only brings the open dialog to the front.
  if (RaiseIfOpen(grabDialog_))
    return;
  const QString proposed = ProposedGrabName(QDateTime::currentDateTime());
  // Rendered before the dialog opens, so the saved picture is the one at the click, not at the
  // answer.
  SaveAsJPEG(GrabTempFile());
  auto* dialog = new QFileDialog(this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setObjectName(QStringLiteral("SaveDialog"));
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setNameFilter(QStringLiteral("JPEG (*.jpg)"));
  dialog->setDefaultSuffix(QStringLiteral("jpg"));
  // The chosen file is replaced without a question, as the grab always did.
  dialog->setOption(QFileDialog::DontConfirmOverwrite);
  dialog->setDirectory(DialogStartFolders::ForGrab(lastGrabFolder_));
  dialog->selectFile(proposed);
  connect(dialog, &QDialog::finished, this, Guarded([this, dialog] {
    QString chosen;
    // On cancel, chosen stays empty and KeepGrab still gets the temporary file.
    if (dialog->result() == QDialog::Accepted) {
      chosen = dialog->selectedFiles().value(0);
      // Remembered as the starting folder for the next grab's dialog.
      lastGrabFolder_ = QFileInfo(chosen).path();
    }
    KeepGrab(GrabTempFile(), chosen);
  }));
  grabDialog_ = dialog;
  ShowModal(dialog);
}

void TMainForm::ButtonFntClick() {
  if (RaiseIfOpen(fontDialog_))
    return;
  auto* dialog = new CaptionFontDialog(fontDialogFont, this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  // Only an accepted dialog changes the caption font; cancel keeps the previous one.
  connect(dialog, &QDialog::accepted, this, Guarded([this, dialog] {
    fontDialogFont = dialog->SelectedFont();
    state.CaptionFont = fontDialogFont;
  }));
  fontDialog_ = dialog;
  ShowModal(dialog);
}

void TMainForm::ButtonClClick() {
  if (RaiseIfOpen(colorDialog_))
    return;
  auto* dialog = new QColorDialog(ToQColor(colorDialogColor), this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  connect(dialog, &QDialog::accepted, this, Guarded([this, dialog] {
    // Converted back to the stored colour type, which both the dialog default and state keep.
    colorDialogColor = ColorValueOf(dialog->selectedColor());
    state.BandColor = colorDialogColor;
  }));
  colorDialog_ = dialog;
  ShowModal(dialog);
}

void TMainForm::ButtonAboutClick() {
  // Does nothing until SetDialogs has provided the form.
  if (aboutForm_)
    ShowModal(aboutForm_);
}

void TMainForm::ButtonSurvLocalPathClick() {
  if (RaiseIfOpen(folderDialog_))
    return;
  QFileDialog* dialog =
      FolderDialog(tr("Destination Folder"),
                   DialogStartFolders::ForFolderField(EditSurvLocalPath->text()), this);
  connect(dialog, &QDialog::finished, this, Guarded([this, dialog] {
    // Cancel or an empty choice resets the field to the default local folder rather than leaving
    // it as it was.
    const QString folder =
        dialog->result() == QDialog::Accepted ? dialog->selectedFiles().value(0) : QString();
    EditSurvLocalPath->setText(folder.isEmpty() ? DefaultLocalFolder()
                                                : IncludeTrailingBackslash(folder));
  }));
  folderDialog_ = dialog;
  ShowModal(dialog);
}

void TMainForm::ButtonSurvSoundClick() {
  if (RaiseIfOpen(soundDialog_))
    return;
  auto* dialog = new QFileDialog(this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setObjectName(QStringLiteral("OpenDialogWav"));
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog->setFileMode(QFileDialog::ExistingFile);
  dialog->setNameFilter(tr("Windows Waveform (WAV) (*.wav)"));
  dialog->setDirectory(DialogStartFolders::ForSoundFile(EditSurvSoundPath->text()));
  connect(dialog, &QDialog::accepted, this, Guarded([this, dialog] {
    EditSurvSoundPath->setText(dialog->selectedFiles().value(0));
  }));
  soundDialog_ = dialog;
  ShowModal(dialog);
}

void TMainForm::ButtonSurvIgnoreClick() {
  if (RaiseIfOpen(ignoreDialog_))
    return;
  // The camera's picture at its own size; without one, a black picture of the usual size.
  QImage picture;
  // Both the grab and the save must succeed; otherwise picture stays null and the fallback below
  // applies.
  if (capture->GrabLiveFrame() && capture->SaveFrameToFile())
    picture = ReadBmp24(capture->SingleImageFile());
  if (picture.isNull()) {
    // The fallback is 640 by 480, so the areas can still be drawn with no camera.
    picture = QImage(640, 480, QImage::Format_RGB32);
    picture.fill(Qt::black);
  }
  auto* dialog = new IgnoreAreasDialog(picture, state.IgnoredAreas, this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  connect(dialog, &QDialog::accepted, this, Guarded([this, dialog] {
    state.IgnoredAreas = dialog->Areas();
    // Only an armed surveillance shows the new areas, as the armed callback in the constructor
    // does.
    if (CheckBoxSurv->isChecked())
      capture->MarkAreas(state.IgnoredAreas);
    // The detector is rebuilt, since the ignored areas are part of its settings.
    surveillance->DetectionChanged();
  }));
  ignoreDialog_ = dialog;
  ShowModal(dialog);
}

void TMainForm::SpeedButtonSurvCFGClick() {
  // Does nothing until SetDialogs has provided the SMTP form.
  if (smtpForm_)
    ShowModal(smtpForm_);
}
