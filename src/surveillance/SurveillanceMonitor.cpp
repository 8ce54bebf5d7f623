#include "SurveillanceMonitor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <system_error>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QRegion>
#include <QTimer>
#include <stdexcept>
#include <utility>

#include "BmpReader.h"
#include "CaptureDevice.h"
#include "JpegWriter.h"
#include "MailNotification.h"
#include "SoundPlayer.h"
#include "SurveillancePaths.h"
#include "SurveillanceState.h"

namespace {

QImage ReadCaptureFile(const CaptureDevice& capture) {
  QImage frame = ReadBmp24(capture.SingleImageFile());
  if (frame.isNull())
    throw std::runtime_error("Bitmap image is not valid");
  return frame;
}

// Makes the folder with every missing parent; an existing one is left as it is. A failure says
// why, as the system put it, and what the user can do.
void ForceDirectories(const QString& folder) {
  std::error_code error;
  if (!folder.isEmpty())
    std::filesystem::create_directories(QFile::encodeName(folder).toStdString(), error);
  if (!folder.isEmpty() && !error && QFileInfo(folder).isDir())
    return;
  const std::string reason =
      folder.isEmpty() ? "no folder is set" : error ? error.message() : "it is not a folder";
  throw std::runtime_error("Unable to create directory \"" + folder.toStdString() + "\": " +
                           reason + ". Choose another folder for the pictures");
}

// A thin frame just around what moved, in a colour that stands out of most scenes, thick enough
// to survive the JPEG's halved colour resolution.
QImage Framed(const QImage& picture, const QRect& where) {
  QImage framed = picture.copy();  // the tick's picture stays as it came
  QPainter painter(&framed);
  const int pen = std::max(2, picture.width() / 320);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(255, 32, 32));
  const QRect outside = where.adjusted(-pen, -pen, pen, pen);
  const QRegion frame = QRegion(outside).subtracted(QRegion(where));
  for (const QRect& part : frame)
    painter.drawRect(part);
  painter.end();
  return framed;
}

}  // namespace

SurveillanceMonitor::SurveillanceMonitor(const SurveillanceControls& controls,
                                         SurveillanceState& state, const QString& tempDir,
                                         CaptureDevice& capture, MailNotification& mail,
                                         SoundPlayer& sound, MirrorSurv mirrorSurv, Clock clock)
    : controls_(controls),
      state_(state),
      tempDir_(tempDir),
      capture_(capture),
      mail_(mail),
      sound_(sound),
      mirrorSurv_(std::move(mirrorSurv)),
      clock_(std::move(clock)) {}

void SurveillanceMonitor::CheckBoxSurvClick() {
  const bool armed = controls_.CheckBoxSurv->isChecked();
  if (mirrorSurv_)
    mirrorSurv_(armed);
  if (armed)
    controls_.TimerSurv->start();
  else
    controls_.TimerSurv->stop();
  if (!armed)
    return;
  detector_ = ChosenDetection().MakeDetector(state_.ReferenceFrame);
  referenceStale_ = !capture_.SaveFrameToFile();
  if (referenceStale_)
    return;
  mail_.StopMail();
  capture_.GrabLiveFrame();
  // The reference is the frame written above, not the one just grabbed.
  detector_->Learn(ReadCaptureFile(capture_));
}

DetectionSettings SurveillanceMonitor::ChosenDetection() const {
  DetectionSettings settings;
  if (controls_.ComboBoxSurvDetect->currentIndex() == static_cast<int>(Detection::PeopleAndObjects))
    settings.detection = Detection::PeopleAndObjects;
  settings.minAreaPercent = ParseMinAreaPercent(controls_.EditSurvMinArea->text());
  settings.ignoredAreas = state_.IgnoredAreas;
  return settings;
}

void SurveillanceMonitor::TimerSurvTimer() {
  capture_.GrabLiveFrame();
  if (!capture_.SaveFrameToFile()) {
    referenceStale_ = true;
    return;
  }
  const QImage current = ReadCaptureFile(capture_);
  if (!detector_)  // a tick before any arming compares with the empty scene
    detector_ = ChosenDetection().MakeDetector(state_.ReferenceFrame);
  if (referenceStale_) {
    detector_->Learn(current);
    referenceStale_ = false;
    return;
  }
  const MotionDecision decision = detector_->Decide(current);
  if (decision.motion)
    OnMotion(current, decision.where);
  else if (controls_.CheckBoxSurvEmail->isChecked() && !state_.PendingMailFiles.IsEmpty())
    mail_.SendQueuedMail();
}

void SurveillanceMonitor::DetectionChanged() {
  if (!controls_.CheckBoxSurv->isChecked())
    return;
  detector_ = ChosenDetection().MakeDetector(state_.ReferenceFrame);
  referenceStale_ = true;
}

void SurveillanceMonitor::OnMotion(const QImage& current, const QRect& where) {
  const bool local = controls_.CheckBoxSurvLocal->isChecked();
  const bool mail = controls_.CheckBoxSurvEmail->isChecked();
  // Compressed once for both copies; with neither box ticked nothing needs it.
  const std::vector<unsigned char> jpeg =
      !local && !mail ? std::vector<unsigned char>{}
      : where.isEmpty() ? CompressJpeg(current, MotionJpegQuality)
                        : CompressJpeg(Framed(current, where), MotionJpegQuality);
  const QString name = SnapshotFileName(clock_());
  if (controls_.CheckBoxSurvSound->isChecked())
    sound_.Play(controls_.EditSurvSoundPath->text());
  if (local)
    SaveLocally(jpeg, name);
  if (mail)
    QueueForMail(jpeg, name);
}

void SurveillanceMonitor::SaveLocally(const std::vector<unsigned char>& jpeg,
                                      const QString& name) {
  const QString folder = controls_.EditSurvLocalPath->text();
  ForceDirectories(folder);
  // Plain concatenation: a folder text without a trailing "/" prefixes the name.
  WriteJpegFile(jpeg, folder + name, FileWriter::Mode::ReplaceForUser);
}

void SurveillanceMonitor::QueueForMail(const std::vector<unsigned char>& jpeg,
                                       const QString& name) {
  // The file is complete before its name enters the queue, where the mail worker may take it.
  WriteJpegFile(jpeg, tempDir_ + name, FileWriter::Mode::Replace);
  if (state_.PendingMailFiles.Append(name) > MaxQueuedBeforeSend)
    mail_.SendQueuedMail();
}
