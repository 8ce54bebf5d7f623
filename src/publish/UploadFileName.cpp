/*
 * Plain concatenation: tempDir "/tmp/" and 3 give "/tmp/thread3webcam.jpg".
 */
#include "UploadFileName.h"

QString UploadFileName(const QString& tempDir, int number) {
  return tempDir + QStringLiteral("thread%1").arg(number) + QStringLiteral("webcam.jpg");
}
