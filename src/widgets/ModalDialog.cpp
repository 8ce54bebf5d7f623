#include "ModalDialog.h"

#include <QDialog>

void ShowModal(QDialog* dialog) {
  if (!dialog->isVisible())
    dialog->setWindowModality(dialog->parentWidget() ? Qt::WindowModal : Qt::ApplicationModal);
  dialog->show();
  dialog->raise();
  dialog->activateWindow();
}
