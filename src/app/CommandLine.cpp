/*
 * Parses the start arguments once, in the constructor, into an end flag, an exit code and a
 * settings path. Help and version end the program with code 0. A parse error, a stray argument or
 * an empty settings name goes through Fail, which ends it with code 2.
 */
#include "CommandLine.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <cstdio>

namespace {

// Flushes at once, so the text shows before the program ends.
void Print(FILE* stream, const QString& text) {
  std::fputs(text.toLocal8Bit().constData(), stream);
  std::fflush(stream);
}

}  // namespace

CommandLine::CommandLine(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      tr("Shows the camera, publishes a captioned picture every few seconds and watches for motion."));
  const QCommandLineOption help = parser.addHelpOption();
  const QCommandLineOption version = parser.addVersionOption();
  const QCommandLineOption settings(QStringLiteral("settings"),
                                    tr("Use the settings file <file> instead of the usual one."),
                                    tr("file"));
  parser.addOption(settings);

  // The checks run in this order, so a parse error or a stray argument wins over --help, and help
  // wins over version.
  if (!parser.parse(arguments)) {
    Fail(parser.errorText());
  } else if (!parser.positionalArguments().isEmpty()) {
    Fail(tr("Unexpected argument '%1'.").arg(parser.positionalArguments().constFirst()));
  } else if (parser.isSet(help)) {
    ends_ = true;
    Print(stdout, parser.helpText());
  } else if (parser.isSet(version)) {
    ends_ = true;
    Print(stdout, QStringLiteral("lorvex %1\n").arg(QCoreApplication::applicationVersion()));
  } else if (parser.isSet(settings) && parser.value(settings).isEmpty()) {
    Fail(tr("The settings file's name is empty."));
  } else if (parser.isSet(settings)) {
    // A relative name is made absolute against the current folder at start.
    settingsFile_ = QFileInfo(parser.value(settings)).absoluteFilePath();
  }
}

void CommandLine::Fail(const QString& message) {
  ends_ = true;
  exitCode_ = 2;
  Print(stderr, QStringLiteral("lorvex: %1\n%2\n")
                    .arg(message, tr("Try 'lorvex --help' for more information.")));
}
