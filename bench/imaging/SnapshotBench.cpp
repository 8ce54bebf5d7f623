#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDateTime>
#include <QImage>
#include <QLocale>
#include <QTemporaryDir>
#include <QWidget>

#include "BmpReader.h"
#include "GaussianBlur.h"
#include "GstCapture.h"
#include "JpegWriter.h"
#include "SnapshotRenderer.h"

namespace {

// A running capture of GStreamer's test pattern at the benchmark's size, its capture file in
// memory, where a desktop session keeps the program's temporary files.
class PatternCapture {
public:
  PatternCapture(int width, int height)
      : launch_("videotestsrc is-live=true pattern=smpte ! capsfilter caps=video/x-raw,framerate=15/1,width=" +
                QByteArray::number(width) + ",height=" + QByteArray::number(height)),
        capture_(&area_, [this] {
          return QList<CaptureDriver>{CaptureDriver{QStringLiteral("bench"), [this] {
            return gst_parse_bin_from_description(launch_.constData(), TRUE, nullptr);
          }}};
        }),
        dir_(QStringLiteral("/dev/shm/lorvex-bench-XXXXXX")) {
    area_.setFixedSize(352, 288);
    capture_.ListCaptureDrivers();
    capture_.SetSingleImageFile(dir_.path() + QStringLiteral("/Capture.bmp"));
    capture_.SetDriverIndex(0);
    capture_.StartVideoPreview();
  }

  GstCapture& Capture() { return capture_; }
  QString Target() const { return dir_.path() + QStringLiteral("/snapshot.jpg"); }

private:
  QByteArray launch_;
  QWidget area_;
  GstCapture capture_;
  QTemporaryDir dir_;
};

// The whole render of one snapshot with the default settings (blur radius 1, quality 50, date
// and time caption): grab, write and read the capture file, blur, caption, JPEG file.
void BM_SaveAsJPEG(benchmark::State& state) {
  PatternCapture pattern(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  SnapshotRenderer renderer(pattern.Capture());
  const SnapshotSettings settings;
  QString caption;
  for (auto _ : state)
    renderer.SaveAsJPEG(pattern.Target(), settings, caption);
  state.counters["jpeg_width"] = QImage(pattern.Target()).width();
}

// For scale: libjpeg-turbo's compression alone of the picture that the render above compresses,
// at the same quality.
void BM_JpegEncodeAlone(benchmark::State& state) {
  PatternCapture pattern(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const SnapshotSettings settings;
  pattern.Capture().GrabLiveFrame();
  pattern.Capture().SaveFrameToFile();
  QImage picture = ReadBmp24(pattern.Capture().SingleImageFile());
  GaussianBlurInOrder(picture, settings.blurRadius, [](int) {}, [](int) {});
  StampCaption(picture, CaptionFor(settings, QDateTime::currentDateTime(), QLocale()), settings);
  for (auto _ : state)
    benchmark::DoNotOptimize(CompressJpeg(picture, 100 - settings.compression).size());
}

}  // namespace

BENCHMARK(BM_SaveAsJPEG)->Args({640, 480})->Args({1920, 1080})->ArgNames({"w", "h"})
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_JpegEncodeAlone)->Args({640, 480})->Args({1920, 1080})->ArgNames({"w", "h"})
    ->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
