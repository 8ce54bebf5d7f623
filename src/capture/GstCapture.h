#pragma once

#include <QLabel>
#include <QList>
#include <QObject>
#include <QRectF>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>

#include "CaptureDevice.h"
#include "CaptureDriver.h"
#include "FrameConverter.h"
#include "FrameExchange.h"
#include "NetworkCamera.h"
#include "UntrustedCertificate.h"

class CapturePipeline;
class PreviewSurface;
class QWidget;

// The camera through GStreamer. The live picture is drawn into a surface at the top-left corner
// of the preview area, fitted to the camera's aspect ratio.
//
// A camera can go away while the program runs (unplugged, taken by another program, a stream
// that stalls). A frame older than MaxFrameAge is never handed out: a grab then answers no, as
// without a driver. A stream that fails, ends or stops sending frames is taken down, the area
// says so in plain words, and the chosen camera, kept by its name, is started again after 1, 2,
// 4 ... up to 30 seconds, without ever blocking the window, or at once when it is plugged back.
// A network camera, whose return nothing announces, is tried again every second instead, save
// after a refused password.
// A network camera whose certificate was refused is not tried again by itself: trying cannot help
// until the user trusts the certificate (CertificateRefused) and the camera list is set again.
class GstCapture : public QObject, public CaptureDevice {
  Q_OBJECT
public:
  using DriverProbe = std::function<QList<CaptureDriver>()>;

  static constexpr std::chrono::milliseconds ConnectTimeLimit{5000};
  // Fifteen frame periods: a camera slowed down by poor light still passes, a stalled one not.
  static constexpr std::chrono::milliseconds MaxFrameAge{1000};
  static constexpr std::chrono::milliseconds WatchPeriod{250};
  static constexpr std::chrono::milliseconds FirstRetryDelay{1000};
  static constexpr std::chrono::milliseconds LastRetryDelay{30000};
  static constexpr int PreviewRate = 15;
  // 1000 / PreviewRate, rounded.
  static constexpr std::chrono::milliseconds PreviewPeriod{(1000 + PreviewRate / 2) / PreviewRate};
  static constexpr qsizetype MaxImageFilePath = 263;

  explicit GstCapture(QWidget* area, DriverProbe probe = {});
  ~GstCapture() override;
  GstCapture(const GstCapture&) = delete;
  GstCapture& operator=(const GstCapture&) = delete;

  // The cameras reached by a URL, listed after the local ones by their names; the list is
  // announced afresh.
  void SetNetworkCameras(const QList<NetworkCamera>& cameras);
  const QList<NetworkCamera>& NetworkCameras() const { return networkCameras_; }

  // Lists the cameras afresh; the chosen camera keeps its place by name when its index shifts
  // (the index is -1 while it is not listed).
  QStringList ListCaptureDrivers() override;
  void SetDriverIndex(int index) override;
  int DriverIndex() const override { return driverIndex_; }
  // Chooses the camera of that name, listed now or not: it is opened wherever it stands in the
  // list, and while it is absent no other camera is opened in its place.
  void SetDriverName(const QString& name);
  // The chosen camera's name; empty while none is chosen.
  QString DriverName() const { return chosenName_; }
  // The user picked a camera in the list: it is chosen and started without waiting for its first
  // frame, also when it was chosen already but is not running.
  void ChooseAndStart(int index);
  // A chosen camera that is not listed now is no error: it is shown as not connected and opened
  // when it appears. Nor is a network camera that gives no first frame: it is shown as lost,
  // with the reason.
  void StartVideoPreview() override;
  bool GrabLiveFrame() override;
  bool SaveFrameToFile() override;
  void SetSingleImageFile(const QString& path) override { singleImageFile_ = path; }
  QString SingleImageFile() const override { return singleImageFile_; }

  // True while fresh frames flow from the chosen camera.
  bool Connected() const { return link_ == Link::Running; }
  // Empty while the picture runs or no camera was started; while the camera is lost, the
  // words shown over the preview area.
  QString Notice() const { return notice_; }
  // While the camera is lost: tries it again at once and spaces the retries afresh.
  void RetryNow();
  // Cameras appeared or disappeared: lists them afresh, announces the list, and tries the
  // chosen camera at once when it is listed again. With the system's cameras (no probe of the
  // caller's own) the device monitor calls it.
  void DeviceListChanged();
  // Areas shown faintly over the live picture, in fractions of it (none to show none).
  void MarkAreas(const QList<QRectF>& areas);

signals:
  void NoticeChanged(const QString& notice);
  // The list changed; DriverIndex() is the chosen camera's place in it.
  void DriversChanged(const QStringList& descriptions);
  // The chosen network camera's certificate was refused; the camera is lost until it is set
  // again (SetNetworkCameras) or picked again.
  void CertificateRefused(const QString& camera, const UntrustedCertificate& certificate);

private:
  enum class Link { Off, Connecting, Running, Lost };

  bool Connect();
  void WatchTick();
  void Run(GstSample* first);
  void Lose(const QString& reason);
  void Reconnect();
  void TakeDown();
  void Disconnect();
  void SetNotice(const QString& notice);
  void DropFrame();

  QWidget* area_;
  DriverProbe probe_;
  QList<NetworkCamera> networkCameras_;
  QList<CaptureDriver> drivers_;
  int driverIndex_ = -1;
  QString chosenName_;
  QString singleImageFile_;
  Link link_ = Link::Off;
  std::unique_ptr<FrameExchange> frames_;
  PreviewSurface* surface_ = nullptr;
  QList<QRectF> markedAreas_;
  std::unique_ptr<CapturePipeline> pipeline_;
  QLabel* noticeLabel_;
  QString notice_;
  QTimer watch_;
  QTimer retry_;
  std::chrono::milliseconds retryDelay_ = FirstRetryDelay;
  FrameExchange::Clock::time_point connectStarted_;
  // The grabbed frame: a reference to the camera's sample itself, in the camera's format,
  // converted only when it is written out.
  GstSample* frame_ = nullptr;
  FrameExchange::Clock::time_point frameArrived_;
  FrameConverter grabConverter_;
  // The written picture, kept from one grab to the next so that its memory is not mapped afresh.
  QImage grabbed_;
};
