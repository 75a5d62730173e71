#pragma once

#include <QSettings>
#include <QString>

// Where the program keeps what the user set (unit list, window geometry,
// switches): every reader and writer opens the store through this class.
//
// The file is UTF-8, as Qt 6 always reads and writes it. Qt 5 must be told:
// left alone it escapes what is not ASCII when writing and reads raw UTF-8
// (a file written by the Qt 6 build, or a default password a provisioning
// script put there) as Latin-1. Either build reads the other's escapes.
class UserSettings : public QSettings
{
public:
    UserSettings() : QSettings(organization(), application())
    {
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
        setIniCodec("UTF-8");
#endif
    }

    static QString organization()
    {
        return QStringLiteral("Orvane");
    }
    static QString application()
    {
        return QStringLiteral("ZAVI Zaverid Desktop");
    }
    // For a read or write in passing; holders of a member use the class.
    static UserSettings open()
    {
        return UserSettings();
    }
};
