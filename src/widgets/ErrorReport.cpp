#include "ErrorReport.h"

#include <QApplication>
#include <QMessageBox>

namespace ErrorReport {
namespace {

void ShowMessageBox(const QString& caption, const QString& text) {
  QMessageBox::critical(QApplication::activeWindow(), caption, text);
}

Presenter& CurrentPresenter() {
  static Presenter presenter = ShowMessageBox;
  return presenter;
}

}  // namespace

QString MessageText(const QString& error) {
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

void SetPresenter(Presenter presenter) {
  CurrentPresenter() = presenter ? std::move(presenter) : Presenter(ShowMessageBox);
}

}  // namespace ErrorReport
