#include <benchmark/benchmark.h>

#include <QImage>

#include "Motion.h"
#include "RandomFrame.h"
#include "ReducedFrames.h"

namespace {

// One surveillance tick's work: reduce the new frame and compare it with the previous one.
void BM_ReduceAndCompare(benchmark::State& state) {
  const QImage frame = RandomFrame(1920, 1080, 1);
  const ReducedFrame previous = ReduceForMotion(RandomFrame(1920, 1080, 2));
  ReducedFrame reduced;
  for (auto _ : state) {
    ReduceForMotion(frame, reduced);
    benchmark::DoNotOptimize(FrameDifferencePercent(reduced, previous));
  }
}

// For scale: copying the frame once.
void BM_CopyFrame(benchmark::State& state) {
  const QImage frame = RandomFrame(1920, 1080, 1);
  for (auto _ : state) {
    QImage copy = frame.copy();
    benchmark::DoNotOptimize(copy.constBits());
  }
}

}  // namespace

BENCHMARK(BM_ReduceAndCompare)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CopyFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
