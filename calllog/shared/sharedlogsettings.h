#pragma once

#include <QString>
#include <QStringList>

// Where the station's shared call log lives: a PostgreSQL server. Not
// enabled, the call log is the local file alone. The password is held in
// clear only in memory; the settings keep it protected.
struct SharedLogSettings
{
    bool enabled = false;
    QString host;
    int port = 5432;
    QString database;
    QString user;
    QString password;
    // libpq's sslmode, one of sslModes().
    QString sslMode = QStringLiteral("prefer");

    static QStringList sslModes()
    {
        return {QStringLiteral("disable"),   QStringLiteral("allow"),
                QStringLiteral("prefer"),    QStringLiteral("require"),
                QStringLiteral("verify-ca"), QStringLiteral("verify-full")};
    }

    // The server as the user names it: "host:port/database".
    QString where() const { return QStringLiteral("%1:%2/%3").arg(host).arg(port).arg(database); }
    bool operator==(const SharedLogSettings& o) const
    {
        return enabled == o.enabled && host == o.host && port == o.port && database == o.database &&
               user == o.user && password == o.password && sslMode == o.sslMode;
    }
    bool operator!=(const SharedLogSettings& o) const { return !(*this == o); }
};
