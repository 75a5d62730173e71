#pragma once

#include "lines/lines.h"
#include "lines/linestatus.h"
#include "session/ipcobject.h"
#include "accessibility/spokentext.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <array>

class Message;
class ZAVIGui;

// Says what happens in a unit window without the user searching for it: a
// line that starts ringing (also one found ringing on connecting), is taken
// elsewhere, goes on air or is dropped; the new state of a line after one of
// its buttons was pressed, once the unit reports it; a chat
// message, a refusal the unit explains, the keys' hints, and the connection
// going stale, lost or back. Sends nothing.
//
// Each change is said once, through the notice of the view the window shows
// (a SpokenText announcement). A screen reader speaks the notice's latest
// text and cuts short what it was saying, so nothing is said on top of an
// announcement still being spoken: what comes meanwhile, or in the same
// burst of reports, waits and is then said together, in order.
class SurfaceAnnouncer : public QObject
{
    Q_OBJECT

public:
    // Listens to the window's lines, session and keys; `window` must
    // outlive it.
    explicit SurfaceAnnouncer(ZAVIGui* window);
    ~SurfaceAnnouncer() override;

    SpokenText* surfaceNotice() { return &onSurface; }
    SpokenText* offlineNotice() { return &offline; }
    // Drops what was said and what waits to be said: after a language
    // switch it would be heard in the language before.
    void forget();
    // Something is waiting to be said.
    bool isHolding() const { return !waiting.isEmpty(); }

    // About how long a screen reader takes to say `text` at its usual
    // rate, with the role word it puts before a notice.
    static int speakingMs(const QString& text);

public slots:
    void lineRinging(uint index);
    void lineStatusReported(uint index, const LineStatus& status, uint elapsedSeconds);
    void ipcRecvChatData(const Message& message);
    void ipcRecvLogMessage(const Message& message);
    void ipcChangedState(IPCObject::IPC_STATE state);
    void unitSilent(int seconds);
    void hintShown(const QStringList& lines);

private:
    void announce(const QString& text);
    void sayWaiting();
    // Holds the next announcement back for `ms` from now.
    void busyFor(int ms);
    void linePressed(uint index);
    // "Line 3, On Handset here, Dana Whitfield".
    QString lineSentence(uint index) const;
    // Why a ringing call stopped ringing here without a press of ours.
    QString takenElsewhere(uint index, const LineStatus& status) const;

    ZAVIGui* window;
    SpokenText onSurface;
    SpokenText offline;
    QStringList waiting;
    QTimer sayTimer;
    // Each line's call phase and state words at its last report; a line's
    // first report after the window opened is no change.
    std::array<LineStatus::CallPhase, Lines::maxLines> phases{};
    std::array<QString, Lines::maxLines> words{};
    std::array<bool, Lines::maxLines> reported{};
    // When a button of the line was last pressed here; invalid when its
    // outcome was said.
    std::array<QElapsedTimer, Lines::maxLines> pressed{};
    bool ready = false;
    bool lost = false;
    bool silent = false;
};
