#pragma once

#include <QImage>
#include <gst/gst.h>
#include <gst/video/video.h>

// Turns a camera's frames, in whatever raw format the camera sends them (mostly the decoder's
// own I420 or NV12), into a picture of the size and format asked for: QImage::Format_RGB32 for
// the preview, QImage::Format_BGR888 for the capture file. The frames stay in their own format
// until then, so only what is shown or grabbed is ever converted, and the preview only at its
// own size. The preview of 8-bit Y'CbCr frames is sampled here; everything else goes through
// GStreamer's converter (the very one videoconvert uses), kept from one frame to the next while
// the frames' format and the picture's size stay the same.
class FrameConverter {
public:
  FrameConverter() = default;
  ~FrameConverter();
  FrameConverter(const FrameConverter&) = delete;
  FrameConverter& operator=(const FrameConverter&) = delete;

  // Fills the picture from the sample, scaled to the picture's size by the nearest pixel. False,
  // with the picture untouched, when the sample's buffer does not hold the whole frame its caps
  // promise (a broken driver, a stream cut mid-frame) or either format is not a picture's.
  bool Convert(GstSample* sample, QImage& picture);

private:
  GstVideoConverter* converter_ = nullptr;
  GstVideoInfo from_{};
  GstVideoInfo to_{};
};

// The frame's width and height as its caps give them; empty when they give none.
QSize FrameSize(GstSample* sample);
