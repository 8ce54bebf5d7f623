#include <QApplication>
#include <QMessageBox>
#include <memory>

#include "AppIcon.h"
#include "AppLog.h"
#include "BrokenPipe.h"
#include "CommandLine.h"
#include "ErrorReport.h"
#include "SettingsLocation.h"
#include "SignalClose.h"
#include "SingleInstance.h"
#include "TAboutForm.h"
#include "TMainForm.h"
#include "TSmtpForm.h"
#include "TempDir.h"
#include "Translations.h"
#include "TrayIcon.h"

namespace {

// A failure before any window: the box runs in the application's own loop, which ends when the box
// is closed, by its button or the window manager.
int EndWithMessage(QApplication& application, const QString& text) {
  QMessageBox box(QMessageBox::Critical, QGuiApplication::applicationDisplayName(), text,
                  QMessageBox::Ok);
  QObject::connect(&box, &QMessageBox::finished, &application, &QApplication::quit);
  box.show();
  application.exec();
  return 1;
}

}  // namespace

int main(int argc, char* argv[]) {
  IgnoreBrokenPipes();
  // The options are read before the window system is reached: --help and --version answer without
  // a display, and a mistake ends the program before any window.
  QString namedSettingsFile;
  {
    QCoreApplication commandLineApplication(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(LORVEX_VERSION));
    const Translations translations;
    const CommandLine commandLine(QCoreApplication::arguments());
    if (commandLine.Ends())
      return commandLine.ExitCode();
    namedSettingsFile = commandLine.SettingsFile();
  }

  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Lorvex"));
  QApplication::setApplicationVersion(QStringLiteral(LORVEX_VERSION));
  const Translations translations;
  QApplication::setFont(QFont(QStringLiteral("Verdana"), 8));
  QApplication::setWindowIcon(AppIcon());
  // The window may be hidden while the program runs on in the tray; only closing it ends the loop.
  application.setQuitOnLastWindowClosed(false);

  const QString settingsFile = namedSettingsFile.isEmpty()
                                   ? SettingsFileFor(QCoreApplication::applicationDirPath())
                                   : namedSettingsFile;
  // Before the camera and the temporary files are touched: a second copy only calls the first.
  const QString privateDir = LocateTempDir();
  std::unique_ptr<SingleInstance> instance;
  if (privateDir.isEmpty())
    qCWarning(AppLog) << "No private temporary directory: a second start is not detected";
  else
    instance = std::make_unique<SingleInstance>(privateDir, settingsFile);
  if (instance && !instance->First())
    return instance->Answered() ? 0 : 1;

  std::unique_ptr<TMainForm> mainForm;
  try {
    mainForm = std::make_unique<TMainForm>(settingsFile);
  } catch (const std::exception& error) {
    // No place for temporary files: nothing else runs.
    return EndWithMessage(application,
                          ErrorReport::MessageText(QString::fromLocal8Bit(error.what())));
  }
  auto smtpForm = std::make_unique<TSmtpForm>(settingsFile);
  auto aboutForm = std::make_unique<TAboutForm>();
  mainForm->SetDialogs(smtpForm.get(), aboutForm.get());
  QObject::connect(mainForm.get(), &TMainForm::Closed, &application, &QApplication::quit);
  if (instance)
    QObject::connect(instance.get(), &SingleInstance::Activated, mainForm.get(),
                     [&mainForm] { mainForm->tray->ShowMainForm(); });
  SignalClose signalClose;
  QObject::connect(&signalClose, &SignalClose::CloseRequested, mainForm.get(),
                   [&mainForm] { mainForm->close(); });

  // Without a tray to bring it back, a hidden start would strand the user.
  if (mainForm->state.StartVisible || !mainForm->TrayUsable())
    mainForm->show();
  const int result = application.exec();

  aboutForm.reset();
  smtpForm.reset();
  mainForm.reset();
  return result;
}
