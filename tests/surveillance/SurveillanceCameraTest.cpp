#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QMessageBox>
#include <QApplication>
#include <sched.h>
#include <sys/mount.h>
#include <cerrno>
#include <cstring>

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

// Around the strongly red pixels of a picture (the frame drawn around what moved); empty when
// there are none. The camera's red bar is darker than this.
QRect RedFrame(const QImage& picture) {
  QRect frame;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      const QColor c = picture.pixelColor(x, y);
      if (c.red() > 215 && c.red() > c.green() + 80 && c.red() > c.blue() + 80)
        frame |= QRect(x, y, 1, 1);
    }
  return frame;
}

// The camera's still picture moves only in its box of snow, at the bottom right: x from 74 %,
// y from 75 % of the picture.
void ExpectFramesTheSnowBox(const QImage& picture, const std::string& name) {
  const QRect frame = RedFrame(picture);
  EXPECT_GE(frame.left(), 0.68 * picture.width()) << name;
  EXPECT_LE(frame.left(), 0.76 * picture.width()) << name;
  EXPECT_GE(frame.top(), 0.69 * picture.height()) << name;
  EXPECT_LE(frame.top(), 0.77 * picture.height()) << name;
  EXPECT_GE(frame.right(), 0.97 * picture.width()) << name;
  EXPECT_GE(frame.bottom(), 0.97 * picture.height()) << name;
}

// Puts the camera back to its still picture whatever the test's outcome.
struct StillAfterwards {
  ~StillAfterwards() { ShowSnow(false); }
};

// A small tmpfs, a real disk that fills up. It is mounted in a mount namespace of this thread's
// own (the program's timers and files run on it), so nothing outside the test sees it; unmounted
// at the end. Empty reason: mounted.
class SmallDisk {
public:
  explicit SmallDisk(const char* size) {
    if (::unshare(CLONE_NEWNS) != 0) {
      reason = QStringLiteral("no mount namespace of its own (needs root): ") + QString::fromLocal8Bit(std::strerror(errno));
      return;
    }
    const QByteArray path = QFile::encodeName(folder_.path());
    const QByteArray options = QByteArray("size=") + size;
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", path.constData(), "tmpfs", 0, options.constData()) != 0)
      reason = QStringLiteral("mount not permitted: ") + QString::fromLocal8Bit(std::strerror(errno));
  }
  ~SmallDisk() {
    if (reason.isEmpty())
      ::umount2(QFile::encodeName(folder_.path()).constData(), MNT_DETACH);
  }
  QString Path() const { return folder_.path(); }

  QString reason;

private:
  QTemporaryDir folder_;
};

// The lines the program logs in one category, while it lives.
class LogLines {
public:
  explicit LogLines(const char* category) : category_(category) {
    Current() = this;
    previous_ = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
      if (Current() && context.category && Current()->category_ == context.category)
        Current()->lines << text;
      Current()->previous_(type, context, text);
    });
  }
  ~LogLines() {
    qInstallMessageHandler(previous_);
    Current() = nullptr;
  }

  QStringList lines;

private:
  static LogLines*& Current() {
    static LogLines* current = nullptr;
    return current;
  }
  QByteArray category_;
  QtMessageHandler previous_ = nullptr;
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

// "People and objects" on the camera's still picture: its small box of snow is motion (the
// whole-picture measure ignores it, above), saved and mailed with a frame around it.
TEST(SurveillanceCamera, PeopleAndObjectsFramesASmallMovingPartAndMailsIt) {
  StillAfterwards still;
  ASSERT_TRUE(ShowSnow(false));
  SmtpServer server(QStringLiteral("starttls"));
  FormEnvironment environment;
  QTemporaryDir pictures;
  const QString folder = pictures.path() + QStringLiteral("/motion/");
  WriteSettings(environment.SettingsFile(),
                "CheckBoxSurv=1\r\nCheckBoxSurvLocal=1\r\nEditSurvLocalPath=" + folder.toUtf8() +
                    "\r\nCheckBoxSurvEmail=1\r\nEditSurvMailTo=ann@example.org\r\n"
                    "EditSMTPIP=127.0.0.1\r\nEditMailFrom=cam@example.org\r\nUpDownSMTPPort=" +
                    QByteArray::number(server.server.Port()) + "\r\nComboBoxSurvDetect=1\r\n");
  ErrorCollector errors;
  TMainForm form(environment.SettingsFile());
  TSmtpForm smtp(environment.SettingsFile());
  form.SetDialogs(&smtp, nullptr);
  ASSERT_EQ(form.ComboBoxSurvDetect->currentIndex(), 1);
  auto saved = [&] { return QDir(folder).entryList(QDir::Files, QDir::Name); };
  ASSERT_TRUE(QTest::qWaitFor([&] { return saved().size() >= 2; }, 10000))
      << errors.messages.join(u',').toStdString();
  for (const QString& name : saved())
    ExpectFramesTheSnowBox(QImage(folder + name), name.toStdString());

  // The motion goes on: the mail leaves once more than ten pictures wait.
  const QJsonObject mail = server.Mail(30000);
  ASSERT_FALSE(mail.isEmpty()) << errors.messages.join(u',').toStdString()
                               << server.server.Output().toStdString();
  const QJsonArray parts = mail[QStringLiteral("tree")][QStringLiteral("parts")].toArray();
  ASSERT_GE(parts.size(), 2);
  for (qsizetype i = 1; i < parts.size(); ++i) {
    const QByteArray jpeg = QByteArray::fromHex(parts[i][QStringLiteral("body")].toString().toLatin1());
    ExpectFramesTheSnowBox(QImage::fromData(jpeg), "mailed picture " + std::to_string(i));
  }
  EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(u',').toStdString();
}

// With the box of snow ignored, "People and objects" saves nothing: not for the box, and not for
// a change over the whole picture (full-frame snow and back), which it takes for the light.
TEST(SurveillanceCamera, PeopleAndObjectsSavesNothingForAnIgnoredAreaOrAWholePictureChange) {
  StillAfterwards still;
  ASSERT_TRUE(ShowSnow(false));
  FormEnvironment environment;
  QTemporaryDir pictures;
  const QString folder = pictures.path() + QStringLiteral("/motion/");
  WriteSettings(environment.SettingsFile(),
                "CheckBoxSurv=1\r\nCheckBoxSurvLocal=1\r\nEditSurvLocalPath=" + folder.toUtf8() +
                    "\r\nComboBoxSurvDetect=1\r\nSurvIgnoreAreas=0.7,0.7,0.3,0.3;0,0,0.06,0.3\r\n");
  ErrorCollector errors;
  TMainForm form(environment.SettingsFile());
  ASSERT_TRUE(form.capture->Connected());
  ASSERT_TRUE(form.TimerSurv->isActive());
  ASSERT_EQ(form.state.IgnoredAreas.size(), 2);
  auto saved = [&] { return QDir(folder).entryList(QDir::Files, QDir::Name); };
  QTest::qWait(4000);
  EXPECT_TRUE(saved().isEmpty()) << saved().join(u',').toStdString();
  ASSERT_TRUE(ShowSnow(true));
  QTest::qWait(2500);
  ASSERT_TRUE(ShowSnow(false));
  QTest::qWait(2500);
  EXPECT_TRUE(saved().isEmpty()) << saved().join(u',').toStdString();

  // The ignored areas show faintly over the live picture while surveillance is on: the grey bar
  // at the top left is lighter inside the second area than beside it, and alike once it is off.
  auto* preview = form.VideoCap->findChild<QWidget*>(QStringLiteral("PreviewSurface"));
  ASSERT_NE(preview, nullptr);
  auto lighter = [&] {
    const QImage shown = preview->grab().toImage();
    const int inside = qGray(shown.pixel(shown.width() * 3 / 100, shown.height() / 10));
    const int beside = qGray(shown.pixel(shown.width() * 9 / 100, shown.height() / 10));
    return inside - beside;
  };
  EXPECT_GT(lighter(), 5);
  form.CheckBoxSurv->setChecked(false);
  EXPECT_LE(std::abs(lighter()), 2);
  EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(u',').toStdString();
}

// A full disk under surveillance: every moving frame's picture fails for want of space, each
// naming its own moment, and yet the program's own boxes show one box, which counts them; the log
// has every failure.
TEST(SurveillanceCamera, AFullDiskGivesOneBoxThatCountsEveryFailureTheLogKeeps) {
  SmallDisk disk("256k");
  if (!disk.reason.isEmpty())
    GTEST_SKIP() << disk.reason.toStdString();
  StillAfterwards still;
  ASSERT_TRUE(ShowSnow(true));
  FormEnvironment environment;
  const QString folder = disk.Path() + QStringLiteral("/motion/");
  WriteSettings(environment.SettingsFile(), "CheckBoxSurv=1\r\nCheckBoxSurvLocal=1\r\n"
                                            "EditSurvLocalPath=" + folder.toUtf8() + "\r\n");
  LogLines log("lorvex.error");
  const auto failures = [&] {
    return log.lines.filter(folder).filter(QStringLiteral("No space left on device")).size();
  };
  const auto boxes = [&] {
    QList<QMessageBox*> open;
    for (QWidget* window : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible() && box->text().contains(folder))
        open << box;
    return open;
  };
  TMainForm form(environment.SettingsFile());
  ASSERT_TRUE(form.capture->Connected());
  ASSERT_TRUE(QTest::qWaitFor([&] { return failures() >= 4; }, 20000)) << log.lines.join(u'\n').toStdString();
  EXPECT_FALSE(QDir(folder).entryList(QDir::Files).isEmpty());  // the pictures that filled it

  const QList<QMessageBox*> open = boxes();
  ASSERT_EQ(open.size(), 1);
  EXPECT_TRUE(open.front()->text().contains(QStringLiteral("No space left on device"))) << open.front()->text().toStdString();
  EXPECT_EQ(open.front()->informativeText(),
            QStringLiteral("This happened %1 times since this message appeared.").arg(failures()));
  EXPECT_EQ(log.lines.filter(QStringLiteral("Shown: ")).filter(folder).size(), 1);
  open.front()->close();
}
