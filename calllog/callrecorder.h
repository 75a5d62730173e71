#pragma once

#include "calllog/callrecord.h"
#include "lines/lines.h"
#include "lines/linestatus.h"
#include "session/callerinfo.h"
#include "session/ipcobject.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <array>
#include <functional>

class CallLogStore;
class Message;

// Turns one unit window's line reports into calls for the log. A call
// begins when a line leaves an idle-like state (idle, disabled, busied out,
// not installed, unknown) and ends when it returns to one. A call first
// seen on a line is looked up in the store (another window or program may
// have seen it already) or added; later changes queue a copy with the
// store, which writes it by id, and the unit's timer ticks bring the
// running totals and the time last seen up to date. When the connection
// goes, or the window closes, the open calls are closed where they were
// last seen, marked so. After a reconnect a line continues its call only if
// it is in the same phase since the same moment by the unit's timer; one
// that has come back idle ends the call when its idle state began; anything
// else is a new call. Stands beside the surface: it draws and sends nothing.
// It works on values alone (a line's index, its looked-up status, the
// unit's timer of it, its caller), so it needs no scene to be fed.
class CallRecorder : public QObject
{
    Q_OBJECT

public:
    using Clock = std::function<qint64()>;

    // Fed through its slots alone; it starts as not connected, with line 0
    // selected.
    CallRecorder(QString unitKey, CallLogStore* store, QObject* parent = nullptr);
    // Fed by one unit window's lines and session.
    CallRecorder(Lines* lines, IPCObject* session, QString unitKey, CallLogStore* store,
                 QObject* parent = nullptr);
    // Closes the calls still open, as the window closes.
    ~CallRecorder() override;

    // Milliseconds since the epoch; the system clock unless a test sets one.
    void setClock(Clock clock);
    // The open call on a line (id 0 when the line has none).
    const CallRecord& openCall(uint index) const { return calls.at(index).record; }
    QString unitKey() const { return key; }

signals:
    // The selected line and its caller, when the selection or that caller
    // changes; callId is the line's open call (0 for none).
    void callerShown(const QString& unitKey, uint line, const QString& name,
                     const QString& location, qint64 callId);

public slots:
    // A line applied `status`, which the unit says it has been in for
    // `elapsedSeconds`.
    void lineStatusReported(uint index, const LineStatus& status, uint elapsedSeconds);
    void ancillaryChanged(uint index, const CallerInfo& caller);
    void lineSelected(uint index, const CallerInfo& caller);
    void ipcChangedState(IPCObject::IPC_STATE state);
    void ipcRecvTimerTick(const Message& message);

private:
    using Phase = CallRecord::Phase;
    struct LineCall
    {
        CallRecord record;
        // The raw status last reported: a repeat of it changes nothing.
        QString status;
        // Time on hold and on air before the current phase began.
        qint64 holdMs = 0;
        qint64 airMs = 0;
        // Caller data that came while the line had no call (or had lost it).
        CallerInfo waiting;
        bool hasWaiting = false;
        // Closed when the connection went; the line's first report after
        // the reconnect tells whether it goes on.
        bool lost = false;
        // The time last seen as last handed to the store.
        qint64 writtenSeen = 0;
    };

    void applyStatus(LineCall& call, uint index, const LineStatus& lineStatus,
                     uint elapsedSeconds);
    void begin(LineCall& call, uint index, Phase phase, qint64 since, qint64 now);
    void attach(LineCall& call);
    void enter(LineCall& call, Phase phase, qint64 at, qint64 now);
    void closeUnseen(LineCall& call, qint64 at);
    void takeWaiting(LineCall& call);
    void write(LineCall& call, bool promptly);

    QString key;
    QPointer<CallLogStore> store;
    Clock clock;
    bool connected = false;
    uint selectedLine = 0;
    // The selected line's caller as last shown.
    CallerInfo shownCaller;
    std::array<LineCall, Lines::maxLines> calls;
};
