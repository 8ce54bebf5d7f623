/*
 * Routes error texts to a replaceable presenter. By default the presenter hands them to one lazily
 * created ErrorReportBoxes parented to the application.
 */
#include "ErrorReport.h"

#include <QApplication>
#include <QPointer>

#include "ErrorReportBoxes.h"

namespace ErrorReport {
namespace {

// One set of boxes for the run, ending with the application and the boxes it still shows.
ErrorReportBoxes& Boxes() {
  // The set is created again whenever the pointer has emptied, for example after the application
  // deleted the old set.
  static QPointer<ErrorReportBoxes> boxes;
  if (!boxes)
    boxes = new ErrorReportBoxes(qApp);
  return *boxes;
}

void ShowMessageBox(const QString& caption, const QString& text) {
  Boxes().Present(caption, text);
}

Presenter& CurrentPresenter() {
  static Presenter presenter = ShowMessageBox;
  return presenter;
}

}  // namespace

QString MessageText(const QString& error) {
  // Adds a full stop after letters and digits, so "disk full" becomes "disk full.", while "done!"
  // and "done." are left as they are.
  if (!error.isEmpty() && error.back() > u'.')
    return error + u'.';
  return error;
}

void Show(const QString& error) {
  CurrentPresenter()(QGuiApplication::applicationDisplayName(), MessageText(error));
}

bool Guard(const std::function<void()>& action) {
  try {
    action();
    return true;
  } catch (const std::exception& error) {
    Show(QString::fromUtf8(error.what()));
    return false;
  }
}

void SetOwner(QWidget* window) {
  Boxes().SetOwner(window);
}

void SetPresenter(Presenter presenter) {
  // An empty presenter brings back the default message box.
  CurrentPresenter() = presenter ? std::move(presenter) : Presenter(ShowMessageBox);
}

}  // namespace ErrorReport
