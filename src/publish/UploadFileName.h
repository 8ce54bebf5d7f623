#pragma once

#include <QString>

// The local JPEG of one going-online period: TempDir, "thread<n>", "webcam.jpg".
QString UploadFileName(const QString& tempDir, int number);
