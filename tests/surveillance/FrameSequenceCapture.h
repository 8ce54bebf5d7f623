#pragma once

#include <QImage>
#include <QList>

#include "PictureFile.h"
#include "CaptureDevice.h"

// A camera that shows prepared frames, one per grab, so a test can make a difference of exactly
// the size it needs; no real camera does that on demand. Without frames it has no driver.
class FrameSequenceCapture : public CaptureDevice {
public:
  QList<QImage> frames;  // the next grab takes the first
  QImage current;
  int grabs = 0;

  QStringList ListCaptureDrivers() override { return {}; }
  void SetDriverIndex(int) override {}
  int DriverIndex() const override { return 0; }
  void StartVideoPreview() override {}
  bool GrabLiveFrame() override {
    ++grabs;
    if (frames.isEmpty())
      return false;
    current = frames.takeFirst();
    return true;
  }
  bool SaveFrameToFile() override { return !current.isNull() && WritePictureBmp(current, file_); }
  void SetSingleImageFile(const QString& path) override { file_ = path; }
  QString SingleImageFile() const override { return file_; }

private:
  QString file_;
};
