/*
 * Turns a unit window's lines, session and chat into JSON messages for the talent board, each with
 * a type field naming its kind. setWatching connects to line reports, timer ticks and system
 * status only while a browser is admitted. Reports collect line indices in dirtyLines, and the
 * zero-interval single-shot flushTimer sends them as one sorted lines message once control returns
 * to the event loop. Chat and unit state are followed from construction, so chat holds the last
 * keptChatMessages entries and snapshot can draw the whole page at any time.
 */
#include "board/boardfeed.h"

#include "lines/line.h"
#include "lines/lines.h"
#include "message/message.h"
#include "session/callerinfo.h"
#include "session/ipcobject.h"
#include "session/unitvocabulary.h"
#include "surface/items/linepanel.h"

#include <QDateTime>
#include <QJsonArray>
#include <QLocale>

#include <algorithm>

namespace {

// Idle, and any value outside the listed phases, ends up as idle.
const char* phaseWord(LineStatus::CallPhase phase)
{
    switch (phase) {
    case LineStatus::CallPhase::Ringing:
        return "ringing";
    case LineStatus::CallPhase::Waiting:
        return "waiting";
    case LineStatus::CallPhase::Talking:
        return "talking";
    case LineStatus::CallPhase::Holding:
        return "holding";
    case LineStatus::CallPhase::OnAir:
        return "onair";
    case LineStatus::CallPhase::Idle:
        break;
    }
    return "idle";
}

} // namespace

BoardFeed::BoardFeed(IPCObject* session, Lines* lines, QObject* parent)
    : QObject(parent), session(session), lines(lines)
{
    // Zero interval and single shot make the timeout run after the current pass of the event loop,
    // so every report made in that pass shares one flush.
    flushTimer.setSingleShot(true);
    flushTimer.setInterval(0);
    connect(&flushTimer, &QTimer::timeout, this, &BoardFeed::flush);
    // Rare messages, followed whether or not anyone watches.
    connect(session, &IPCObject::recvChatData, this, &BoardFeed::chatReceived);
    connect(session, &IPCObject::unitSilent, this, [this](int seconds) {
        // Only a changed silent count sends a unit message, so repeating the same count costs
        // nothing.
        if (seconds != silentSeconds) {
            silentSeconds = seconds;
            unitChanged();
        }
    });
    connect(session, &IPCObject::changedState, this, [this] {
        // A state change ends any silence, so the count restarts at zero before the unit goes out.
        silentSeconds = 0;
        unitChanged();
    });
}

void BoardFeed::setWatching(bool on)
{
    // Without this check, repeating a state would disconnect and reconnect for nothing and drop
    // pending changes.
    if (on == watching) {
        return;
    }
    watching = on;
    // Turning watching on or off starts clean: old connections go, and indices not yet flushed are
    // dropped along with the timer.
    for (const QMetaObject::Connection& c : std::as_const(watchConnections)) {
        disconnect(c);
    }
    watchConnections.clear();
    dirtyLines.clear();
    flushTimer.stop();
    // With either guarded pointer gone there is nothing to follow, although watching stays set.
    if (!on || !lines || !session) {
        return;
    }
    // After the lines' own slots: the unit window made its lines first, so
    // a line has applied a report (or a tick) before the board reads it.
    watchConnections << connect(lines, &Lines::lineStatusReported, this,
                                [this](uint index) { lineReported(index); });
    watchConnections << connect(lines, &Lines::ancillaryChanged, this,
                                [this](uint index) { lineReported(index); });
    watchConnections << connect(session, &IPCObject::recvTimerTick, this, &BoardFeed::ticked);
    watchConnections << connect(session, &IPCObject::recvSystemStatus, this,
                                &BoardFeed::linesRecounted);
}

void BoardFeed::lineReported(uint index)
{
    dirtyLines.insert(index);
    // Only the first report of a pass starts the timer; later reports just add their index, and a
    // repeated index counts once in the set.
    if (!flushTimer.isActive()) {
        flushTimer.start();
    }
}

void BoardFeed::ticked()
{
    // The lines have counted the second already. Reports still waiting to
    // go out are read when they go, with the second in them, so the tick
    // goes first and the browser counts it only on what it had.
    emit outgoing(QJsonObject{{QStringLiteral("type"), QStringLiteral("tick")}});
}

void BoardFeed::linesRecounted()
{
    if (lines) {
        // Every slot up to maxLines is marked, not just the ones counted, so a line whose shown
        // flag changed with the new count is sent as well.
        for (uint i = 0; i < Lines::maxLines; ++i) {
            dirtyLines.insert(i);
        }
        flushTimer.start();
    }
}

void BoardFeed::flush()
{
    // A flush after the lines went, or with nothing marked, sends nothing and forgets its indices.
    if (!watching || !lines || dirtyLines.isEmpty()) {
        dirtyLines.clear();
        return;
    }
    // Sorting keeps the message in line order: reports for indices 5, 2 and 5 send index 2 then 5,
    // shown as n 3 and 6.
    QList<uint> order = dirtyLines.values();
    std::sort(order.begin(), order.end());
    dirtyLines.clear();
    QJsonArray changed;
    for (uint index : std::as_const(order)) {
        changed.append(lineObject(index));
    }
    emit outgoing(QJsonObject{{QStringLiteral("type"), QStringLiteral("lines")},
                              {QStringLiteral("lines"), changed}});
}

void BoardFeed::chatReceived(const Message& message)
{
    // The time is taken on arrival, in the locale's short format, so a browser arriving later sees
    // the same stamp as one that was watching.
    QJsonObject entry{
        {QStringLiteral("from"), message.attributes.get_string(UnitAttribute::from, QString())},
        {QStringLiteral("text"), message.attributes.get_string(UnitAttribute::text, QString())},
        {QStringLiteral("at"), QLocale().toString(QTime::currentTime(), QLocale::ShortFormat)}};
    chat.push_back(entry);
    // Bounded at keptChatMessages: the 51st message pushes out the oldest.
    if (chat.size() > size_t(keptChatMessages)) {
        chat.pop_front();
    }
    // A message is kept even when nobody watches, but it is only sent while watching.
    if (watching) {
        emit outgoing(QJsonObject{{QStringLiteral("type"), QStringLiteral("chat")},
                                  {QStringLiteral("entry"), entry}});
    }
}

void BoardFeed::setUnitState(const QString& newIdentity, const QString& newSummary, bool newLive)
{
    if (newIdentity == identity && newSummary == summary && newLive == live) {
        return;
    }
    identity = newIdentity;
    summary = newSummary;
    live = newLive;
    unitChanged();
}

void BoardFeed::unitChanged()
{
    if (watching) {
        emit outgoing(QJsonObject{{QStringLiteral("type"), QStringLiteral("unit")},
                                  {QStringLiteral("unit"), unitObject()}});
    }
}

QJsonObject BoardFeed::unitObject() const
{
    // The page shows live only when all three hold: the window says live, the session is ready and
    // the unit is not silent. A silence of 3 seconds sends live false with silentSeconds 3. Once
    // the session is gone, staleAfterMs falls back to SilenceWatch::minStaleMs.
    const bool ready = session && session->currentState() == IPCObject::IPC_READY;
    return QJsonObject{
        {QStringLiteral("identity"), identity},
        {QStringLiteral("summary"), summary},
        {QStringLiteral("live"), live && ready && silentSeconds == 0},
        {QStringLiteral("silentSeconds"), silentSeconds},
        {QStringLiteral("staleAfterMs"),
         double(session ? session->staleAfterMs() : SilenceWatch::minStaleMs)},
    };
}

QJsonObject BoardFeed::lineObject(uint index) const
{
    QJsonObject object{{QStringLiteral("n"), int(index) + 1}};
    if (!lines || index >= Lines::maxLines) {
        return object;
    }
    Line* line = lines->line(index);
    const LineStatus& status = line->currentStatus();
    const LinePanel* panel = line->linePanel();
    const LineStatus::CallPhase phase = status.callPhase();
    // Slots past the current line count are still described, with shown false, so the page can
    // hide them.
    object.insert(QStringLiteral("shown"), index < lines->lineCount());
    object.insert(QStringLiteral("phase"), QLatin1String(phaseWord(phase)));
    object.insert(QStringLiteral("state"), status.stateName());
    object.insert(QStringLiteral("words"), line->stateWords());
    object.insert(QStringLiteral("tag"), line->stateTag());
    object.insert(QStringLiteral("color"), LinePanel::statusColor(panel->shownColorCode()).name());
    object.insert(QStringLiteral("screened"),
                  status.lampRule() == LineStatus::LampRule::ScreenedHold);
    object.insert(QStringLiteral("priority"), line->hasPriority());
    object.insert(QStringLiteral("locked"), line->isLocked());
    object.insert(QStringLiteral("elapsed"), double(line->elapsedSeconds()));
    // A channel is given only to a line on air in location 0 (red) or 1 (blue); any other location
    // gets no channel key.
    if (status.lampRule() == LineStatus::LampRule::Air && line->location() >= 0 &&
        line->location() <= 1) {
        object.insert(QStringLiteral("channel"),
                      line->location() == 0 ? QStringLiteral("red") : QStringLiteral("blue"));
    }
    // A caller shows from the moment someone talked to them; what a line
    // keeps while ringing or idle belongs to no call on it.
    if (phase != LineStatus::CallPhase::Idle && phase != LineStatus::CallPhase::Ringing) {
        const LineAttributes& caller = line->callerAttributes();
        // The modulo keeps an index past the end of moodKeys inside it, so an index equal to the
        // number of keys reads the first key.
        const uint mood = caller.moodidx % CallerInfo::moodKeys.size();
        object.insert(QStringLiteral("name"), caller.name);
        object.insert(QStringLiteral("location"), caller.location);
        object.insert(QStringLiteral("topic"), caller.topic);
        object.insert(QStringLiteral("notes"), caller.notes);
        // Gender index 1 is M and 2 is F; any other value leaves both gender fields empty.
        object.insert(QStringLiteral("gender"), caller.genderidx == 1   ? QStringLiteral("M")
                                                : caller.genderidx == 2 ? QStringLiteral("F")
                                                                        : QString());
        object.insert(QStringLiteral("genderName"), caller.genderidx == 1 || caller.genderidx == 2
                                                        ? CallerInfo::genderName(caller.genderidx)
                                                        : QString());
        object.insert(QStringLiteral("mood"), QLatin1String(CallerInfo::moodKeys[mood]));
        object.insert(QStringLiteral("moodName"), CallerInfo::moodName(mood));
    }
    return object;
}

QJsonObject BoardFeed::snapshot() const
{
    QJsonArray lineList;
    // The snapshot holds every slot, shown or not, so later lines messages can be placed by their
    // n.
    for (uint i = 0; i < Lines::maxLines; ++i) {
        lineList.append(lineObject(i));
    }
    QJsonArray chatList;
    for (const QJsonObject& entry : chat) {
        chatList.append(entry);
    }
    return QJsonObject{{QStringLiteral("type"), QStringLiteral("snapshot")},
                       {QStringLiteral("unit"), unitObject()},
                       {QStringLiteral("lines"), lineList},
                       {QStringLiteral("chat"), chatList}};
}

QJsonObject BoardFeed::texts()
{
    // Built on each call through tr, so the texts follow whatever translation is installed when it
    // is called.
    return QJsonObject{
        {QStringLiteral("title"), tr("Talent board")},
        {QStringLiteral("lines"), tr("Lines")},
        {QStringLiteral("waiting"), tr("Waiting")},
        {QStringLiteral("onAir"), tr("On air")},
        {QStringLiteral("chat"), tr("Studio chat")},
        {QStringLiteral("noneWaiting"), tr("No callers waiting")},
        {QStringLiteral("noneOnAir"), tr("Nobody on air")},
        {QStringLiteral("stale"), tr("Stale: no current data from the unit")},
        {QStringLiteral("lost"), tr("Board lost the program, reconnecting")},
        {QStringLiteral("password"), tr("Board password")},
        {QStringLiteral("open"), tr("Open the board")},
        {QStringLiteral("refused"), tr("Wrong password")},
        //: Label of the talent board's field for a chat message from the host
        {QStringLiteral("say"), tr("Message to the studio chat")},
        //: Button of the talent board that sends the host's chat message
        {QStringLiteral("send"), tr("Send")},
        {QStringLiteral("chatRefused"),
         tr("Not sent: the board may not write to the chat, or the unit is not connected.")},
    };
}
