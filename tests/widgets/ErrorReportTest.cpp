#include <gtest/gtest.h>

#include <QObject>
#include <stdexcept>

#include "ErrorCollector.h"
#include "ErrorReport.h"

TEST(ErrorReport, AppendsAFullStopOnlyAfterCharactersSortingAfterIt) {
  const std::pair<QString, QString> cases[] = {
      {QStringLiteral("No capture driver selected"), QStringLiteral("No capture driver selected.")},
      {QStringLiteral("Connection to host has failed."), QStringLiteral("Connection to host has failed.")},
      {QStringLiteral("Really?"), QStringLiteral("Really?.")},
      {QStringLiteral("Stop!"), QStringLiteral("Stop!")},
      {QStringLiteral("(value)"), QStringLiteral("(value)")},
      {QStringLiteral("count 7"), QStringLiteral("count 7.")},
      {QStringLiteral("path/"), QStringLiteral("path/.")},
      {QString(), QString()},
  };
  for (const auto& [error, shown] : cases)
    EXPECT_EQ(ErrorReport::MessageText(error), shown);
}

TEST(ErrorReport, AnEscapingErrorEndsTheHandlerAndIsShownWithTheTitle) {
  ErrorCollector errors;
  bool after = false;
  const bool completed = ErrorReport::Guard([&] {
    throw std::runtime_error("Unable to write to /x/lorvex.ini");
    after = true;
  });
  EXPECT_FALSE(completed);
  EXPECT_FALSE(after);
  EXPECT_EQ(errors.messages, QStringList{QStringLiteral("Unable to write to /x/lorvex.ini.")});
  EXPECT_EQ(errors.captions, QStringList{QStringLiteral("Lorvex")});
}

TEST(ErrorReport, GuardedConnectionsShowTheErrorAndTheProgramGoesOn) {
  ErrorCollector errors;
  QObject sender;
  int runs = 0;
  QObject::connect(&sender, &QObject::objectNameChanged, &sender, ErrorReport::Guarded([&] {
                     ++runs;
                     throw std::runtime_error("first");
                   }));
  sender.setObjectName(QStringLiteral("a"));
  sender.setObjectName(QStringLiteral("b"));
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(errors.messages, (QStringList{QStringLiteral("first."), QStringLiteral("first.")}));
}
