#pragma once

#include <QImage>
#include <QList>
#include <chrono>
#include <functional>
#include <memory>

#include "CaptureDevice.h"
#include "CaptureDriver.h"

class FrameExchange;
class PreviewSurface;
class QWidget;

// The camera through GStreamer: the chosen source, converted to blue-green-red at 15 frames a
// second, into an application sink. The live picture is drawn into a surface at the top-left
// corner of the preview area, fitted to the camera's aspect ratio.
class GstCapture : public CaptureDevice {
public:
  using DriverProbe = std::function<QList<CaptureDriver>()>;

  static constexpr std::chrono::milliseconds ConnectTimeLimit{5000};
  static constexpr std::chrono::milliseconds FrameTimeLimit{2000};
  static constexpr int PreviewRate = 15;
  static constexpr qsizetype MaxImageFilePath = 263;

  explicit GstCapture(QWidget* area, DriverProbe probe = {});
  ~GstCapture() override;
  GstCapture(const GstCapture&) = delete;
  GstCapture& operator=(const GstCapture&) = delete;

  QStringList ListCaptureDrivers() override;
  void SetDriverIndex(int index) override;
  int DriverIndex() const override { return driverIndex_; }
  void StartVideoPreview() override;
  bool GrabLiveFrame() override;
  bool SaveFrameToFile() override;
  void SetSingleImageFile(const QString& path) override { singleImageFile_ = path; }
  QString SingleImageFile() const override { return singleImageFile_; }

  bool Connected() const { return pipeline_ != nullptr; }
  QWidget* Surface() const;

private:
  GstElement* BuildPipeline(GstElement* source);
  void Disconnect();

  QWidget* area_;
  DriverProbe probe_;
  QList<CaptureDriver> drivers_;
  int driverIndex_ = -1;
  QString singleImageFile_;
  std::unique_ptr<FrameExchange> frames_;
  PreviewSurface* surface_ = nullptr;
  GstElement* pipeline_ = nullptr;
  // The grabbed frame: a reference to the camera's sample itself, written out on request, so the
  // frame is never copied in memory.
  GstSample* frame_ = nullptr;
};
