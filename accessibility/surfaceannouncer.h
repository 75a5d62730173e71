#pragma once

#include "lines/lines.h"
#include "lines/linestatus.h"
#include "session/ipcobject.h"
#include "accessibility/spokentext.h"

#include <QObject>
#include <QString>

#include <array>

class Message;
class ZAVIGui;

// Says what happens in a unit window without the user searching for it: a
// line that starts ringing, goes on air or is dropped, a chat message, a
// refusal the unit explains, the keys' hints, and the connection going
// stale, lost or back. Each change is said once, through the notice of the
// view the window shows (a SpokenText announcement). Sends nothing.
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

    ZAVIGui* window;
    SpokenText onSurface;
    SpokenText offline;
    // Each line's call phase at its last report; a line's first report
    // after the window opened is no change.
    std::array<LineStatus::CallPhase, Lines::maxLines> phases{};
    std::array<bool, Lines::maxLines> reported{};
    bool ready = false;
    bool lost = false;
    bool silent = false;
};
