#pragma once

#include "calllog/callrecord.h"
#include "lines/lineattributes.h"
#include "lines/lines.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <array>
#include <functional>

class CallLogStore;

// Turns one unit window's line reports into calls for the log. A call
// begins when a line leaves an idle-like state (idle, disabled, busied out,
// not installed, unknown) and ends when it returns to one or the window
// closes. A lost connection neither ends nor splits a call: the lines keep
// their status through a reconnect, so a line that is still in its call
// after the refresh changes nothing, and one that comes back idle ends the
// call when the unit says its idle state began (its "time"), not at the
// moment the refresh arrived. Each change queues a copy of the call with
// the store, which writes later: no disk work happens here.
// Stands beside the surface: it draws and sends nothing.
class CallRecorder : public QObject
{
    Q_OBJECT

public:
    using Clock = std::function<qint64()>;

    CallRecorder(Lines* lines, QString unitKey, CallLogStore* store, QObject* parent = nullptr);
    // Ends the calls still open, as the window closes.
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
    void lineStatusChanged(uint index, const QString& status);
    void ancillaryChanged(uint index, LineAttributes& attributes, bool local);
    void lineSelected(uint index, LineAttributes& attributes);

private:
    enum class Phase { Idle, Ringing, Waiting, Talking, Holding, OnAir };
    struct LineCall
    {
        CallRecord record;
        Phase phase = Phase::Idle;
        qint64 since = 0;
        qint64 holdMs = 0;
        qint64 airMs = 0;
        // Caller data that came while the line had no call.
        LineAttributes waiting;
        bool hasWaiting = false;
    };

    static Phase phaseOf(const QString& status);
    void enter(LineCall& call, Phase phase, qint64 at);
    void queue(LineCall& call);

    Lines* lines;
    QString key;
    QPointer<CallLogStore> store;
    Clock clock;
    std::array<LineCall, Lines::maxLines> calls;
};
