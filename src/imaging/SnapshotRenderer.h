#pragma once

#include <QFont>
#include <QString>
#include <vector>

#include "ColorValue.h"
#include "BlurParts.h"

class CaptureDevice;
class QDateTime;
class QImage;
class QLocale;

// What one snapshot is made of, as the controls say at the moment of the call.
struct SnapshotSettings {
  int blurRadius = 1;    // 0: no blur
  int compression = 50;  // JPEG quality is 100 minus this
  bool dateTime = true;
  bool freeTextOn = false;
  QString freeText;
  int vertical = 0;    // 0 top, otherwise bottom
  int horizontal = 1;  // 0 left, 1 centre, 2 right, otherwise left
  TextFont font;
  ColorValue band = ColorBlack;
};

// The band's weight out of 255 in the caption rows.
constexpr int BandWeight = 110;

// The caption: date and time and/or the free text, with one blank before and after; empty when
// neither is chosen (or the free text alone is empty).
QString CaptionFor(const SnapshotSettings& settings, const QDateTime& now, const QLocale& locale);

// Where the caption's text starts: top or bottom rows; left, centred (truncating toward zero)
// or right, negative when the text is wider than the picture.
int CaptionTop(int pictureHeight, int textHeight, int vertical);
int CaptionLeft(int pictureWidth, int textWidth, int horizontal);

// Where a caption goes in a picture: the band's rows, the text's start, and the rows that the
// shading and the text's ink may touch.
struct CaptionPlacement {
  QFont font;
  int x = 0;
  int top = 0;
  int height = 0;  // 0: nothing to draw
  int baseline = 0;
  int touchedTop = 0;
  int touchedEnd = 0;
};

// Raises "Scan line index out of range" when the band would reach outside the picture.
CaptionPlacement PlaceCaption(const QImage& frame, const QString& caption,
                              const SnapshotSettings& settings);
// Shades the band rows and draws the caption over them.
void DrawCaption(QImage& frame, const QString& caption, const CaptionPlacement& placement,
                 const SnapshotSettings& settings);
// Both; raises before anything is drawn.
void StampCaption(QImage& frame, const QString& caption, const SnapshotSettings& settings);

// The snapshot's picture as a JPEG: blurred, captioned and compressed. load(rows) fills in the
// rows [0, rows) of the frame before any of them is used. With a blur, the blur runs on the
// helper thread from the top row down, loading the rows as it comes to them, while this thread
// compresses each row as soon as it is final; the caption goes on once every row it touches is
// final, before the first of them is compressed. Raises the caption's error before anything
// starts, and an error of the blur or of loading rows once both threads have stopped.
std::vector<unsigned char> RenderJpeg(QImage& frame, const QString& caption,
                                      const SnapshotSettings& settings, const RowsWanted& load);

// Renders the current camera frame: blurred, captioned and compressed into a JPEG at the target.
class SnapshotRenderer {
public:
  explicit SnapshotRenderer(CaptureDevice& capture) : capture_(capture) {}

  // False, writing nothing, when no frame can be had. Raises "Bitmap image is not valid" for an
  // unreadable capture file, the caption's error and the file layer's error.
  bool SaveAsJPEG(const QString& target, const SnapshotSettings& settings, QString& captionText);

private:
  CaptureDevice& capture_;
};
