#pragma once

#include <QString>
#include <QtGlobal>

// One call on one line of one unit as the log keeps it. Times are
// milliseconds since the epoch (UTC); 0 means "did not happen" (or was not
// seen). Durations count whole seconds of the states seen.
struct CallRecord
{
    qint64 id = 0;
    QString unitKey;
    uint line = 0;
    // When the call was first seen: when it rang, or, for a call already
    // under way when the window connected, when the unit says its state began.
    qint64 started = 0;
    qint64 rang = 0;
    qint64 answered = 0;
    qint64 onAir = 0;
    qint64 offAir = 0;
    qint64 ended = 0;
    int holdSeconds = 0;
    int airSeconds = 0;
    QString name;
    QString location;
    QString topic;
    QString notes;
    QString gender;
    QString mood;
};
