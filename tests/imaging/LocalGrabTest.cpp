/*
 * Exercises the local grab from three sides: the file name proposed for a time, the main form's
 * grab when no camera frame exists, and a full path from a live GStreamer test source through
 * SnapshotRenderer into a temporary JPEG that KeepGrab puts over a file already at the target. The
 * form test builds TMainForm on a FormEnvironment settings file, with an ErrorCollector alive
 * while it runs, and answers the save dialog through a callback. The camera test connects the
 * capture before rendering, since SaveAsJPEG needs a frame.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>
#include <sys/stat.h>

#include "DialogAnswer.h"
#include "ErrorCollector.h"
#include "FormEnvironment.h"
#include "GstCapture.h"
#include "LocalGrab.h"
#include "SnapshotRenderer.h"
#include "TMainForm.h"

TEST(LocalGrab, ProposesANameFromTheTime) {
  // The name puts day, month and four-digit year first, then hours, minutes and seconds marked h,
  // m and s, each field two digits wide: 5 March 2024 at 14:07:09 gives 05032024 and 14h07m09s.
  EXPECT_EQ(ProposedGrabName(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9))),
            QStringLiteral("lorvex_05032024_14h07m09s.jpg"));
}

// No camera in the tests' environment: the dialog still opens, and nothing is written anywhere.
TEST(LocalGrab, WithoutAFrameTheDialogOpensButNothingIsWritten) {
  FormEnvironment environment;
  ErrorCollector errors;
  TMainForm form(environment.SettingsFile());
  QTemporaryDir chosen;
  const QString target = chosen.path() + QStringLiteral("/grab.jpg");
  QString filter;
  // The click comes first and the dialog is answered afterwards; with no frame the grab still
  // reaches the dialog.
  form.ButtonGrabClick();
  AnswerOpenDialog(true, [&](QWidget* widget) {
    auto* dialog = static_cast<QFileDialog*>(widget);
    filter = dialog->selectedNameFilter();
    dialog->selectFile(target);
  });
  // The dialog offers JPEG as its selected filter.
  EXPECT_EQ(filter, QStringLiteral("JPEG (*.jpg)"));
  // Neither the chosen target, nor the form's temporary grab file, nor anything else in the chosen
  // folder exists after a name was picked.
  EXPECT_FALSE(QFile::exists(target));
  EXPECT_FALSE(QFile::exists(form.GrabTempFile()));
  EXPECT_TRUE(QDir(chosen.path()).entryList(QDir::Files).isEmpty());
}

// A real GStreamer source through the camera code; the chosen file is there already.
TEST(LocalGrab, ReplacesAnExistingFileWithTheSnapshot) {
  QTemporaryDir dir;
  QWidget area;
  area.setFixedSize(352, 288);
  // The capture gets its list of drivers from this callback: one entry whose factory builds a live
  // videotestsrc bin.
  GstCapture capture{&area, [] {
    return QList<CaptureDriver>{{QStringLiteral("Test pattern 1.22"), [] {
      return gst_parse_bin_from_description("videotestsrc is-live=true", TRUE, nullptr);
    }}};
  }};
  // Listing, choosing the file, choosing the driver and starting the preview come in this order
  // before any frame can be taken.
  capture.ListCaptureDrivers();
  capture.SetSingleImageFile(dir.filePath(QStringLiteral("Capture.bmp")));
  capture.SetDriverIndex(0);
  capture.StartVideoPreview();
  SnapshotRenderer renderer(capture);

  const QString target = dir.filePath(QStringLiteral("grab.jpg"));
  {
    QFile earlier(target);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("an earlier file of that name");
  }
  const QString grabTempFile = dir.filePath(QStringLiteral("Grab.jpg"));
  QString caption;
  // With a umask of 022 a new file gets 0666 & ~022 = 0644, the mode checked below.
  const mode_t previousUmask = ::umask(022);
  renderer.SaveAsJPEG(grabTempFile, SnapshotSettings{}, caption);
  KeepGrab(grabTempFile, target);
  ::umask(previousUmask);

  const QImage grabbed(target);
  // The saved picture is the source's 640 × 480, not the preview area's 352 × 288.
  EXPECT_EQ(grabbed.size(), QSize(640, 480));
  struct stat status {};
  ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0644u);  // the user's file: what the umask leaves
  // Hidden files are listed too, so neither the temporary Grab.jpg nor any hidden leftover remains
  // beside the target.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
            (QStringList{QStringLiteral("Capture.bmp"), QStringLiteral("grab.jpg")}));
}
