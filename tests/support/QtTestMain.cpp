#include <gmock/gmock.h>

#include <QApplication>

// Every test runs inside one application object on the offscreen platform, as the program's
// windows need one.
int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Lorvex"));
  testing::InitGoogleMock(&argc, argv);
  return RUN_ALL_TESTS();
}
