#pragma once

#include "Motion.h"
#include "MotionDetector.h"

// "Whole picture (over 30 % changed)": each frame reduced to four greys, and more than 30 % of
// its pixel pairs different from the previous tick's is motion.
class WholePictureDetector : public MotionDetector {
public:
  static constexpr int MotionThreshold = 30;

  // The reference lives with the caller, which shows it as the surveillance state.
  explicit WholePictureDetector(ReducedFrame& reference) : reference_(reference) {}

  void Learn(const QImage& frame) override;
  MotionDecision Decide(const QImage& frame) override;

private:
  ReducedFrame& reference_;
  // The previous tick's reduced frame; kept so its memory is reused by the next reference.
  ReducedFrame previous_;
};
