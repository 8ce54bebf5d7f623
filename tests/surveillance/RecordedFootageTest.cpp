#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <limits>

#include "ErrorCollector.h"
#include "FormEnvironment.h"
#include "GstCapture.h"
#include "MotionClips.h"
#include "TMainForm.h"

namespace {

constexpr double TickSeconds = 0.8;

// A clip of the set and how long the program watches it, from its start.
struct Footage {
  const char* clip;
  int seconds;
};

void PrintTo(const Footage& footage, std::ostream* out) {
  *out << footage.clip;
}

// The seconds from the clip's start at which motion begins, by its label: 0 for "motion",
// never for "none".
double MotionFrom(const QString& label) {
  if (label == u"motion")
    return 0;
  const QRegularExpressionMatch until =
      QRegularExpression(QStringLiteral(R"(^none until ([\d.]+), then motion$)")).match(label);
  return until.hasMatch() ? until.captured(1).toDouble() : std::numeric_limits<double>::infinity();
}

// When a picture was saved, from its name ("13122026-20h21m05s7ms.jpg").
QDateTime SavedAt(const QString& name) {
  const QRegularExpressionMatch match =
      QRegularExpression(QStringLiteral(R"(^(\d{8}-\d\dh\d\dm\d\ds)(\d{1,3})ms\.jpg$)")).match(name);
  if (!match.hasMatch())
    return {};
  return QDateTime::fromString(match.captured(1), QStringLiteral("ddMMyyyy-HH'h'mm'm'ss's'"))
      .addMSecs(match.captured(2).toInt());
}

class SurveillanceOnFootage : public testing::TestWithParam<Footage> {};

}  // namespace

// The program with a recording as its camera and "People and objects" watching it: pictures are
// saved only while something moves in the clip, by the clip's own label; a clip where only the
// light, the exposure or the sensor noise changes saves none. The recording plays at its own
// rate from its start once the window is up, so a picture's time-stamp, counted from just before
// the window was made, is at least the clip's time it shows.
TEST_P(SurveillanceOnFootage, SavesPicturesWhileSomethingMovesOnly) {
  const Footage footage = GetParam();
  const QString clip = QString::fromLatin1(footage.clip);
  const QString label = MotionClipLabel(clip);
  ASSERT_FALSE(label.isEmpty()) << "no label for " << footage.clip << " in "
                                << MotionClip(QStringLiteral("labels.txt")).toStdString();
  const double motionFrom = MotionFrom(label);
  FormEnvironment environment;
  QTemporaryDir pictures;
  const QString folder = pictures.path() + QStringLiteral("/motion/");
  {
    QFile settings(environment.SettingsFile());
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("[FORM]\r\nNetworkCameraCount=1\r\nNetworkCamera1Name=Footage\r\n"
                   "NetworkCamera1URL=" + QUrl::fromLocalFile(MotionClip(clip)).toEncoded() +
                   "\r\nCaptureDeviceName=Footage\r\nCheckBoxSurv=1\r\nCheckBoxSurvLocal=1\r\n"
                   "EditSurvLocalPath=" + folder.toUtf8() + "\r\nComboBoxSurvDetect=1\r\n"
                   "BrushColor=clBlack\r\nFontColor=clWhite\r\nFontName=DejaVu Sans\r\n"
                   "FontHeight=9\r\nVisible=1\r\n");
  }
  ErrorCollector errors;
  const QDateTime before = QDateTime::currentDateTime();
  {
    TMainForm form(environment.SettingsFile());
    ASSERT_TRUE(errors.messages.isEmpty()) << errors.messages.join(u',').toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.capture->Connected(); }, 10000))
        << form.capture->Notice().toStdString();
    ASSERT_TRUE(form.TimerSurv->isActive());
    QTest::qWait(footage.seconds * 1000 - static_cast<int>(before.msecsTo(QDateTime::currentDateTime())));
    EXPECT_TRUE(form.capture->Notice().isEmpty()) << form.capture->Notice().toStdString();
  }

  const QStringList saved = QDir(folder).entryList(QDir::Files, QDir::Name);
  for (const QString& name : saved) {
    const QDateTime at = SavedAt(name);
    ASSERT_TRUE(at.isValid()) << name.toStdString();
    EXPECT_GE(before.msecsTo(at) / 1000.0, motionFrom) << name.toStdString() << " (" << label.toStdString() << ")";
  }
  if (motionFrom > footage.seconds) {
    EXPECT_TRUE(saved.isEmpty()) << saved.join(u',').toStdString();
  } else {
    // Nearly every tick in the motion is flagged; the first tick of the run learns the scene.
    const double motionTicks = (footage.seconds - motionFrom) / TickSeconds;
    EXPECT_GE(saved.size(), static_cast<qsizetype>(0.75 * motionTicks) - 1) << saved.join(u',').toStdString();
    ASSERT_FALSE(saved.isEmpty());
    EXPECT_EQ(QImage(folder + saved.first()).size(), QSize(768, 576));
  }
  EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(u',').toStdString();
}

// Each still clip is watched past its change of light (a step at 10 s, a cloud from 10 s, the
// switch to night vision at 15 s).
INSTANTIATE_TEST_SUITE_P(Clips, SurveillanceOnFootage,
                         testing::Values(Footage{"people.avi", 10}, Footage{"arrival.avi", 24},
                                         Footage{"empty.avi", 10}, Footage{"light-step.avi", 14},
                                         Footage{"cloud.avi", 16}, Footage{"night-switch.avi", 18},
                                         Footage{"exposure-hunting.avi", 8}),
                         [](const testing::TestParamInfo<Footage>& info) {
                           QString name = QString::fromLatin1(info.param.clip);
                           name.chop(4);
                           return name.remove(u'-').toStdString();
                         });
