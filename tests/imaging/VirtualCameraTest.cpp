/*
 * Runs against a virtual camera that is started outside the tests and found by its driver name.
 * One test drives GstCapture directly: it lists the drivers, picks that camera, starts the preview
 * and grabs three frames into the capture file. The other builds the whole main form, which picks
 * the camera itself on first start, then answers the save dialog that a grab opens, once accepting
 * a target and once refusing.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>

#include "DialogAnswer.h"
#include "ErrorCollector.h"
#include "FormEnvironment.h"
#include "GstCapture.h"
#include "TMainForm.h"

// The PipeWire test camera that scripts/virtual-camera.sh starts for these tests.
TEST(VirtualCamera, IsListedPreviewedGrabbedAndSaved) {
  QWidget area;
  area.setFixedSize(352, 288);
  QTemporaryDir dir;
  GstCapture capture(&area);
  const QStringList drivers = capture.ListCaptureDrivers();
  const qsizetype index = drivers.indexOf(QStringLiteral("Lorvex Test Camera PipeWire"));
  // indexOf gives -1 when the name is absent, and the message shows what was listed.
  ASSERT_GE(index, 0) << drivers.join(u',').toStdString();

  capture.SetSingleImageFile(dir.path() + QStringLiteral("/Capture.bmp"));
  capture.SetDriverIndex(static_cast<int>(index));
  capture.StartVideoPreview();
  // The 4:3 frame fitted to the 352-pixel-wide area is 352 × 264, at the top-left corner.
  EXPECT_EQ(capture.Surface()->geometry(), QRect(0, 0, 352, 264));

  for (int grab = 0; grab < 3; ++grab) {
    // Each grab overwrites the same capture file, which is read back every time.
    ASSERT_TRUE(capture.GrabLiveFrame());
    ASSERT_TRUE(capture.SaveFrameToFile());
    const QImage frame(capture.SingleImageFile());
    EXPECT_EQ(frame.size(), QSize(640, 480));
  }
}

// The program itself on first start picks the camera and grabs from it.
TEST(VirtualCamera, LocalGrabSavesTheCaptionedSnapshotWhereTheUserSays) {
  FormEnvironment environment;
  ErrorCollector errors;
  TMainForm form(environment.SettingsFile());
  // Building the form must report no error.
  ASSERT_TRUE(errors.messages.isEmpty()) << errors.messages.join(u',').toStdString();
  ASSERT_TRUE(form.Capture->Connected());
  QTemporaryDir chosen;
  const QString target = chosen.path() + QStringLiteral("/grab");  // the dialog adds ".jpg"
  QString proposed;
  // The answer is registered before the click that opens the dialog.
  AnswerNextDialog(true, [&](QWidget* widget) {
    auto* dialog = static_cast<QFileDialog*>(widget);
    proposed = dialog->selectedFiles().value(0);
    dialog->selectFile(target);
  });
  form.ButtonGrabClick();
  EXPECT_TRUE(QFileInfo(proposed).fileName().startsWith(QStringLiteral("lorvex_")));
  const QImage grab(target + QStringLiteral(".jpg"));
  EXPECT_EQ(grab.size(), QSize(640, 480));
  // The temporary grab file is gone while the capture file and the caption text remain.
  EXPECT_FALSE(QFile::exists(form.GrabTempFile()));
  EXPECT_TRUE(QFile::exists(form.State.CaptureFile));
  EXPECT_FALSE(form.State.CaptionText.isEmpty());

  // Refusing the dialog adds nothing to the chosen folder and still removes the temporary file.
  AnswerNextDialog(false);
  form.ButtonGrabClick();
  EXPECT_EQ(QDir(chosen.path()).entryList(QDir::Files).size(), 1);
  EXPECT_FALSE(QFile::exists(form.GrabTempFile()));
}
