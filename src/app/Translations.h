#pragma once

#include <QString>
#include <QStringList>
#include <QTranslator>

// The program's texts and Qt's own (its standard dialogs) in the desktop's language, taken from
// LANGUAGE, LC_ALL, LC_MESSAGES and LANG as gettext does; English where no translation exists.
// What other programs and files read (the settings file, the chat's placeholders, mail headers,
// picture names) is never translated.
class Translations {
public:
  // Installs the translators into the running application for the object's lifetime.
  Translations();
  ~Translations();
  Translations(const Translations&) = delete;
  Translations& operator=(const Translations&) = delete;

  // The languages the desktop asks for, best first (e.g. "de_DE", "fr"), from the environment.
  static QStringList DesktopLanguages();

private:
  QTranslator own_;
  QTranslator qt_;
};
