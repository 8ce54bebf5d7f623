#pragma once

#include <QDateTime>
#include <functional>
#include <memory>

#include "DetectionSettings.h"
#include "MotionDetector.h"
#include "SurveillanceControls.h"

class CaptureDevice;
class MailNotification;
class SoundPlayer;
struct SurveillanceState;

// Watches the camera while "Enabled" in the surveillance group is ticked: every TimerSurv tick
// the chosen detector compares the frame with the scene it learned, and on motion the monitor
// plays the sound, saves a time-stamped JPEG in the local folder and queues one for the
// notification mail. A detector that says where something moved has it framed in the picture.
class SurveillanceMonitor {
public:
  using MirrorSurv = std::function<void(bool armed)>;
  using Clock = std::function<QDateTime()>;

  static constexpr int MotionJpegQuality = 80;
  // This many names wait at most before the mail is asked for even while the motion goes on.
  static constexpr int MaxQueuedBeforeSend = 10;

  // tempDir is read at every tick, since the window sets it after making the monitor.
  SurveillanceMonitor(const SurveillanceControls& controls, SurveillanceState& state,
                      const QString& tempDir, CaptureDevice& capture, MailNotification& mail,
                      SoundPlayer& sound, MirrorSurv mirrorSurv,
                      Clock clock = &QDateTime::currentDateTime);

  void CheckBoxSurvClick();
  void TimerSurvTimer();
  // The detection, sensitivity or ignored areas changed: while armed, the next tick learns the
  // scene afresh with them.
  void DetectionChanged();

private:
  DetectionSettings ChosenDetection() const;
  void OnMotion(const QImage& current, const QRect& where);
  void SaveLocally(const std::vector<unsigned char>& jpeg, const QString& name);
  void QueueForMail(const std::vector<unsigned char>& jpeg, const QString& name);

  SurveillanceControls controls_;
  SurveillanceState& state_;
  const QString& tempDir_;
  CaptureDevice& capture_;
  MailNotification& mail_;
  SoundPlayer& sound_;
  MirrorSurv mirrorSurv_;
  Clock clock_;
  // Made at arming from the settings of that moment.
  std::unique_ptr<MotionDetector> detector_;
  // Set when a frame could not be had: the next one is the new reference, not a comparison, so
  // a camera that comes back is not taken for motion.
  bool referenceStale_ = false;
};
