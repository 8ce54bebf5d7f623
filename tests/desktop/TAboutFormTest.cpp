#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include "TAboutForm.h"

namespace {

class UrlRecorder : public QObject {
  Q_OBJECT
public:
  QList<QUrl> opened;
public slots:
  void Open(const QUrl& url) { opened << url; }
};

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
  EXPECT_FALSE(form.MemoAbout->isEnabled());
  EXPECT_EQ(form.MemoAbout->toPlainText().split(u'\n').size(), 6);
  EXPECT_EQ(LinkColor(form), QColor(Qt::black));

  // All six lines show in the memo's box with the fonts the system draws: nothing to scroll.
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  EXPECT_EQ(form.MemoAbout->verticalScrollBar()->maximum(), 0);
  EXPECT_FALSE(form.MemoAbout->verticalScrollBar()->isVisible());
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
