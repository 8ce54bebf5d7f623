#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>

#include "ColorValue.h"
#include "Connectivity.h"
#include "MainFormControls.h"
#include "MainState.h"
#include "PublishControls.h"
#include "SurveillanceControls.h"
#include "TempDir.h"

class CameraTrust;
class ChatAnnouncement;
class ChatClient;
class FtpClient;
class TrayIcon;
class MailNotifier;
class SoundPlayer;
class SurveillanceMonitor;
class GstCapture;
class LastStoreLine;
class OnlineController;
class ProtocolFields;
class UploadCycle;
class SnapshotRenderer;
struct SnapshotSettings;
class QSessionManager;
class TAboutForm;
class TSmtpForm;
class QDialog;

// The main window: builds its controls, wires them to the program's logic and runs start-up and
// shutdown in their fixed order.
class TMainForm : public QWidget, public MainFormControls {
  Q_OBJECT
public:
  // Without a connectivity of its own the form asks the system whether it is connected.
  explicit TMainForm(const QString& settingsFile,
                     std::unique_ptr<Connectivity> connectivity = nullptr,
                     QWidget* parent = nullptr);
  ~TMainForm() override;

  MainState state;
  // The camera behind the preview area VideoCap.
  std::unique_ptr<GstCapture> capture;
  std::unique_ptr<SnapshotRenderer> renderer;
  std::unique_ptr<FtpClient> FTP;
  std::unique_ptr<UploadCycle> uploads;
  std::unique_ptr<OnlineController> online;
  std::unique_ptr<ProtocolFields> protocolFields;
  std::unique_ptr<SoundPlayer> sound;
  std::unique_ptr<MailNotifier> mail;
  std::unique_ptr<SurveillanceMonitor> surveillance;
  std::unique_ptr<ChatClient> chat;
  std::unique_ptr<ChatAnnouncement> announcement;
  std::unique_ptr<TrayIcon> tray;
  // What the font and colour dialogs open on.
  TextFont fontDialogFont;
  ColorValue colorDialogColor = ColorBlack;

  void SetDialogs(TSmtpForm* smtpForm, TAboutForm* aboutForm);

  void FormCreate();
  void SaveFormConfig();
  void LoadFormConfig();
  bool FormClose();
  bool QueryEndSession();
  void FormDestroy();
  void PageControlChange();
  void EditRetryChange();
  void TrackBarBlurChange();
  void TrackBarCompChange();
  void CheckBoxATxtClick();
  // Renders the current frame with the caption and JPEG settings of the controls; false, writing
  // nothing, when no frame can be had.
  bool SaveAsJPEG(const QString& target);
  SnapshotSettings CurrentSnapshotSettings() const;
  QString GrabTempFile() const;
  void ButtonGrabClick();
  void ButtonFntClick();
  void ButtonClClick();
  void ButtonAboutClick();
  void SpeedButtonSurvCFGClick();
  void ButtonSurvLocalPathClick();
  void ButtonSurvSoundClick();
  void ButtonSurvIgnoreClick();
  // A camera picked in the list: started; the last entry adds a network camera, and picking the
  // running network camera again opens it for a change or its removal.
  void ComboBoxDriverSelect();
  void FormShow();
  // Under the status line and in the tray: how the last store went (an empty failure: stored).
  void ShowStoreOutcome(const QString& failure);
  // Whether a tray took the icon at start-up: without one, hiding would strand the user.
  bool TrayUsable() const { return trayUsable_; }

signals:
  // The window closed for good: the message loop may end.
  void Closed();

protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  void FillCameraList(const QStringList& drivers);
  void EditNetworkCamera(int existing);
  void ConnectHandlers();
  // The tray icon's tooltip: the camera's state and how the last store and mail went.
  void ShowStateInTray();
  void RemoveLeftoverUploadFiles();
  void ApplyFirstRunValues();
  void CommitDataRequest(QSessionManager& manager);

  PublishControls PublishingControls() const;
  SurveillanceControls SurveillanceGroup() const;

  QString settingsFile_;
  PrivateTempDir tempDir_;
  bool starting_ = false;
  bool trayUsable_ = false;
  // Where the grab's save dialog opens next; empty until a grab was saved in this run.
  QString lastGrabFolder_;
  std::unique_ptr<Connectivity> connectivity_;
  TSmtpForm* smtpForm_ = nullptr;
  QString cameraNotice_;
  std::unique_ptr<LastStoreLine> lastStore_;
  TAboutForm* aboutForm_ = nullptr;
  std::unique_ptr<CameraTrust> cameraTrust_;
  // The dialogs open now, one of each kind at most.
  QPointer<QDialog> grabDialog_;
  QPointer<QDialog> fontDialog_;
  QPointer<QDialog> colorDialog_;
  QPointer<QDialog> folderDialog_;
  QPointer<QDialog> soundDialog_;
  QPointer<QDialog> ignoreDialog_;
};
