#pragma once

#include <QLocale>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTranslator>

// The language of the program's texts and the locale of its dates: the
// system's (QLocale::system(), from LANG or LC_ALL) unless the user chose one
// in the main window, which is stored in the settings. Applying a language
// installs its translators on the application, which sends every widget a
// QEvent::LanguageChange, and makes its locale the default QLocale.
class LanguageChoice : public QObject
{
    Q_OBJECT

public:
    // Reads the stored choice and applies it.
    explicit LanguageChoice(QObject* parent = nullptr);
    // Takes its translators off the application again.
    ~LanguageChoice() override;

    // The choices offered: the empty code (the system's language) first,
    // then "en", "de", "es".
    static QStringList codes();
    // A choice as the menu names it: "System language" translated, each
    // language in itself ("Deutsch").
    static QString displayName(const QString& code);
    // The settings key of the choice.
    static const char* const settingKey;

    QString chosen() const { return code; }
    // The locale the program's texts and dates follow now.
    QLocale locale() const { return current; }
    // Stores the choice and applies it at once; an unknown code counts as
    // the system's language.
    void choose(const QString& newCode);

signals:
    void changed();

private:
    void apply();

    QString code;
    QLocale current;
    QTranslator own;
    QTranslator qtBase;
    bool ownInstalled = false;
    bool qtBaseInstalled = false;
};
