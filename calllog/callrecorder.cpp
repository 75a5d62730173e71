#include "calllog/callrecorder.h"

#include "calllog/calllogstore.h"

#include <QDateTime>

#include <algorithm>

namespace {

// The unit's own timer of a state is trusted for at most a day: beyond
// that it says more about the unit than about the call.
constexpr qint64 longestStateMs = 24 * 3600 * 1000;

// A call whose totals do not move (ringing, talking, waiting) has its time
// last seen written this often: often enough that no other program takes it
// for abandoned, rarely enough that twelve ringing lines cost next to
// nothing.
constexpr qint64 seenRefreshMs = 5000;
static_assert(2 * seenRefreshMs + CallLogStore::flushDelayMs < CallLogStore::abandonedAfterMs,
              "a watched call is never taken for abandoned");

bool hasCaller(const CallRecord& r)
{
    return !r.name.isEmpty() || !r.location.isEmpty() || !r.topic.isEmpty() || !r.notes.isEmpty();
}

// From a line's attributes or from another record: the fields share names.
template <typename Caller> void takeCaller(CallRecord& r, const Caller& a)
{
    r.name = a.name;
    r.location = a.location;
    r.topic = a.topic;
    r.notes = a.notes;
    r.gender = a.gender;
    r.mood = a.mood;
}

// The time a stored call had spent in its phase when it was last seen: its
// totals less this are what it held before the phase began.
qint64 runningMs(const CallRecord& r, CallRecord::Phase phase)
{
    return r.phase == phase ? std::max<qint64>(0, r.lastSeen - r.phaseSince) : 0;
}

} // namespace

CallRecorder::CallRecorder(QString unitKey, CallLogStore* store, QObject* parent)
    : QObject(parent), key(std::move(unitKey)), store(store),
      clock([] { return QDateTime::currentMSecsSinceEpoch(); })
{
}

CallRecorder::CallRecorder(Lines* lines, IPCObject* session, QString unitKey, CallLogStore* store,
                           QObject* parent)
    : CallRecorder(std::move(unitKey), store, parent)
{
    connected = session->currentState() == IPCObject::IPC_READY;
    selectedLine = lines->selected();
    connect(lines, &Lines::lineStatusReported, this, &CallRecorder::lineStatusReported);
    connect(lines, &Lines::ancillaryChanged, this, &CallRecorder::ancillaryChanged);
    connect(lines, &Lines::lineSelected, this, &CallRecorder::lineSelected);
    connect(session, &IPCObject::changedState, this, &CallRecorder::ipcChangedState);
    connect(session, &IPCObject::recvTimerTick, this, &CallRecorder::ipcRecvTimerTick);
}

CallRecorder::~CallRecorder()
{
    const qint64 now = clock();
    for (LineCall& call : calls) {
        if (call.record.phase != Phase::Idle && !call.lost) {
            closeUnseen(call, now);
        }
    }
}

void CallRecorder::setClock(Clock newClock)
{
    clock = std::move(newClock);
}

void CallRecorder::lineStatusReported(uint index, const LineStatus& lineStatus, uint elapsedSeconds)
{
    if (!store || index >= calls.size()) {
        return;
    }
    const qint64 before = calls[index].record.id;
    applyStatus(calls[index], index, lineStatus, elapsedSeconds);
    // A window that connects mid-call hears the caller before the status:
    // the selected line was shown with no call, and must be shown again
    // with the call it now has, or its own call counts as an earlier one.
    if (index == selectedLine && calls[index].record.id != before) {
        emit callerShown(key, index, shownCaller.name, shownCaller.location,
                         calls[index].record.id);
    }
}

void CallRecorder::applyStatus(LineCall& call, uint index, const LineStatus& lineStatus,
                               uint elapsedSeconds)
{
    const QString& status = lineStatus.text();
    const Phase next = lineStatus.callPhase();
    // The unit reports how long the line has been in this state: zero for a
    // change it has just made, more for a state that began while this window
    // was not connected.
    const qint64 now = clock();
    const qint64 since = now - std::min(qint64(elapsedSeconds) * 1000, longestStateMs);

    if (call.lost) {
        call.lost = false;
        call.status = status;
        const CallRecord& r = call.record;
        if (next == r.phase && qAbs(since - r.phaseSince) <= CallLogStore::matchToleranceMs) {
            // The same call went on while the window could not see it.
            takeWaiting(call);
            enter(call, next, r.phaseSince, now);
            return;
        }
        if (next == Phase::Idle) {
            // It ended meanwhile, when the unit says the line went idle.
            enter(call, next, std::max(since, r.phaseSince), now);
            return;
        }
        // Another call: the lost one stays closed where it was last seen.
        call.record = CallRecord();
        begin(call, index, next, since, now);
        return;
    }
    if (status == call.status) {
        return; // the next ring, or a refresh of what the line showed
    }
    call.status = status;
    if (call.record.phase == Phase::Idle) {
        if (next != Phase::Idle) {
            begin(call, index, next, since, now);
        }
        return;
    }
    enter(call, next, std::max(since, call.record.phaseSince), now);
}

void CallRecorder::begin(LineCall& call, uint index, Phase phase, qint64 since, qint64 now)
{
    CallRecord& r = call.record;
    r = CallRecord();
    r.unitKey = key;
    r.line = index;
    r.started = since;
    r.phaseSince = since;
    r.lastSeen = now;
    call.holdMs = 0;
    call.airMs = 0;
    takeWaiting(call);
    enter(call, phase, since, now);
}

// Finds the call in the store, or adds it: another window or program may
// have seen it first, and then its times, totals and caller come from there.
void CallRecorder::attach(LineCall& call)
{
    const CallRecord seen = call.record;
    bool found = false;
    const CallRecord stored = store->attach(seen, &found);
    if (!stored.id) {
        return; // tried again at the next write
    }
    if (!found) {
        call.record.id = stored.id;
        return;
    }
    call.record = stored;
    CallRecord& r = call.record;
    call.holdMs = std::max<qint64>(0, r.holdSeconds * 1000LL - runningMs(r, Phase::Holding));
    call.airMs = std::max<qint64>(0, r.airSeconds * 1000LL - runningMs(r, Phase::OnAir));
    if (hasCaller(seen)) {
        takeCaller(r, seen);
    }
    r.lastSeen = seen.lastSeen;
}

// The call goes into `phase` at `at` (a new phase, or the same one going on
// after a reconnect), seen now.
void CallRecorder::enter(LineCall& call, Phase phase, qint64 at, qint64 now)
{
    CallRecord& r = call.record;
    if (phase != r.phase || at != r.phaseSince) {
        const qint64 spent = std::max<qint64>(0, at - r.phaseSince);
        if (r.phase == Phase::Holding) {
            call.holdMs += spent;
        } else if (r.phase == Phase::OnAir) {
            call.airMs += spent;
            r.offAir = at;
        }
        r.phase = phase;
        r.phaseSince = at;
    }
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
    r.endUnseen = false;
    r.lastSeen = std::max(now, at);
    write(call, true);
    if (phase == Phase::Idle) {
        call.record = CallRecord();
    }
}

void CallRecorder::closeUnseen(LineCall& call, qint64 at)
{
    call.record.lastSeen = at;
    if (!store || !call.record.id) {
        return;
    }
    CallRecord closed = call.record;
    const qint64 running = std::max<qint64>(0, at - closed.phaseSince);
    closed.holdSeconds = int((call.holdMs + (closed.phase == Phase::Holding ? running : 0)) / 1000);
    closed.airSeconds = int((call.airMs + (closed.phase == Phase::OnAir ? running : 0)) / 1000);
    if (closed.phase == Phase::OnAir) {
        closed.offAir = at;
    }
    closed.ended = at;
    closed.endUnseen = true;
    // The phase stays: a window that sees the call go on finds it by it.
    store->queue(closed, CallLogStore::Write::Promptly);
}

void CallRecorder::takeWaiting(LineCall& call)
{
    if (call.hasWaiting) {
        takeCaller(call.record, call.waiting);
        call.hasWaiting = false;
    }
}

// Hands the call to the store, added (or found) first if it is not there
// yet, with its totals up to the time last seen.
void CallRecorder::write(LineCall& call, bool promptly)
{
    if (!store) {
        return;
    }
    CallRecord& r = call.record;
    if (!r.id) {
        attach(call);
        if (!r.id) {
            return;
        }
    }
    const qint64 until = r.phase == Phase::Idle ? r.ended : r.lastSeen;
    const qint64 running = std::max<qint64>(0, until - r.phaseSince);
    r.holdSeconds = int((call.holdMs + (r.phase == Phase::Holding ? running : 0)) / 1000);
    r.airSeconds = int((call.airMs + (r.phase == Phase::OnAir ? running : 0)) / 1000);
    call.writtenSeen = r.lastSeen;
    store->queue(r, promptly ? CallLogStore::Write::Promptly : CallLogStore::Write::Batched);
}

void CallRecorder::ipcChangedState(IPCObject::IPC_STATE state)
{
    if (state == IPCObject::IPC_READY) {
        connected = true;
        return;
    }
    if (!connected) {
        return;
    }
    connected = false;
    const qint64 now = clock();
    for (LineCall& call : calls) {
        if (call.record.phase != Phase::Idle && !call.lost) {
            closeUnseen(call, now);
            call.lost = true;
        }
    }
}

void CallRecorder::ipcRecvTimerTick(const Message&)
{
    if (!connected || !store) {
        return;
    }
    const qint64 now = clock();
    for (LineCall& call : calls) {
        CallRecord& r = call.record;
        if (r.phase == Phase::Idle || call.lost) {
            continue;
        }
        r.lastSeen = now;
        const bool totalsMove = r.phase == Phase::Holding || r.phase == Phase::OnAir;
        if (totalsMove || now - call.writtenSeen >= seenRefreshMs) {
            write(call, false);
        }
    }
}

void CallRecorder::ancillaryChanged(uint index, const CallerInfo& caller)
{
    if (index >= calls.size()) {
        return;
    }
    LineCall& call = calls[index];
    if (call.record.phase == Phase::Idle || call.lost) {
        call.waiting = caller;
        call.hasWaiting = caller.hasText();
    } else if (caller.hasText()) {
        // An empty set is the reset that follows some state changes, not a
        // screener wiping the caller: the call keeps what it had.
        takeCaller(call.record, caller);
        write(call, false);
    }
    if (index == selectedLine) {
        shownCaller = caller;
        emit callerShown(key, index, caller.name, caller.location, call.record.id);
    }
}

void CallRecorder::lineSelected(uint index, const CallerInfo& caller)
{
    if (index >= calls.size()) {
        return;
    }
    selectedLine = index;
    shownCaller = caller;
    emit callerShown(key, index, caller.name, caller.location, calls[index].record.id);
}
