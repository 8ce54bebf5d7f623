#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>
#include <cstring>

#include "GstCapture.h"
#include "JpegWriter.h"
#include "SnapshotRenderer.h"

namespace {

// The whole render of one snapshot with the default settings (blur radius 1, quality 50, date
// and time caption): grab, write and read the capture file, blur, caption, JPEG file.
void BM_SaveAsJPEG(benchmark::State& state) {
  const QByteArray launch = "videotestsrc is-live=true pattern=smpte ! capsfilter caps=video/x-raw,framerate=15/1,width=" +
                            QByteArray::number(state.range(0)) +
                            ",height=" + QByteArray::number(state.range(1));
  QWidget area;
  area.setFixedSize(352, 288);
  GstCapture capture(&area, [launch] {
    return QList<CaptureDriver>{CaptureDriver{QStringLiteral("bench"), [launch] {
      return gst_parse_bin_from_description(launch.constData(), TRUE, nullptr);
    }}};
  });
  // Where a desktop session keeps the program's temporary files: memory, not disk.
  QTemporaryDir dir(QStringLiteral("/dev/shm/lorvex-bench-XXXXXX"));
  capture.ListCaptureDrivers();
  capture.SetSingleImageFile(dir.path() + QStringLiteral("/Capture.bmp"));
  capture.SetDriverIndex(0);
  capture.StartVideoPreview();
  SnapshotRenderer renderer(capture);
  const SnapshotSettings settings;
  QString caption;
  const QString target = dir.path() + QStringLiteral("/snapshot.jpg");
  for (auto _ : state)
    renderer.SaveAsJPEG(target, settings, caption);
  state.counters["jpeg_width"] = QImage(target).width();
}

// For scale: libjpeg-turbo's compression of the same frame alone, at the same quality.
void BM_JpegEncodeAlone(benchmark::State& state) {
  QImage frame(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
               QImage::Format_BGR888);
  frame.fill(Qt::darkCyan);
  for (int y = 0; y < frame.height(); y += 2)
    std::memset(frame.scanLine(y), y & 0xFF, static_cast<std::size_t>(frame.width()));
  for (auto _ : state)
    benchmark::DoNotOptimize(CompressJpeg(frame, 50).size());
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
