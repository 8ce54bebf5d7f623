/*
 * Reads the desktop's language list from the environment and installs the first language the
 * program has its own translation for, plus Qt's translation of that language when found. The
 * LANGUAGE entries come first and the locale from LC_ALL, LC_MESSAGES or LANG last; both
 * translators are removed in the destructor.
 */
#include "Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>

#include "AppLog.h"

QStringList Translations::DesktopLanguages() {
  QString locale;
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    locale = qEnvironmentVariable(variable);
    if (!locale.isEmpty())
      break;
  }
  // The C locale means untranslated messages, whatever LANGUAGE says.
  const QString base = locale.section(u'.', 0, 0).section(u'@', 0, 0);
  if (base == QLatin1String("C") || base == QLatin1String("POSIX"))
    return {};
  QStringList languages = qEnvironmentVariable("LANGUAGE").split(u':', Qt::SkipEmptyParts);
  if (!base.isEmpty())
    languages << base;
  // LANGUAGE entries get the same cut, so "fr_FR.UTF-8:de" with LANG=it_IT gives "fr_FR", "de",
  // "it_IT".
  for (QString& language : languages)
    language = language.section(u'.', 0, 0).section(u'@', 0, 0);
  return languages;
}

Translations::Translations() {
  for (const QString& language : DesktopLanguages()) {
    // English is the program's own language: a wish for it ends the search.
    if (language == QLatin1String("en") || language.startsWith(QLatin1String("en_")))
      return;
    // A language without the program's own translation is skipped; Qt's texts are never installed
    // alone.
    if (!own_.load(QStringLiteral("lorvex_") + language, QStringLiteral(":/i18n")))
      continue;
    QCoreApplication::installTranslator(&own_);
    if (qt_.load(QStringLiteral("qtbase_") + language, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
      QCoreApplication::installTranslator(&qt_);
    else
      qCWarning(AppLog).noquote() << "No translation of Qt's own texts for" << language;
    return;
  }
}

Translations::~Translations() {
  QCoreApplication::removeTranslator(&qt_);
  QCoreApplication::removeTranslator(&own_);
}
