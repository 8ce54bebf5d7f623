#pragma once

#include <QObject>
#include <QPoint>
#include <QSystemTrayIcon>
#include <functional>

#include "TrayControls.h"

class ChatClient;
class QAction;
class QMenu;

// The program's icon in the desktop's notification area, from start-up to the end: a left click
// hides or shows the main window, the menu drives publishing, surveillance, the local grab, the
// chat announcement, the About box and closing.
class TrayIcon : public QObject {
  Q_OBJECT
public:
  using Command = std::function<void()>;

  TrayIcon(const TrayControls& controls, ChatClient& chat, Command grab, Command announce,
           Command about);
  ~TrayIcon() override;

  void Add();
  void Remove();
  void TimerTrayIconTimer();
  void TrayIconMessage(QSystemTrayIcon::ActivationReason reason);
  // Brings the main window back from the tray or from behind others: shown, un-minimised, in
  // front, with the keyboard.
  void ShowMainForm();
  void PopupEnabledClick();
  void PopupSurvClick();
  void PopupCloseClick();
  // The marks follow the boxes' click handlers.
  // The item cannot be chosen while going online, as the box cannot.
  void MirrorOnline(bool online, bool changeable);
  void MirrorSurv(bool armed);
  // Enables the chat item as the client is found when the menu opens.
  void MenuOpening();

  QSystemTrayIcon* icon;
  QMenu* PopupMenuTray;
  QAction* PopupEnabled;
  QAction* PopupLocalGrab;
  QAction* PopupChat;
  QAction* PopupSurv;
  QAction* PopupAbout;
  QAction* PopupClose;

protected:
  // Keeps the menu from taking the release of the click that opened it as a choice.
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  TrayControls controls_;
  ChatClient& chat_;
  QPoint openedAt_;
  bool pressedInMenu_ = false;
};
