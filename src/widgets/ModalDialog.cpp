/*
 * Shows dialogs modal without blocking the caller, and brings open ones to the front.
 */
#include "ModalDialog.h"

#include <QDialog>

void ShowModal(QDialog* dialog) {
  // Modality is set only while the dialog is hidden, because Qt does not apply a modality change
  // to a shown window.
  if (!dialog->isVisible())
    dialog->setWindowModality(dialog->parentWidget() ? Qt::WindowModal : Qt::ApplicationModal);
  dialog->show();
  dialog->raise();
  dialog->activateWindow();
}

bool RaiseIfOpen(QDialog* dialog) {
  if (!dialog || !dialog->isVisible())
    return false;
  ShowModal(dialog);
  return true;
}
