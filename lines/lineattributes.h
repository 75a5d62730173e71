#pragma once

#include <QString>

// Caller information of one line as a screener types it. The field names are
// also the attribute names of "ancillary_data".
struct LineAttributes
{
    QString name;
    QString location;
    QString topic;
    QString notes;
    // 1 male, 2 female, anything else unknown.
    quint32 genderidx = 0;
    QString gender = QStringLiteral("unknown");
    // Shown as emoticon moodidx % 10.
    quint32 moodidx = 0;
    QString mood = QStringLiteral("neutral");
};
