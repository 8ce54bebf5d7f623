/*
 * Compares each new reduced frame with the previous tick's reduced frame over the whole picture.
 */
#include "WholePictureDetector.h"

#include <utility>

void WholePictureDetector::Learn(const QImage& frame) {
  ReduceForMotion(frame, reference_);
}

MotionDecision WholePictureDetector::Decide(const QImage& frame) {
  std::swap(previous_, reference_);
  ReduceForMotion(frame, reference_);
  const int percent = FrameDifferencePercent(reference_, previous_);
  // A change of exactly 30 % does not count as motion.
  return MotionDecision{percent > MotionThreshold, static_cast<double>(percent), {}};
}
