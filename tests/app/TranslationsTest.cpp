/*
 * Checks the windows in every language the program ships. DesktopLanguage sets the locale
 * environment variables for one scope and restores them afterwards. A Translations object built
 * inside that scope loads the texts, and the forms built after it show them. CutOffInEveryWindow
 * shows each main window page and each dialog, and CutOff lists every visible control whose text
 * does not fit. The last checks run the main window once per language and compare the settings
 * file it leaves with the English one byte for byte.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>

#include "CaptionFontDialog.h"
#include "ErrorCollector.h"
#include "FormEnvironment.h"
#include "NetworkCameraDialog.h"
#include "TAboutForm.h"
#include "TMainForm.h"
#include "TSmtpForm.h"
#include "Translations.h"

// Lets gtest print QString values in failure messages as quoted text.
void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
// Each text is quoted, with a space between: {"a", "b"} prints as "a" "b".
void PrintTo(const QStringList& texts, std::ostream* out) {
  *out << '"' << texts.join(QStringLiteral("\" \"")).toStdString() << '"';
}

// The windows in each language the program speaks, chosen as the desktop chooses it: their texts
// translated, every text within its control, and the settings file the same as in English.
namespace {

// The desktop's language for the object's lifetime.
class DesktopLanguage {
public:
  // All four variables are saved before any change. LC_ALL and LC_MESSAGES are unset so that LANG
  // alone gives the locale.
  DesktopLanguage(const QByteArray& language, const QByteArray& locale) {
    for (const char* name : Names)
      saved_.append(qgetenv(name));
    qunsetenv("LC_ALL");
    qunsetenv("LC_MESSAGES");
    qputenv("LANGUAGE", language);
    qputenv("LANG", locale);
  }
  ~DesktopLanguage() {
    for (int i = 0; i < 4; ++i) {
      // A null saved value means the variable was unset, so it is unset again rather than set to
      // an empty value.
      if (saved_[i].isNull())
        qunsetenv(Names[i]);
      else
        qputenv(Names[i], saved_[i]);
    }
  }

private:
  // The order ties each name to its saved value in saved_; the destructor's count of 4 is this
  // array's size.
  static constexpr const char* Names[4] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
  QList<QByteArray> saved_;
};

// Every visible control whose text is wider or taller than the control, as "name: text".
QStringList CutOff(const QWidget* window) {
  QStringList cut;
  const auto note = [&cut](const QWidget* control, const QString& text) {
    cut << control->metaObject()->className() + QStringLiteral(" ") + control->objectName() +
               QStringLiteral(": ") + text;
  };
  // findChildren reaches controls at any depth; hidden ones are skipped because they are not
  // drawn.
  for (const QWidget* control : window->findChildren<QWidget*>()) {
    if (!control->isVisible())
      continue;
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
      // A wrapping label is judged by the height it needs at its own width, any other label by its
      // natural width.
      const bool fits = label->wordWrap()
                            ? label->heightForWidth(label->width()) <= label->height()
                            : label->sizeHint().width() <= label->width();
      if (!label->text().isEmpty() && !fits)
        note(label, label->text());
    } else if (const auto* push = qobject_cast<const QPushButton*>(control)) {
      // Within the part of the button the style draws its text in (the style's least width for
      // a push button is no part of its text).
      QStyleOptionButton option;
      option.initFrom(push);
      // Default and auto-default buttons are drawn with extra frame, so the option must carry
      // these features for the contents rectangle to match what is drawn.
      if (push->autoDefault())
        option.features |= QStyleOptionButton::AutoDefaultButton;
      if (push->isDefault())
        option.features |= QStyleOptionButton::DefaultButton;
      const QRect contents = push->style()->subElementRect(QStyle::SE_PushButtonContents, &option, push);
      if (push->fontMetrics().horizontalAdvance(push->text()) > contents.width())
        note(push, push->text());
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
      if (!button->text().isEmpty() && button->sizeHint().width() > button->width())
        note(button, button->text());
    } else if (const auto* group = qobject_cast<const QGroupBox*>(control)) {
      // A group box's minimum size hint includes the width of its title.
      if (group->minimumSizeHint().width() > group->width())
        note(group, group->title());
    } else if (const auto* combo = qobject_cast<const QComboBox*>(control)) {
      if (combo->sizeHint().width() > combo->width())
        note(combo, combo->itemText(0));
    } else if (const auto* tabs = qobject_cast<const QTabBar*>(control)) {
      // Too narrow a bar shortens its tabs' texts or scrolls them.
      if (tabs->sizeHint().width() > tabs->width())
        note(tabs, tabs->tabText(0));
    } else if (const auto* memo = qobject_cast<const QPlainTextEdit*>(control)) {
      // A plain text document's size gives its height in lines, so multiplying by the line spacing
      // gives pixels to compare with the viewport.
      if (memo->document()->size().height() * memo->fontMetrics().lineSpacing() >
          memo->viewport()->height())
        note(memo, memo->toPlainText());
    }
  }
  return cut;
}

// Every page of the main window in turn with each publishing protocol's captions, then the SMTP,
// About, caption font and network camera dialogs, checked and pictured.
QStringList CutOffInEveryWindow(TMainForm& form, TSmtpForm& smtp, TAboutForm& about,
                                CaptionFontDialog& font, const QString& language) {
  QStringList cut;
  form.show();
  // The protocol changes the main window's captions, so every page is checked with every
  // protocol's captions. processEvents lets layouts settle before sizes are measured.
  for (int protocol = 0; protocol < form.ComboBoxProtocol->count(); ++protocol) {
    form.ComboBoxProtocol->setCurrentIndex(protocol);
    for (int page = 0; page < form.PageControl->count(); ++page) {
      form.PageControl->setCurrentIndex(page);
      QApplication::processEvents();
      cut << CutOff(&form);
      // If LORVEX_SCREENSHOTS names a folder, each view is saved there, for example the German
      // third page with the second protocol as de-main-2-1.png.
      if (!qEnvironmentVariableIsEmpty("LORVEX_SCREENSHOTS"))
        form.grab().save(qEnvironmentVariable("LORVEX_SCREENSHOTS") +
                         QStringLiteral("/%1-main-%2-%3.png").arg(language).arg(page).arg(protocol));
    }
  }
  // Back to the first protocol, so the main window texts checked after this call are that
  // protocol's.
  form.ComboBoxProtocol->setCurrentIndex(0);
  const NetworkCamera camera{QStringLiteral("Garden"), QStringLiteral("rtsp://192.0.2.7/live"), {}, {}, {}};
  NetworkCameraDialog cameraDialog(&camera);
  // The object name becomes part of this dialog's picture file name.
  font.setObjectName(QStringLiteral("CaptionFontDialog"));
  for (QWidget* dialog : {static_cast<QWidget*>(&smtp), static_cast<QWidget*>(&about),
                          static_cast<QWidget*>(&font), static_cast<QWidget*>(&cameraDialog)}) {
    dialog->show();
    QApplication::processEvents();
    cut << CutOff(dialog);
    if (!qEnvironmentVariableIsEmpty("LORVEX_SCREENSHOTS"))
      dialog->grab().save(qEnvironmentVariable("LORVEX_SCREENSHOTS") +
                          QStringLiteral("/%1-%2.png").arg(language, dialog->objectName()));
    // Hidden again so that only one dialog is shown at a time.
    dialog->hide();
  }
  return cut;
}

// The texts expected in one language, one from each window checked.
struct Language {
  QByteArray language;
  QByteArray locale;
  QString ftpGroup;     // the main window
  QString smtpTitle;    // the SMTP dialog
  QString aboutButton;  // the About dialog
  QString fontTitle;    // the caption font dialog
  QString qtCancel;     // Qt's own standard buttons
  QString addCamera;    // the camera list's last entry
};

const QList<Language> Languages = {
    {"de", "de_DE.UTF-8", QStringLiteral(" FTP-Konto "), QStringLiteral("SMTP-Einstellungen"),
     QStringLiteral("OK"), QStringLiteral("Schrift"), QStringLiteral("Abbrechen"),
     QStringLiteral("Netzwerkkamera hinzufügen...")},
    {"fr", "fr_FR.UTF-8", QStringLiteral(" Compte FTP "), QStringLiteral("Réglages SMTP"),
     QStringLiteral("OK"), QStringLiteral("Police"), QStringLiteral("Annuler"),
     QStringLiteral("Ajouter une caméra réseau...")},
    {"es", "es_ES.UTF-8", QStringLiteral(" Cuenta FTP "), QStringLiteral("Configuración SMTP"),
     QStringLiteral("Aceptar"), QStringLiteral("Fuente"), QStringLiteral("Cancelar"),
     QStringLiteral("Añadir cámara de red...")},
};

// The forms live in an inner scope, so whatever they write on closing or on destruction is in the
// file before it is read. An unreadable file gives an empty array.
QByteArray SettingsAfterARun(const FormEnvironment& environment) {
  {
    TMainForm form(environment.SettingsFile());
    TSmtpForm smtp(environment.SettingsFile());
    form.show();
    EXPECT_TRUE(form.FormClose());
  }
  QFile file(environment.SettingsFile());
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

TEST(Translations, TheDesktopsLanguageIsTakenAsGettextTakesIt) {
  struct Case {
    QByteArray language, lcAll, lcMessages, lang;
    QStringList expected;
  };
  // Each case traced: LANGUAGE "fr:de" with LANG es_ES.UTF-8 gives fr, de, es_ES, with the codeset
  // dropped. LC_ALL beats LC_MESSAGES and LANG. An "@euro" modifier is dropped. A C locale gives
  // nothing, even with LANGUAGE set.
  const QList<Case> cases = {
      {"", "", "", "de_DE.UTF-8", {QStringLiteral("de_DE")}},
      {"fr:de", "", "", "es_ES.UTF-8", {QStringLiteral("fr"), QStringLiteral("de"), QStringLiteral("es_ES")}},
      {"", "es_ES.UTF-8", "fr_FR.UTF-8", "de_DE.UTF-8", {QStringLiteral("es_ES")}},
      {"", "", "fr_FR.UTF-8@euro", "de_DE.UTF-8", {QStringLiteral("fr_FR")}},
      {"de", "C", "", "fr_FR.UTF-8", {}},
      {"de", "", "", "C.UTF-8", {}},
      {"", "", "", "", {}},
  };
  for (const Case& c : cases) {
    DesktopLanguage desktop(c.language, c.lang);
    // Set after DesktopLanguage has unset them. An empty value must count as unset, and the
    // destructor at the end of each pass restores the original.
    qputenv("LC_ALL", c.lcAll);
    qputenv("LC_MESSAGES", c.lcMessages);
    EXPECT_EQ(Translations::DesktopLanguages(), c.expected) << c.language.constData() << " " << c.lang.constData();
  }
}

TEST(Translations, EachLanguageShowsItsTextsAndEveryTextFitsItsControl) {
  ErrorCollector errors;
  {
    // English first: the program's own texts fit as well.
    FormEnvironment environment;
    TMainForm form(environment.SettingsFile());
    TSmtpForm smtp(environment.SettingsFile());
    TAboutForm about;
    CaptionFontDialog font(form.state.CaptionFont, nullptr);
    // English needs no Translations object: the program's own texts are the English ones.
    EXPECT_EQ(CutOffInEveryWindow(form, smtp, about, font, QStringLiteral("en")), QStringList());
    EXPECT_EQ(form.GroupBoxFTP->title(), QStringLiteral(" FTP Account "));
    EXPECT_EQ(form.ComboBoxDriver->itemText(form.ComboBoxDriver->count() - 1),
              QStringLiteral("Add network camera..."));
  }
  for (const Language& language : Languages) {
    DesktopLanguage desktop(language.language, language.locale);
    // Built after the language is set so it reads it, and before the forms so their texts are
    // translated when they are made.
    const Translations translations;
    FormEnvironment environment;
    TMainForm form(environment.SettingsFile());
    TSmtpForm smtp(environment.SettingsFile());
    TAboutForm about;
    CaptionFontDialog font(form.state.CaptionFont, nullptr);
    const QString name = QString::fromLatin1(language.language);
    EXPECT_EQ(CutOffInEveryWindow(form, smtp, about, font, name), QStringList()) << name.toStdString();
    EXPECT_EQ(form.GroupBoxFTP->title(), language.ftpGroup);
    EXPECT_EQ(form.ComboBoxDriver->itemText(form.ComboBoxDriver->count() - 1), language.addCamera);
    EXPECT_EQ(smtp.windowTitle(), language.smtpTitle);
    EXPECT_EQ(about.ButtonClose->text(), language.aboutButton);
    EXPECT_EQ(font.windowTitle(), language.fontTitle);
    // The Cancel button's text comes from Qt's own translations, not the program's.
    EXPECT_EQ(font.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->text(),
              language.qtCancel);
  }
  // Once the last Translations object is gone, Qt's texts must be English again.
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
}

// The settings file is read by the program in any language: it is the same byte for byte.
TEST(Translations, TheSettingsFileWrittenInEachLanguageEqualsTheEnglishOne) {
  ErrorCollector errors;
  FormEnvironment english;
  const QByteArray expected = SettingsAfterARun(english);
  // A known line with its CRLF ending proves the English file was really written, so the loop does
  // not compare empty files.
  ASSERT_TRUE(expected.contains("ComboBox_x=1\r\n"));
  for (const Language& language : Languages) {
    DesktopLanguage desktop(language.language, language.locale);
    const Translations translations;
    FormEnvironment environment;
    EXPECT_EQ(SettingsAfterARun(environment), expected) << language.language.constData();
  }
}

// The check itself: a button narrower than its text is noted, one as wide as Qt makes it is not.
TEST(Translations, AButtonNarrowerThanItsTextIsNoted) {
  QWidget window;
  auto* narrow = new QPushButton(QStringLiteral("Ignore areas..."), &window);
  auto* fitting = new QPushButton(QStringLiteral("Ignore areas..."), &window);
  narrow->setObjectName(QStringLiteral("Narrow"));
  // Exactly as wide as its text leaves no room for the margins the style puts around a button's
  // contents.
  narrow->setGeometry(0, 0, narrow->fontMetrics().horizontalAdvance(narrow->text()), 30);
  // Qt's own size hint must leave room for the text.
  fitting->setGeometry(QRect(QPoint(0, 40), fitting->sizeHint()));
  window.show();
  QApplication::processEvents();
  EXPECT_EQ(CutOff(&window), QStringList{QStringLiteral("QPushButton Narrow: Ignore areas...")});
}
