#pragma once

#include <QSettings>
#include <QString>

// Where the program keeps what the user set (unit list, window geometry,
// switches): every reader and writer opens QSettings with these names.
class UserSettings
{
public:
    static QString organization() { return QStringLiteral("Orvane"); }
    static QString application() { return QStringLiteral("ZAVI Zaverid Desktop"); }
    // For a read or write in passing; holders of a QSettings member use the
    // names above.
    static QSettings open() { return QSettings(organization(), application()); }
};
