#pragma once

#include <QRect>

class QImage;

// What a detector made of one surveillance tick.
struct MotionDecision {
  bool motion = false;
  // The share of the picture that changed, in per cent.
  double areaPercent = 0;
  // Around what moved, in the picture's pixels; empty when the detector does not say where.
  QRect where;
};

// Decides at each surveillance tick whether something moved since the scene it learned.
class MotionDetector {
public:
  virtual ~MotionDetector() = default;

  // Takes the frame as the scene later frames are compared with (arming, a camera that is back).
  virtual void Learn(const QImage& frame) = 0;
  // Compares the frame with the scene and moves the scene on to it.
  virtual MotionDecision Decide(const QImage& frame) = 0;
};
