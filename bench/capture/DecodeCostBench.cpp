// What previewing a 1080p H.264 RTSP camera at 15 frames a second costs: the processor time of
// Lorvex's capture beside that of GStreamer's own `gst-launch-1.0 rtspsrc ! decodebin ! fakesink`
// on the same stream at the same time, over the same stretch (30 s; LORVEX_DECODE_SECONDS changes
// it), so that both meet the same load of the machine. The camera is GStreamer's RTSP server of
// the tests, started here; it sends the one stream to both.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTimer>
#include <QWidget>
#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

#include "GstCapture.h"
#include "NetworkCamera.h"
#include "ServerProcess.h"

namespace {

int Seconds() {
  const int chosen = qEnvironmentVariableIntValue("LORVEX_DECODE_SECONDS");
  return chosen > 0 ? chosen : 30;
}

ServerProcess& Camera() {
  static ServerProcess server(
      QStringLiteral("/usr/bin/python3"),
      {TestServersDir() + QStringLiteral("/rtsp_server.py"), QStringLiteral("h264"),
       QStringLiteral("--size"), QStringLiteral("1920x1080"), QStringLiteral("--rate"),
       QStringLiteral("15")});
  return server;
}

QString Url() {
  return QStringLiteral("rtsp://127.0.0.1:%1/cam").arg(Camera().Port());
}

void Wait(int milliseconds) {
  QEventLoop loop;
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  loop.exec();
}

double ProcessCpuSeconds(qint64 pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly))
    return -1;
  const QByteArray line = stat.readAll();
  // Fields after the command name's closing parenthesis; utime and stime are the 14th and 15th.
  const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
  return (fields.value(11).toDouble() + fields.value(12).toDouble()) / sysconf(_SC_CLK_TCK);
}

double SelfCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void SideBySide(benchmark::State& state) {
  for (auto _ : state) {
    QProcess launch;
    launch.start(QStringLiteral("gst-launch-1.0"),
                 QStringLiteral("-q rtspsrc location=%1 latency=100 ! decodebin ! fakesink")
                     .arg(Url())
                     .split(u' '));
    launch.waitForStarted();
    QWidget area;
    area.resize(352, 288);
    area.show();
    GstCapture capture(&area, [] { return QList<CaptureDriver>{}; });
    const NetworkCamera camera = NetworkCamera::FromTyped(QStringLiteral("Bench"), Url(), {}, {});
    capture.SetNetworkCameras({camera});
    capture.SetDriverName(camera.name);
    capture.StartVideoPreview();
    Wait(2000);  // both connected and decoding
    const double gstStart = ProcessCpuSeconds(launch.processId());
    const double lorvexStart = SelfCpuSeconds();
    Wait(Seconds() * 1000);
    const double gst = ProcessCpuSeconds(launch.processId()) - gstStart;
    const double lorvex = SelfCpuSeconds() - lorvexStart;
    ::kill(static_cast<pid_t>(launch.processId()), SIGINT);
    launch.waitForFinished(5000);
    if (!capture.Connected())
      state.SkipWithError("the camera was lost");
    state.counters["gst_launch_cpu_s"] = gst;
    state.counters["lorvex_cpu_s"] = lorvex;
    state.counters["times"] = lorvex / gst;
  }
}

BENCHMARK(SideBySide)->Iterations(1)->Repetitions(3)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
