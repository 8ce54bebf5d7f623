/*
 * Runs one chosen camera through GStreamer and keeps it running: the drivers come from the probe
 * plus the network cameras, and the choice is held by its description so that it survives the list
 * changing. Connect builds a fresh FrameExchange, a hidden PreviewSurface and a CapturePipeline
 * over them, and link_ moves from Connecting to Running when the first frame comes. The 250 ms
 * watch moves Connecting to Running when a fresh frame comes, and either state to Lost on a
 * failure or a timeout. Lose takes everything down, shows the reason over the area and arms the
 * retry timer, whose Reconnect starts the cycle again. A grab keeps a reference to the camera's
 * own sample and converts it to BGR888 only when SaveFrameToFile writes it as a 24-bit bitmap.
 */
#include "GstCapture.h"

#include <QWidget>
#include <algorithm>

#include "CaptureBitmap.h"
#include "CaptureLog.h"
#include "CapturePipeline.h"
#include "PreviewFit.h"
#include "PreviewSurface.h"
#include "VideoSourceMonitor.h"
#include "VideoSources.h"

namespace {

const char* const NotConnected = QT_TRANSLATE_NOOP("GstCapture", "not connected");
// Lose recognises a refused password only by a reason equal to this string's translation.
const char* const AuthenticationRefused = QT_TRANSLATE_NOOP("GstCapture", "authentication refused");

}  // namespace

GstCapture::GstCapture(QWidget* area, DriverProbe probe)
    : area_(area),
      probe_(probe ? probe : DriverProbe(ProbeVideoSources)),
      noticeLabel_(new QLabel(area)) {
  gst_init(nullptr, nullptr);
  noticeLabel_->setObjectName(QStringLiteral("PictureNotice"));
  noticeLabel_->setAlignment(Qt::AlignCenter);
  noticeLabel_->setWordWrap(true);
  noticeLabel_->setMargin(16);
  noticeLabel_->setStyleSheet(QStringLiteral("background: #202020; color: white;"));
  noticeLabel_->hide();
  watch_.setInterval(WatchPeriod);
  connect(&watch_, &QTimer::timeout, this, &GstCapture::WatchTick);
  retry_.setSingleShot(true);
  connect(&retry_, &QTimer::timeout, this, &GstCapture::Reconnect);
  if (!probe)
    connect(&VideoSourceMonitor::Instance(), &VideoSourceMonitor::DevicesChanged, this,
            &GstCapture::DeviceListChanged);
}

GstCapture::~GstCapture() {
  // Going away is no news: whoever listens may be gone already.
  blockSignals(true);
  // Disconnect clears the notice, which would otherwise emit NoticeChanged from a dying object.
  Disconnect();
  delete noticeLabel_;
}

void GstCapture::SetNetworkCameras(const QList<NetworkCamera>& cameras) {
  networkCameras_ = cameras;
  DeviceListChanged();
}

QStringList GstCapture::ListCaptureDrivers() {
  drivers_ = probe_();
  for (const NetworkCamera& camera : networkCameras_)
    drivers_.append(camera.Driver());
  QStringList descriptions;
  for (const CaptureDriver& driver : drivers_)
    descriptions << driver.description;
  if (!chosenName_.isEmpty())
    driverIndex_ = static_cast<int>(descriptions.indexOf(chosenName_));
  return descriptions;
}

void GstCapture::SetDriverIndex(int index) {
  if (index == driverIndex_)
    return;
  Disconnect();
  // An index outside the list chooses nothing and clears the name as well.
  driverIndex_ = index >= 0 && index < drivers_.size() ? index : -1;
  chosenName_ = driverIndex_ >= 0 ? drivers_[driverIndex_].description : QString();
}

void GstCapture::SetDriverName(const QString& name) {
  if (name == chosenName_)
    return;
  Disconnect();
  chosenName_ = name;
  driverIndex_ = -1;
  // With duplicate descriptions the last one wins; an empty name matches nothing.
  for (int index = 0; index < drivers_.size() && !name.isEmpty(); ++index) {
    if (drivers_[index].description == name)
      driverIndex_ = index;
  }
}

void GstCapture::ChooseAndStart(int index) {
  SetDriverIndex(index);
  // SetDriverIndex disconnects only when the index changes, so picking the same camera while Off
  // or Lost gets here, and Disconnect drops any pending retry before Reconnect.
  if (driverIndex_ < 0 || link_ == Link::Running || link_ == Link::Connecting)
    return;
  Disconnect();
  Reconnect();
}

void GstCapture::StartVideoPreview() {
  if (link_ != Link::Off)
    return;
  if (chosenName_.isEmpty())
    throw ENoDriverException();
  // Lose also arms the retry timer, so an unlisted camera is tried again later.
  if (driverIndex_ < 0) {
    Lose(tr(NotConnected));
    return;
  }
  if (!Connect()) {
    // Tears down the exchange and surface that Connect made before it failed.
    Disconnect();
    throw ENoCapWindowException();
  }
  if (drivers_[driverIndex_].network) {
    // The window does not wait on the network: the watch takes the first frame, or shows a camera
    // that is down or refuses the password as lost, with its reason, and tries it again.
    watch_.start();
    return;
  }
  // A local camera blocks the window up to ConnectTimeLimit for its first sample.
  GstSample* first = frames_->TakeLatest(ConnectTimeLimit);
  if (!first) {
    Disconnect();
    throw ENotConnectException();
  }
  Run(first);
}

// Builds the surface and the pipeline of the selected driver and starts it; the first frame
// comes later.
bool GstCapture::Connect() {
  // A new exchange for each connection, so no frame or failure of the previous stream carries
  // over.
  frames_ = std::make_unique<FrameExchange>(PreviewPeriod);
  surface_ = new PreviewSurface(*frames_, area_);
  surface_->SetMarkedAreas(markedAreas_);
  surface_->setGeometry(QRect(QPoint(0, 0), area_->size()));
  // Hidden until Run knows the frame size; until SetPreviewSize the exchange draws no preview at
  // all.
  surface_->hide();
  GstElement* source = drivers_[driverIndex_].createSource();
  pipeline_ = source ? CapturePipeline::Build(source, *frames_, *surface_,
                                              drivers_[driverIndex_].recording)
                     : nullptr;
  if (!pipeline_)
    return false;
  pipeline_->Start();
  // WatchTick measures the connect timeout from here.
  connectStarted_ = FrameExchange::Clock::now();
  link_ = Link::Connecting;
  return true;
}

void GstCapture::Run(GstSample* first) {
  const QSize fitted = FitPreview(FrameSize(first), area_->size());
  gst_sample_unref(first);
  frames_->SetPreviewSize(fitted);
  surface_->setGeometry(QRect(QPoint(0, 0), fitted));
  surface_->show();
  area_->update();
  link_ = Link::Running;
  // A connection that ran resets the backoff.
  retryDelay_ = FirstRetryDelay;
  watch_.start();
  SetNotice({});
}

void GstCapture::WatchTick() {
  if (link_ == Link::Running) {
    const QString trouble = frames_->Trouble(MaxFrameAge);
    if (!trouble.isEmpty())
      Lose(trouble);
    return;
  }
  // Only reached while Connecting, since TakeDown stops the watch.
  const FrameExchange::Frame first = frames_->TakeFresh(MaxFrameAge);
  if (first.sample) {
    qCInfo(CaptureLog) << "Camera" << chosenName_ << "is back";
    Run(first.sample);
  } else if (const QString failure = frames_->Failure(); !failure.isEmpty()) {
    Lose(failure);
  } else if (FrameExchange::Clock::now() - connectStarted_ > ConnectTimeLimit) {
    // After 5 s without any frame, Trouble gives the failure or that the camera sends no frames.
    Lose(frames_->Trouble(MaxFrameAge));
  }
}

void GstCapture::Lose(const QString& reason) {
  // Taken before TakeDown destroys the pipeline that holds it.
  const std::shared_ptr<const UntrustedCertificate> refused =
      pipeline_ ? pipeline_->RefusedCertificate() : nullptr;
  if (link_ == Link::Running)
    qCWarning(CaptureLog) << "Camera" << chosenName_ << "lost:" << reason;
  else if (!refused)
    qCInfo(CaptureLog) << "Camera" << chosenName_ << "not back yet:" << reason
                       << "; next try in" << retryDelay_.count() << "ms";
  TakeDown();
  link_ = Link::Lost;
  SetNotice(tr("No picture from %1: %2").arg(chosenName_, reason));
  if (refused) {
    // No retry is armed: only setting or picking the camera again restarts it.
    emit CertificateRefused(chosenName_, *refused);
    return;
  }
  // A network camera is tried every second: each try ends within the connect time limit. A
  // refused password does not mend itself, and a camera may lock an account tried too often.
  const bool steady = driverIndex_ >= 0 && drivers_[driverIndex_].network &&
                      reason != tr(AuthenticationRefused);
  if (steady)
    retryDelay_ = FirstRetryDelay;
  // The timer gets the current delay and the next one doubles: a local camera is tried after 1, 2,
  // 4, 8, 16, then 30 s each, as 32 s is capped.
  retry_.start(retryDelay_);
  if (!steady)
    retryDelay_ = std::min(retryDelay_ * 2, LastRetryDelay);
}

void GstCapture::RetryNow() {
  if (link_ != Link::Lost)
    return;
  retryDelay_ = FirstRetryDelay;
  // Zero delay fires on the next turn of the event loop, outside the caller.
  retry_.start(0);
}

void GstCapture::DeviceListChanged() {
  const QStringList descriptions = ListCaptureDrivers();
  emit DriversChanged(descriptions);
  // RetryNow does nothing unless the camera is Lost.
  if (driverIndex_ >= 0)
    RetryNow();
}

void GstCapture::Reconnect() {
  // Relisting lets a camera that moved or came back be found by its name.
  ListCaptureDrivers();
  if (driverIndex_ < 0) {
    Lose(tr(NotConnected));
  } else if (!Connect()) {
    Lose(tr("the camera cannot be opened"));
  } else {
    watch_.start();
  }
}

// Stops the pipeline and forgets its frames; the chosen camera stays chosen.
void GstCapture::TakeDown() {
  watch_.stop();
  // The pipeline and the surface both hold references to *frames_, so they go before it.
  pipeline_.reset();
  delete surface_;
  surface_ = nullptr;
  frames_.reset();
  DropFrame();
}

void GstCapture::Disconnect() {
  TakeDown();
  retry_.stop();
  retryDelay_ = FirstRetryDelay;
  link_ = Link::Off;
  SetNotice({});
}

void GstCapture::SetNotice(const QString& notice) {
  if (notice == notice_)
    return;
  notice_ = notice;
  noticeLabel_->setText(notice);
  // The label covers the whole area and is raised above the surface.
  noticeLabel_->setGeometry(area_->rect());
  noticeLabel_->setVisible(!notice.isEmpty());
  noticeLabel_->raise();
  emit NoticeChanged(notice);
}

void GstCapture::DropFrame() {
  if (frame_)
    gst_sample_unref(frame_);
  frame_ = nullptr;
}

bool GstCapture::GrabLiveFrame() {
  DropFrame();
  if (!Connected())
    return false;
  const FrameExchange::Frame fresh = frames_->TakeFresh(MaxFrameAge);
  frame_ = fresh.sample;
  frameArrived_ = fresh.arrived;
  return frame_ != nullptr;
}

bool GstCapture::SaveFrameToFile() {
  // The age is checked again here, since the grab may be older than the frame was when taken.
  if (!Connected() || !frame_ || singleImageFile_.size() > MaxImageFilePath ||
      FrameExchange::Clock::now() - frameArrived_ > MaxFrameAge)
    return false;
  // Converted now, at full size: the frames that are only previewed never are.
  const QSize size = FrameSize(frame_);
  if (size.isEmpty())
    return false;
  // Reused while the frame size stays, so the converter sees the same output and keeps its setup.
  if (grabbed_.size() != size)
    grabbed_ = QImage(size, QImage::Format_BGR888);
  return grabConverter_.Convert(frame_, grabbed_) &&
         WriteBmp24(grabbed_.constBits(), size.width(), size.height(), grabbed_.bytesPerLine(),
                    singleImageFile_);
}

void GstCapture::MarkAreas(const QList<QRectF>& areas) {
  markedAreas_ = areas;
  if (surface_)
    surface_->SetMarkedAreas(areas);
}
