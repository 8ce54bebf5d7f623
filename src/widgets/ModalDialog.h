#pragma once

class QDialog;

// Shows a dialog modal to its parent's window (to the whole program when it has none) and returns
// at once: no event loop of the dialog's own runs, and the caller takes the answer from the
// dialog's accepted or finished signal. A dialog that is open already comes to the front.
void ShowModal(QDialog* dialog);

// Brings the dialog to the front when it is open, so a second request never stacks a second
// dialog; false when it is not open (none yet, or answered and waiting to be deleted).
bool RaiseIfOpen(QDialog* dialog);
