#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <chrono>
#include <gst/video/video.h>
#include <thread>

#include "FrameExchange.h"

namespace {

// A BGR sample of the given size whose buffer holds `bytes` bytes of one colour (blue, green,
// red): a short buffer is what a broken driver or a stream cut mid-frame hands on, which no real
// source does on demand.
GstSample* Sample(int width, int height, std::size_t bytes, const std::uint8_t (&bgr)[3]) {
  GstBuffer* buffer = gst_buffer_new_allocate(nullptr, bytes, nullptr);
  GstMapInfo map;
  gst_buffer_map(buffer, &map, GST_MAP_WRITE);
  for (std::size_t i = 0; i < bytes; ++i)
    map.data[i] = bgr[i % 3];
  gst_buffer_unmap(buffer, &map);
  GstCaps* caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGR", "width",
                                      G_TYPE_INT, width, "height", G_TYPE_INT, height, nullptr);
  GstSample* sample = gst_sample_new(buffer, caps, nullptr, nullptr);
  gst_caps_unref(caps);
  gst_buffer_unref(buffer);
  return sample;
}

QRgb PreviewPixel(FrameExchange& exchange) {
  QImage shown(40, 30, QImage::Format_RGB32);
  shown.fill(Qt::white);
  QPainter painter(&shown);
  exchange.PaintPreview(painter, shown.rect());
  painter.end();
  return shown.pixel(20, 15);
}

}  // namespace

// The preview draws a whole frame and leaves one whose buffer is shorter than its caps promise
// undrawn, never reading past the buffer's end (the sanitizer build would catch that read).
TEST(FrameExchange, ThePreviewDrawsOnlyFramesThatHoldEveryRow) {
  gst_init(nullptr, nullptr);
  const std::uint8_t red[3] = {0, 0, 255};
  const std::uint8_t green[3] = {0, 255, 0};
  // 160 x 120 BGR: a row of 480 bytes, already a multiple of 4.
  const struct {
    std::size_t bytes;
    bool drawn;
  } cases[] = {{480 * 120, true}, {480 * 119 + 479, false}, {480 * 60, false}, {3, false}};
  for (const auto& c : cases) {
    FrameExchange exchange(std::chrono::milliseconds(0));
    exchange.SetPreviewSize({40, 30});
    GstSample* first = Sample(160, 120, 480 * 120, red);
    exchange.Publish(first);
    gst_sample_unref(first);
    ASSERT_EQ(PreviewPixel(exchange), qRgb(255, 0, 0));
    GstSample* next = Sample(160, 120, c.bytes, green);
    exchange.Publish(next);
    gst_sample_unref(next);
    EXPECT_EQ(PreviewPixel(exchange), c.drawn ? qRgb(0, 255, 0) : qRgb(255, 0, 0)) << c.bytes;
  }
}

// A camera at the preview rate has every frame drawn however its frames come (each of them here
// comes a full period or more after the one before); a faster camera only as many as the rate
// asks for, spread over the time.
TEST(FrameExchange, ThePreviewIsDrawnAtMostAtThePreviewRate) {
  gst_init(nullptr, nullptr);
  using namespace std::chrono_literals;
  using Clock = FrameExchange::Clock;
  constexpr auto Period = 60ms;
  const std::uint8_t grey[3] = {128, 128, 128};
  const struct {
    std::chrono::milliseconds cameraPeriod;
    int frames;
  } cameras[] = {{Period, 10}, {5ms, 120}};
  for (const auto& camera : cameras) {
    FrameExchange exchange(Period);
    exchange.SetPreviewSize({40, 30});
    int drawn = 0;
    Clock::duration longestGap{};
    Clock::time_point last = Clock::now();
    const Clock::time_point start = last;
    for (int frame = 0; frame < camera.frames; ++frame) {
      if (frame > 0)
        std::this_thread::sleep_for(camera.cameraPeriod);
      longestGap = std::max(longestGap, Clock::now() - last);
      last = Clock::now();
      GstSample* sample = Sample(16, 12, 48 * 12, grey);
      drawn += exchange.Publish(sample) ? 1 : 0;
      gst_sample_unref(sample);
    }
    const Clock::duration elapsed = Clock::now() - start;
    if (camera.cameraPeriod >= Period) {
      EXPECT_EQ(drawn, camera.frames);
    } else {
      // Drawings at least two thirds of a period apart, and at most a period and a frame.
      EXPECT_LE(drawn, elapsed / (Period * 2 / 3) + 1);
      EXPECT_GE(drawn, elapsed / (Period + longestGap));
    }
  }
}
