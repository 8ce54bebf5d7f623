#include <benchmark/benchmark.h>

#include <QImage>

#include "GaussianBlur.h"
#include "RandomFrame.h"
#include "ReferenceBlur.h"

#ifdef LORVEX_BENCH_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

// Blurred again and again in place: the cost does not depend on the picture.
void BlurRepeatedly(benchmark::State& state, void (*blur)(QImage&, double)) {
  QImage frame = RandomFrame(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 42);
  for (auto _ : state) {
    blur(frame, static_cast<double>(state.range(2)));
    benchmark::DoNotOptimize(frame.constBits());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
}

// The program's blur, as the snapshot runs it on one core, without waiting for rows.
void BlurInOrder(QImage& frame, double radius) {
  GaussianBlurInOrder(frame, radius, [](int) {}, [](int) {});
}

template <void (*Blur)(QImage&, double)>
void BM_Blur(benchmark::State& state) {
  BlurRepeatedly(state, Blur);
}

#ifdef LORVEX_BENCH_OPENCV
// For scale: OpenCV's Gaussian blur over the same number of taps, edges repeated, on one or two
// threads. It is not exact: most of its bytes differ from ours by one or two.
void BM_OpenCvBlur(benchmark::State& state, int threads) {
  cv::setNumThreads(threads);
  QImage frame = RandomFrame(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 42);
  cv::Mat pixels(frame.height(), frame.width(), CV_8UC3, frame.bits(),
                 static_cast<std::size_t>(frame.bytesPerLine()));
  const double radius = static_cast<double>(state.range(2));
  BlurKernel kernel;
  MakeBlurKernel(kernel, radius, 255, 1);
  const int taps = 2 * kernel.halfWidth + 1;
  for (auto _ : state) {
    cv::GaussianBlur(pixels, pixels, cv::Size(taps, taps), radius, radius, cv::BORDER_REPLICATE);
    benchmark::DoNotOptimize(frame.constBits());
  }
}
#endif

void Sizes(benchmark::internal::Benchmark* benchmark) {
  for (const auto& [width, height] : {std::pair{640, 480}, {1280, 720}, {1920, 1080}})
    for (int radius : {1, 3, 5})
      benchmark->Args({width, height, radius});
  benchmark->ArgNames({"w", "h", "r"})->Unit(benchmark::kMillisecond)->UseRealTime();
}

}  // namespace

BENCHMARK(BM_Blur<BlurInOrder>)->Apply(Sizes);
#ifdef LORVEX_BENCH_OPENCV
BENCHMARK_CAPTURE(BM_OpenCvBlur, TwoThreads, 2)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_OpenCvBlur, OneThread, 1)->Apply(Sizes);
#endif
BENCHMARK(BM_Blur<GaussianBlurReference>)->Apply(Sizes)->Iterations(3);
