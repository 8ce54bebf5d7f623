#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTest>

#include "ErrorCollector.h"
#include "FormEnvironment.h"
#include "FtpServers.h"
#include "GstCapture.h"
#include "MotionClips.h"
#include "ServerProcess.h"
#include "TMainForm.h"

namespace {

// The pixels whose grey differs by more than noise and compression do between two pictures of
// the same size.
int ChangedPixels(const QImage& one, const QImage& other) {
  int changed = 0;
  for (int y = 0; y < one.height(); ++y)
    for (int x = 0; x < one.width(); ++x)
      changed += std::abs(qGray(one.pixel(x, y)) - qGray(other.pixel(x, y))) > 40;
  return changed;
}

}  // namespace

// The program started with an RTSP camera chosen and "Enabled" ticked, without a caption: the
// FTP server holds the camera's picture, at the camera's size, and a fresh one every period (the
// camera shows people walking, so consecutive pictures differ where they walk).
TEST(NetworkCameraPublishing, TheServerHoldsTheCamerasPictureFreshEveryPeriod) {
  const ServerProcess camera(QStringLiteral("/usr/bin/python3"),
                             {TestServersDir() + QStringLiteral("/rtsp_server.py"),
                              QStringLiteral("h264"), QStringLiteral("--clip"),
                              MotionClip(QStringLiteral("people.avi"))});
  PyFtpd ftpd;
  FormEnvironment environment;
  {
    QFile settings(environment.SettingsFile());
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("[FORM]\r\nNetworkCameraCount=1\r\nNetworkCamera1Name=Yard\r\n"
                   "NetworkCamera1URL=rtsp://127.0.0.1:" + QByteArray::number(camera.Port()) +
                   "/cam\r\nCaptureDeviceName=Yard\r\nCheckBoxOnline=1\r\nEditFTPHost=127.0.0.1\r\n"
                   "UpDownPort=" + QByteArray::number(ftpd.server.Port()) +
                   "\r\nEditFTPUser=\r\nEditFTPPath=/\r\nEditFTPFilename=yard.jpg\r\n"
                   "UpDownRetry=1\r\nTrackBarComp=80\r\nTrackBarBlur=1\r\nCheckBoxDT=0\r\n"
                   "CheckBoxATxt=0\r\nBrushColor=clBlack\r\nFontColor=clWhite\r\nFontName=DejaVu Sans\r\n"
                   "FontHeight=9\r\nVisible=1\r\n");
  }
  ErrorCollector errors;
  TMainForm form(environment.SettingsFile());
  ASSERT_TRUE(errors.messages.isEmpty()) << errors.messages.join(u',').toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.capture->Connected(); }, 10000))
      << form.capture->Notice().toStdString();
  ASSERT_EQ(form.capture->DriverName(), QStringLiteral("Yard"));
  ASSERT_TRUE(form.CheckBoxOnline->isChecked());

  QList<QImage> published;
  for (std::int32_t stored = 0; published.size() < 4;) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.state.UploadCount > stored; }, 10000))
        << form.LabelStatus->text().toStdString() << ftpd.server.Output().toStdString();
    stored = form.state.UploadCount;
    published << QImage(ftpd.File(QStringLiteral("yard.jpg")));
  }
  for (qsizetype i = 0; i < published.size(); ++i) {
    ASSERT_EQ(published[i].size(), QSize(768, 576)) << i;
    if (i > 0) {
      EXPECT_GT(ChangedPixels(published[i - 1], published[i]), 2000) << i;
    }
  }
  EXPECT_TRUE(ftpd.server.Output().contains(QStringLiteral("completed=1")));
  EXPECT_TRUE(form.capture->Notice().isEmpty());
  EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(u',').toStdString();
}
