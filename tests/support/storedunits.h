#pragma once

#include <QList>
#include <QSettings>
#include <QStringList>
#include <QVariant>

// Replaces the stored settings with a unit list of these rows, as the
// program's own store holds it.
inline void seedUnits(const QList<QStringList>& units)
{
    QVariantList table;
    for (const QStringList& unit : units) {
        table.append(QVariant(unit));
    }
    QSettings settings(QStringLiteral("Orvane"), QStringLiteral("ZAVI Zaverid Desktop"));
    settings.clear();
    settings.setValue(QStringLiteral("hostTable"), table);
    settings.sync();
}
