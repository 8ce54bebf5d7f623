#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "TAboutForm.h"

namespace {

class UrlRecorder : public QObject {
  Q_OBJECT
public:
  QList<QUrl> opened;
public slots:
  void Open(const QUrl& url) { opened << url; }
};

// WCAG's relative luminance of a colour.
double Luminance(QRgb pixel) {
  const auto channel = [](int value) {
    const double c = value / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(qRed(pixel)) + 0.7152 * channel(qGreen(pixel)) +
         0.0722 * channel(qBlue(pixel));
}

// The contrast between the darkest and the lightest pixel the widget draws: its text on its
// background.
double DrawnContrast(QWidget* widget) {
  const QImage image = widget->grab().toImage();
  double darkest = 1, lightest = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const double luminance = Luminance(image.pixel(x, y));
      darkest = std::min(darkest, luminance);
      lightest = std::max(lightest, luminance);
    }
  return (lightest + 0.05) / (darkest + 0.05);
}

QColor LinkColor(const TAboutForm& form) {
  return form.LabelWWW->palette().color(QPalette::WindowText);
}

}  // namespace

TEST(TAboutForm, LayoutAndCredits) {
  TAboutForm form;
  EXPECT_EQ(form.size(), QSize(382, 148));
  EXPECT_TRUE(form.windowTitle().startsWith(QStringLiteral("Lorvex by ")));
  EXPECT_EQ(form.ButtonClose->text(), QStringLiteral("Ok"));
  EXPECT_EQ(form.LabelWWW->text(), TAboutForm::MakerPage.host());
  EXPECT_TRUE(form.MemoAbout->isReadOnly());
  EXPECT_EQ(form.MemoAbout->focusPolicy(), Qt::NoFocus);
  EXPECT_EQ(form.MemoAbout->textInteractionFlags(), Qt::NoTextInteraction);
  EXPECT_EQ(form.MemoAbout->toPlainText().split(u'\n').size(), 6);
  EXPECT_EQ(LinkColor(form), QColor(Qt::black));

  // All six lines show in the memo's box with the fonts the system draws: nothing to scroll.
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  EXPECT_EQ(form.MemoAbout->verticalScrollBar()->maximum(), 0);
  EXPECT_FALSE(form.MemoAbout->verticalScrollBar()->isVisible());
  // Readable: at least the 4.5:1 of ordinary text; greyed-out text reaches about 1.6:1.
  EXPECT_GE(DrawnContrast(form.MemoAbout), 4.5);
}

TEST(TAboutForm, LinkTurnsBlueUnderThePointerAndOpensThePage) {
  UrlRecorder recorder;
  QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "Open");
  TAboutForm form;
  bool openAfterClick = false;
  QTimer::singleShot(0, [&] {
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(form.LabelWWW, &enter);
    EXPECT_EQ(LinkColor(form), QColor(Qt::blue));
    QTest::mouseClick(form.LabelWWW, Qt::LeftButton);
    openAfterClick = form.isVisible();
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(form.LabelWWW, &leave);
    EXPECT_EQ(LinkColor(form), QColor(Qt::black));
    form.ButtonClose->click();
  });
  form.exec();
  QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
  EXPECT_TRUE(openAfterClick);
  EXPECT_EQ(recorder.opened, QList<QUrl>{TAboutForm::MakerPage});
  EXPECT_FALSE(form.isVisible());
}

#include "TAboutFormTest.moc"
