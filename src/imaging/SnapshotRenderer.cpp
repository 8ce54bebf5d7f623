#include "SnapshotRenderer.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "BmpReader.h"
#include "CaptureDevice.h"
#include "DateTimeText.h"
#include "GaussianBlur.h"
#include "HelperThread.h"
#include "JpegWriter.h"
#include "ScreenFontHeight.h"

namespace {

int Channel(ColorValue color, int shift) {
  return static_cast<int>(color >> shift & 0xFF);
}

// The caption font's height in pixels at the screen's resolution, so the text is as high in the
// picture as the font's size reads on the screen; at least one pixel.
double PixelHeight(const TextFont& font) {
  return std::max(1.0, ScreenPixelHeight(font.font));
}

void ShadeBand(QImage& frame, int top, int height, ColorValue band) {
  // The band's part of every byte of sixteen blue, green, red pixels: the same for every row,
  // and a whole number of vectors, so that a row's bytes are blended many at a time.
  constexpr int Span = 48;
  const int channels[3] = {Channel(band, 16), Channel(band, 8), Channel(band, 0)};
  std::uint16_t shares[Span];
  for (int i = 0; i < Span; ++i)
    shares[i] = static_cast<std::uint16_t>(BandWeight * channels[i % 3]);
  const int rowBytes = 3 * frame.width();
  for (int y = top; y < top + height; ++y) {
    uchar* row = frame.scanLine(y);
    int i = 0;
    for (; i + Span <= rowBytes; i += Span)
      for (int j = 0; j < Span; ++j)
        row[i + j] = static_cast<uchar>((shares[j] + (255 - BandWeight) * row[i + j]) >> 8);
    for (; i < rowBytes; ++i)
      row[i] = static_cast<uchar>((shares[i % Span] + (255 - BandWeight) * row[i]) >> 8);
  }
}

}  // namespace

QString CaptionFor(const SnapshotSettings& settings, const QDateTime& now, const QLocale& locale) {
  QString caption;
  if (settings.dateTime)
    caption = DateTimeText(now, locale);
  if (settings.freeTextOn)
    caption = caption.isEmpty() ? settings.freeText : caption + u' ' + settings.freeText;
  if (!caption.isEmpty())
    caption = u' ' + caption + u' ';
  return caption;
}

int CaptionTop(int pictureHeight, int textHeight, int vertical) {
  return vertical == 0 ? 0 : pictureHeight - textHeight;
}

int CaptionLeft(int pictureWidth, int textWidth, int horizontal) {
  if (horizontal == 1)
    return (pictureWidth - textWidth) / 2;
  if (horizontal == 2)
    return pictureWidth - textWidth;
  return 0;
}

CaptionPlacement PlaceCaption(const QImage& frame, const QString& caption,
                              const SnapshotSettings& settings) {
  const double pixelHeight = PixelHeight(settings.font);
  // A font higher than the picture cannot fit its band, whatever its text.
  if (!caption.isEmpty() && pixelHeight > frame.height())
    throw std::runtime_error("Scan line index out of range");
  CaptionPlacement placement;
  placement.font = settings.font.font;
  placement.font.setPixelSize(
      static_cast<int>(std::min(pixelHeight, std::max(1.0, 1.0 * frame.height()))));
  const QFontMetrics metrics(placement.font);
  const int textWidth = caption.isEmpty() ? 0 : metrics.horizontalAdvance(caption);
  placement.height = caption.isEmpty() ? 0 : metrics.height();
  placement.top = CaptionTop(frame.height(), placement.height, settings.vertical);
  placement.x = CaptionLeft(frame.width(), textWidth, settings.horizontal);
  if (placement.top < 0 || placement.top + placement.height > frame.height())
    throw std::runtime_error("Scan line index out of range");
  placement.baseline = placement.top + metrics.ascent();
  if (placement.height == 0)
    return placement;
  // The ink may reach a little past the band: a margin for the smoothed edges of the glyphs.
  const QRect ink = metrics.boundingRect(caption).translated(placement.x, placement.baseline);
  placement.touchedTop = std::clamp(std::min(placement.top, ink.top() - 2), 0, frame.height());
  placement.touchedEnd =
      std::clamp(std::max(placement.top + placement.height, ink.bottom() + 3), 0, frame.height());
  return placement;
}

void DrawCaption(QImage& frame, const QString& caption, const CaptionPlacement& placement,
                 const SnapshotSettings& settings) {
  if (placement.height == 0)
    return;
  ShadeBand(frame, placement.top, placement.height, settings.band);
  QPainter painter(&frame);
  painter.setFont(placement.font);
  painter.setPen(ToQColor(settings.font.color));
  painter.drawText(placement.x, placement.baseline, caption);
}

void StampCaption(QImage& frame, const QString& caption, const SnapshotSettings& settings) {
  DrawCaption(frame, caption, PlaceCaption(frame, caption, settings), settings);
}

std::vector<unsigned char> RenderJpeg(QImage& frame, const QString& caption,
                                      const SnapshotSettings& settings, const RowsWanted& load) {
  const int quality = 100 - settings.compression;
  if (settings.blurRadius <= 0) {
    load(frame.height());
    StampCaption(frame, caption, settings);
    return CompressJpeg(frame, quality);
  }
  const CaptionPlacement placement = PlaceCaption(frame, caption, settings);
  // The rows final so far. The compression waits for them asleep: on two cores the camera's
  // thread needs the other one while the blur runs. The blur always comes to the last row, or
  // marks every row final when it fails, so no wait outlasts it.
  std::atomic<int> finished{0};
  const auto waitFor = [&finished](int rows) {
    int now = 0;
    while ((now = finished.load(std::memory_order_acquire)) < rows)
      finished.wait(now, std::memory_order_acquire);
  };
  const auto finish = [&finished](int rows) {
    finished.store(rows, std::memory_order_release);
    finished.notify_one();
  };
  std::vector<unsigned char> compressed;
  HelperThread::Instance().RunBoth(
      [&] {
        try {
          GaussianBlurInOrder(frame, settings.blurRadius, load, finish);
        } catch (...) {
          // No more rows will come: let the compression run out, then the error is raised.
          finish(frame.height());
          throw;
        }
      },
      [&] {
        compressed = CompressJpeg(frame, quality, [&](int row) {
          if (row == placement.touchedTop) {
            waitFor(placement.touchedEnd);
            DrawCaption(frame, caption, placement, settings);
          }
          waitFor(row + 1);
        });
      });
  return compressed;
}

bool SnapshotRenderer::SaveAsJPEG(const QString& target, const SnapshotSettings& settings,
                                  QString& captionText) {
  capture_.GrabLiveFrame();
  if (!capture_.SaveFrameToFile())
    return false;
  BmpReader reader(capture_.SingleImageFile());
  if (reader.Picture().isNull())
    throw std::runtime_error("Bitmap image is not valid");
  captionText = CaptionFor(settings, QDateTime::currentDateTime(), QLocale());
  // The rows are read as the blur comes to them, on its thread, while the first ones are
  // compressed here.
  const std::vector<unsigned char> jpeg = RenderJpeg(
      reader.Picture(), captionText, settings, [&reader](int rows) { reader.ReadRows(rows); });
  if (reader.Failed())
    throw std::runtime_error("Bitmap image is not valid");
  WriteJpegFile(jpeg, target, FileWriter::Mode::Replace);  // the upload file or the grab's own
  return true;
}
