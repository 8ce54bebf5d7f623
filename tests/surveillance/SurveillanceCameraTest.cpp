#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "ErrorCollector.h"
#include "ErrorReport.h"
#include "FormEnvironment.h"
#include "GstCapture.h"
#include "SmtpServers.h"
#include "TMainForm.h"
#include "TSmtpForm.h"
#include "VirtualCamera.h"

namespace {

void WriteSettings(const QString& path, const QByteArray& keys) {
  QFile settings(path);
  ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
  settings.write("[FORM]\r\n" + keys +
                 "BrushColor=clBlack\r\nFontColor=clWhite\r\nFontName=DejaVu Sans\r\n"
                 "FontHeight=9\r\nVisible=1\r\n");
}

// Puts the camera back to its still picture whatever the test's outcome.
struct StillAfterwards {
  ~StillAfterwards() { ShowSnow(false); }
};

}  // namespace

// The program started with surveillance stored as enabled watches the camera: a still picture
// saves nothing, snow saves a time-stamped picture at every tick, stillness stops them again.
TEST(SurveillanceCamera, MotionFillsTheLocalFolderAndStillnessStopsIt) {
  StillAfterwards still;
  ASSERT_TRUE(ShowSnow(false));
  FormEnvironment environment;
  QTemporaryDir pictures;
  const QString folder = pictures.path() + QStringLiteral("/motion/");
  WriteSettings(environment.SettingsFile(), "CheckBoxSurv=1\r\nCheckBoxSurvLocal=1\r\n"
                                            "EditSurvLocalPath=" + folder.toUtf8() + "\r\n");
  ErrorCollector errors;
  TMainForm form(environment.SettingsFile());
  ASSERT_TRUE(errors.messages.isEmpty()) << errors.messages.join(u',').toStdString();
  ASSERT_TRUE(form.capture->Connected());
  ASSERT_TRUE(form.CheckBoxSurv->isChecked());
  ASSERT_TRUE(form.TimerSurv->isActive());
  auto saved = [&] { return QDir(folder).entryList(QDir::Files, QDir::Name); };

  QTest::qWait(3000);
  EXPECT_TRUE(saved().isEmpty()) << saved().join(u',').toStdString();

  ASSERT_TRUE(ShowSnow(true));
  ASSERT_TRUE(QTest::qWaitFor([&] { return saved().size() >= 3; }, 10000));
  const QRegularExpression pattern(QStringLiteral(R"(^\d{8}-\d\dh\d\dm\d\ds\d{1,3}ms\.jpg$)"));
  for (const QString& name : saved()) {
    EXPECT_TRUE(pattern.match(name).hasMatch()) << name.toStdString();
    EXPECT_EQ(QImage(folder + name).size(), QSize(640, 480)) << name.toStdString();
  }

  ASSERT_TRUE(ShowSnow(false));
  QTest::qWait(2000);  // the tick that sees the still picture again is motion too
  const qsizetype settled = saved().size();
  QTest::qWait(3000);
  EXPECT_EQ(saved().size(), settled);
  EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(u',').toStdString();
}

// A folder that cannot be made is reported at every motion tick, one box at a time: the ticks
// that come while a box is open do not stack more boxes, and the monitor goes on afterwards.
TEST(SurveillanceCamera, AnErrorBoxAtATickHoldsBackFurtherBoxesAndTheTicksGoOn) {
  StillAfterwards still;
  ASSERT_TRUE(ShowSnow(true));
  FormEnvironment environment;
  QTemporaryDir pictures;
  QFile blocker(pictures.path() + QStringLiteral("/file"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  WriteSettings(environment.SettingsFile(),
                "CheckBoxSurv=1\r\nCheckBoxSurvLocal=1\r\nEditSurvLocalPath=" +
                    blocker.fileName().toUtf8() + "/motion/\r\n");
  QStringList shown;
  int open = 0;
  int mostOpen = 0;
  ErrorReport::SetPresenter([&](const QString&, const QString& text) {
    shown << text;
    mostOpen = std::max(mostOpen, ++open);
    QTest::qWait(2000);  // the box is open: its event loop runs the timers
    --open;
  });
  {
    TMainForm form(environment.SettingsFile());
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.size() >= 2; }, 15000));
  }
  ErrorReport::SetPresenter(nullptr);
  EXPECT_EQ(mostOpen, 1);
  EXPECT_TRUE(shown.first().startsWith(QStringLiteral("Unable to create directory \""))) <<
      shown.first().toStdString();
}

// Surveillance and mail on, a real SMTP server: motion in front of the camera arrives as one HTML
// mail with its pictures inline, and the queued files are gone from the temporary folder after.
TEST(SurveillanceCamera, MotionArrivesAsAMailWithItsPictures) {
  StillAfterwards still;
  ASSERT_TRUE(ShowSnow(false));
  SmtpServer server(QStringLiteral("starttls"));
  FormEnvironment environment;
  WriteSettings(environment.SettingsFile(),
                "CheckBoxSurv=1\r\nCheckBoxSurvEmail=1\r\nEditSurvMailTo=ann@example.org\r\n"
                "EditSMTPIP=127.0.0.1\r\nEditMailFrom=cam@example.org\r\nUpDownSMTPPort=" +
                    QByteArray::number(server.server.Port()) + "\r\n");
  ErrorCollector errors;
  TMainForm form(environment.SettingsFile());
  TSmtpForm smtp(environment.SettingsFile());
  form.SetDialogs(&smtp, nullptr);
  ASSERT_TRUE(form.CheckBoxSurvEmail->isChecked());
  ASSERT_TRUE(ShowSnow(true));
  QTest::qWait(2500);  // a few moving frames queued
  ASSERT_TRUE(ShowSnow(false));
  const QJsonObject mail = server.Mail(15000);  // sent once the motion stops
  ASSERT_FALSE(mail.isEmpty()) << errors.messages.join(u',').toStdString()
                               << server.server.Output().toStdString();
  EXPECT_TRUE(mail[QStringLiteral("tls")].toBool());
  const QJsonArray parts = mail[QStringLiteral("tree")][QStringLiteral("parts")].toArray();
  ASSERT_GE(parts.size(), 2);
  for (qsizetype i = 1; i < parts.size(); ++i) {
    const QByteArray jpeg = QByteArray::fromHex(parts[i][QStringLiteral("body")].toString().toLatin1());
    EXPECT_EQ(QImage::fromData(jpeg).size(), QSize(640, 480));
  }
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        return QDir(form.state.TempDir).entryList({QStringLiteral("*ms.jpg")}, QDir::Files).isEmpty();
      },
      5000));
  EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(u',').toStdString();
}
