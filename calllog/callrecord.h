#pragma once

#include "lines/linestatus.h"

#include <QMetaType>
#include <QString>
#include <QtGlobal>

// One call on one line of one unit as the log keeps it. Times are
// milliseconds since the epoch (UTC); 0 means "did not happen" (or was not
// seen). Durations count whole seconds of the states seen; while the call
// runs they count up to `lastSeen`.
struct CallRecord
{
    // What the line is doing in the call; `Idle` is no call. The status
    // table of the lines says which status is which phase.
    using Phase = LineStatus::CallPhase;

    // Assigned by the file when the call is first written; 0 before.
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
    // The phase last seen and when it began by the unit's timer: a window
    // that sees the line later in the same phase since the same moment sees
    // the same call.
    Phase phase = Phase::Idle;
    qint64 phaseSince = 0;
    // The last moment a window saw the call going on.
    qint64 lastSeen = 0;
    // Ended at `lastSeen` because no window saw it end (a closed window, a
    // lost connection, a crash).
    bool endUnseen = false;
    // The PCs (host names) whose windows saw the call, in a shared log;
    // empty in a PC's own file.
    QString seenBy;
};

// Carried by the store's signals with the shared history's answers.
Q_DECLARE_METATYPE(CallRecord)
