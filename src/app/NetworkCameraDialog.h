#pragma once

#include <QDialog>
#include <memory>

#include "CameraTrial.h"
#include "NetworkCamera.h"

class QLabel;
class QLineEdit;
class QPushButton;

// "Add network camera...": a name, a URL, a user name and a password (shown as dots). A user
// name and password typed into the URL are taken out of it on OK. Opened for a camera that is
// in the list already, it edits it and offers "Remove". "Test" opens the camera as typed, in the
// background, and shows the size and rate of its picture or why there is none; closing the
// dialog stops the test.
class NetworkCameraDialog : public QDialog {
  Q_OBJECT
public:
  enum Outcome { Removed = 2 };

  explicit NetworkCameraDialog(const NetworkCamera* existing, QWidget* parent = nullptr);

  // The camera as typed, credentials out of the URL.
  NetworkCamera Camera() const;

  void done(int result) override;

private:
  void UpdateButtons();
  void StartTrial();
  void ShowTrial(const CameraTrial::Outcome& outcome);

  QLineEdit* name_;
  QLineEdit* url_;
  QLineEdit* user_;
  QLineEdit* password_;
  QPushButton* ok_;
  QPushButton* test_;
  QLabel* trialOutcome_;
  std::unique_ptr<CameraTrial> trial_;
};
