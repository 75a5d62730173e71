#include "app/languagechoice.h"

#include "settings/usersettings.h"

#include <QCoreApplication>
#include <QLibraryInfo>

const char* const LanguageChoice::settingKey = "language";

LanguageChoice::LanguageChoice(QObject* parent) : QObject(parent)
{
    const QString stored = UserSettings::open().value(QLatin1String(settingKey)).toString();
    code = codes().contains(stored) ? stored : QString();
    apply();
}

LanguageChoice::~LanguageChoice()
{
    if (ownInstalled) {
        QCoreApplication::removeTranslator(&own);
    }
    if (qtBaseInstalled) {
        QCoreApplication::removeTranslator(&qtBase);
    }
}

QStringList LanguageChoice::codes()
{
    return {QString(), QStringLiteral("en"), QStringLiteral("de"), QStringLiteral("es")};
}

QString LanguageChoice::displayName(const QString& code)
{
    // Each language by its own name, never translated: whoever reads it
    // finds it whatever the program shows now.
    if (code == QLatin1String("en")) {
        return QStringLiteral("English");
    }
    if (code == QLatin1String("de")) {
        return QStringLiteral("Deutsch");
    }
    if (code == QLatin1String("es")) {
        return QStringLiteral(u"Espa\u00f1ol");
    }
    return tr("System language");
}

void LanguageChoice::choose(const QString& newCode)
{
    const QString valid = codes().contains(newCode) ? newCode : QString();
    UserSettings::open().setValue(QLatin1String(settingKey), valid);
    if (valid == code) {
        return;
    }
    code = valid;
    apply();
    emit changed();
}

void LanguageChoice::apply()
{
    current = code.isEmpty() ? QLocale::system() : QLocale(code);
    QLocale::setDefault(current);

    if (ownInstalled) {
        QCoreApplication::removeTranslator(&own);
    }
    if (qtBaseInstalled) {
        QCoreApplication::removeTranslator(&qtBase);
    }
    // English is the source language; its file holds only the forms of the
    // texts that name a number ("1 minute", "2 minutes"). A language without
    // a file of its own is shown in English, with those forms too.
    const bool english = current.language() == QLocale::English;
    const QString folder = QStringLiteral(":/i18n");
    const bool loaded =
        (!english && own.load(current, QStringLiteral("zavi"), QStringLiteral("_"), folder)) ||
        own.load(QStringLiteral("zavi_en"), folder);
    ownInstalled = loaded && QCoreApplication::installTranslator(&own);
    // Qt's own texts (standard dialog buttons), where the system has them.
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    const QString qtTranslations = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
#else
    const QString qtTranslations = QLibraryInfo::location(QLibraryInfo::TranslationsPath);
#endif
    qtBaseInstalled =
        !english &&
        qtBase.load(current, QStringLiteral("qtbase"), QStringLiteral("_"), qtTranslations) &&
        QCoreApplication::installTranslator(&qtBase);
}
