#pragma once

#include <QDialog>

#include "NetworkCamera.h"

class QLineEdit;

// "Add network camera...": a name, a URL, a user name and a password (shown as dots). A user
// name and password typed into the URL are taken out of it on OK. Opened for a camera that is
// in the list already, it edits it and offers "Remove".
class NetworkCameraDialog : public QDialog {
  Q_OBJECT
public:
  enum Outcome { Removed = 2 };

  explicit NetworkCameraDialog(const NetworkCamera* existing, QWidget* parent = nullptr);

  // The camera as typed, credentials out of the URL.
  NetworkCamera Camera() const;

private:
  QLineEdit* name_;
  QLineEdit* url_;
  QLineEdit* user_;
  QLineEdit* password_;
};
