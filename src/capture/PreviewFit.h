#pragma once

#include <QSize>

// The part of the preview area that shows the camera picture, at its top-left corner: as high as
// the area when the area is relatively wider than the picture, else as wide, keeping the
// picture's aspect ratio (single precision, rounded to the nearest pixel).
QSize FitPreview(QSize picture, QSize area);
