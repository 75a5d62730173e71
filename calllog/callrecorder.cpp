#include "calllog/callrecorder.h"

#include "calllog/calllogstore.h"
#include "lines/line.h"

#include <QDateTime>

#include <algorithm>

namespace {

// The unit's own timer of a state is trusted for at most a day: beyond
// that it says more about the unit than about the call.
constexpr qint64 longestStateMs = 24 * 3600 * 1000;

bool hasCaller(const LineAttributes& a)
{
    return !a.name.isEmpty() || !a.location.isEmpty() || !a.topic.isEmpty() || !a.notes.isEmpty();
}

void takeCaller(CallRecord& r, const LineAttributes& a)
{
    r.name = a.name;
    r.location = a.location;
    r.topic = a.topic;
    r.notes = a.notes;
    r.gender = a.gender;
    r.mood = a.mood;
}

} // namespace

CallRecorder::CallRecorder(Lines* lines, QString unitKey, CallLogStore* store, QObject* parent)
    : QObject(parent), lines(lines), key(std::move(unitKey)), store(store),
      clock([] { return QDateTime::currentMSecsSinceEpoch(); })
{
    connect(lines, &Lines::lineStatusChanged, this, &CallRecorder::lineStatusChanged);
    connect(lines, &Lines::ancillaryChanged, this, &CallRecorder::ancillaryChanged);
    connect(lines, &Lines::lineSelected, this, &CallRecorder::lineSelected);
}

CallRecorder::~CallRecorder()
{
    const qint64 now = clock();
    for (LineCall& call : calls) {
        if (call.phase != Phase::Idle) {
            enter(call, Phase::Idle, std::max(now, call.since));
        }
    }
}

void CallRecorder::setClock(Clock newClock)
{
    clock = std::move(newClock);
}

CallRecorder::Phase CallRecorder::phaseOf(const QString& status)
{
    struct Entry
    {
        const char* status;
        Phase phase;
    };
    static const Entry table[] = {
        {"ringing", Phase::Ringing},
        {"on hold", Phase::Holding},
        {"on screened hold", Phase::Holding},
        {"on handset", Phase::Talking},
        {"on air", Phase::OnAir},
        {"remote (on hold)", Phase::Holding},
        {"remote (on screened hold)", Phase::Holding},
        {"remote (on handset)", Phase::Talking},
        {"remote (on air)", Phase::OnAir},
        {"on auto attendant", Phase::Waiting},
        {"remote (on auto attendant)", Phase::Waiting},
    };
    for (const Entry& entry : table) {
        if (status == QLatin1String(entry.status)) {
            return entry.phase;
        }
    }
    // Idle, disabled, busied out, not installed, and anything unknown.
    return Phase::Idle;
}

void CallRecorder::lineStatusChanged(uint index, const QString& status)
{
    if (!store || index >= calls.size()) {
        return;
    }
    LineCall& call = calls[index];
    const Phase next = phaseOf(status);
    if (call.phase == Phase::Idle && next == Phase::Idle) {
        return;
    }
    // The unit reports how long the line has been in this state: zero for a
    // change it has just made, more for a state that began while this window
    // was not connected.
    const qint64 now = clock();
    const qint64 inState =
        std::min(qint64(lines->line(index)->elapsedSeconds()) * 1000, longestStateMs);
    if (call.phase == Phase::Idle) {
        call.record = CallRecord();
        call.record.id = store->newCallId();
        call.record.unitKey = key;
        call.record.line = index;
        call.record.started = now - inState;
        call.since = call.record.started;
        call.holdMs = 0;
        call.airMs = 0;
        if (call.hasWaiting) {
            takeCaller(call.record, call.waiting);
            call.hasWaiting = false;
        }
    }
    enter(call, next, std::max(now - inState, call.since));
}

void CallRecorder::enter(LineCall& call, Phase phase, qint64 at)
{
    CallRecord& r = call.record;
    const qint64 spent = at - call.since;
    if (call.phase == Phase::Holding) {
        call.holdMs += spent;
    } else if (call.phase == Phase::OnAir) {
        call.airMs += spent;
        r.offAir = at;
    }
    call.phase = phase;
    call.since = at;
    switch (phase) {
    case Phase::Ringing:
        if (!r.rang && !r.answered) {
            r.rang = at;
        }
        break;
    case Phase::Talking:
    case Phase::Holding:
    case Phase::OnAir:
        if (!r.answered) {
            r.answered = at;
        }
        if (phase == Phase::OnAir && !r.onAir) {
            r.onAir = at;
        }
        break;
    case Phase::Idle:
        r.ended = at;
        break;
    case Phase::Waiting:
        break;
    }
    r.holdSeconds = int(call.holdMs / 1000);
    r.airSeconds = int(call.airMs / 1000);
    queue(call);
    if (phase == Phase::Idle) {
        call.record = CallRecord();
    }
}

void CallRecorder::queue(LineCall& call)
{
    if (store) {
        store->queue(call.record);
    }
}

void CallRecorder::ancillaryChanged(uint index, LineAttributes& attributes, bool)
{
    if (index >= calls.size()) {
        return;
    }
    LineCall& call = calls[index];
    if (call.phase == Phase::Idle) {
        call.waiting = attributes;
        call.hasWaiting = hasCaller(attributes);
    } else if (hasCaller(attributes)) {
        // An empty set is the reset that follows some state changes, not a
        // screener wiping the caller: the call keeps what it had.
        takeCaller(call.record, attributes);
        queue(call);
    }
    if (index == lines->selected()) {
        emit callerShown(key, index, attributes.name, attributes.location, call.record.id);
    }
}

void CallRecorder::lineSelected(uint index, LineAttributes& attributes)
{
    if (index >= calls.size()) {
        return;
    }
    emit callerShown(key, index, attributes.name, attributes.location, calls[index].record.id);
}
