#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QImage>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <random>

#include "PeopleDetector.h"

// Every allocation through new is counted while it lives, so the detector's state can be weighed.
namespace {
std::atomic<long long> liveBytes{0};
}

void* operator new(std::size_t size) {
  void* memory = std::malloc(size == 0 ? 1 : size);
  if (!memory)
    throw std::bad_alloc();
  liveBytes += static_cast<long long>(malloc_usable_size(memory));
  return memory;
}

void operator delete(void* memory) noexcept {
  if (!memory)
    return;
  liveBytes -= static_cast<long long>(malloc_usable_size(memory));
  std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept {
  operator delete(memory);
}

namespace {

constexpr int Width = 768;
constexpr int Height = 576;

// A textured, noisy place with a dark person of 0.5 % of the picture at x.
QImage Scene(unsigned seed, int personX) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> noise(-5, 5);
  const QRect person(personX, 250, 40, 55);
  QImage frame(Width, Height, QImage::Format_BGR888);
  for (int y = 0; y < Height; ++y) {
    uchar* row = frame.scanLine(y);
    for (int x = 0; x < Width; ++x) {
      const double level = person.contains(x, y) ? 40 : 120 + 70 * std::sin(x / 11.0) * std::cos(y / 23.0);
      for (int c = 0; c < 3; ++c)
        row[3 * x + c] = static_cast<uchar>(std::clamp(static_cast<int>(level) + 20 * c + noise(random), 0, 255));
    }
  }
  return frame;
}

// One surveillance tick at 768 x 576: a person walked on since the previous tick, so every step
// runs (light curves, noise, the changed cells, opening, the frame around them). The memory the
// detector keeps between ticks is reported as state_bytes.
void BM_PeopleDetectorTick(benchmark::State& state) {
  const QImage frames[2] = {Scene(1, 200), Scene(2, 300)};
  const long long before = liveBytes;
  PeopleDetector detector(0.3, {QRectF(0.9, 0.9, 0.1, 0.1)});
  detector.Learn(frames[0]);
  int next = 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(detector.Decide(frames[next]));
    next ^= 1;
  }
  state.counters["state_bytes"] = static_cast<double>(liveBytes - before);
}

}  // namespace

BENCHMARK(BM_PeopleDetectorTick)->Unit(benchmark::kMillisecond)->UseRealTime();
