#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>

#include "DialogAnswer.h"
#include "ErrorCollector.h"
#include "FormEnvironment.h"
#include "LocalGrab.h"
#include "TMainForm.h"

TEST(LocalGrab, ProposesANameFromTheTime) {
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
  AnswerNextDialog(true, [&](QWidget* widget) {
    auto* dialog = static_cast<QFileDialog*>(widget);
    filter = dialog->selectedNameFilter();
    dialog->selectFile(target);
  });
  form.ButtonGrabClick();
  EXPECT_EQ(filter, QStringLiteral("JPEG (*.jpg)"));
  EXPECT_FALSE(QFile::exists(target));
  EXPECT_FALSE(QFile::exists(form.GrabTempFile()));
  EXPECT_TRUE(QDir(chosen.path()).entryList(QDir::Files).isEmpty());
}
