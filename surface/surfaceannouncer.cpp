/*
 * Turns line, connection, chat, log and key-hint events into spoken announcements. Each handler
 * builds a sentence and passes it to announce, which picks the spoken-text target of whichever
 * view is visible. Per-line phase arrays and the ready, lost and silent flags keep the last state,
 * so only changes are spoken, and each change once.
 */
#include "surface/surfaceannouncer.h"

#include "lines/line.h"
#include "message/message.h"
#include "surface/surfacekeys.h"
#include "surface/zavigui.h"

SurfaceAnnouncer::SurfaceAnnouncer(ZAVIGui* window)
    : window(window), onSurface(SpokenText::Kind::Announcement, window->surfaceWindow()),
      offline(SpokenText::Kind::Announcement, window->offlineWindow())
{
    Lines* lines = window->linesController();
    IPCObject* session = &window->ipcSession();
    connect(lines, &Lines::lineRinging, this, &SurfaceAnnouncer::lineRinging);
    connect(lines, &Lines::lineStatusReported, this, &SurfaceAnnouncer::lineStatusReported);
    connect(session, &IPCObject::recvChatData, this, &SurfaceAnnouncer::ipcRecvChatData);
    connect(session, &IPCObject::recvLogMessage, this, &SurfaceAnnouncer::ipcRecvLogMessage);
    // After the window, which shows the view the notice goes to.
    connect(session, &IPCObject::changedState, this, &SurfaceAnnouncer::ipcChangedState);
    connect(session, &IPCObject::unitSilent, this, &SurfaceAnnouncer::unitSilent);
    connect(window->keyboard(), &SurfaceKeys::hintShown, this, &SurfaceAnnouncer::hintShown);
}

SurfaceAnnouncer::~SurfaceAnnouncer() = default;

void SurfaceAnnouncer::announce(const QString& text)
{
    // Said where the user is: the surface, or the offline view after a loss.
    SpokenText& notice = window->surfaceWindow()->isVisible() ? onSurface : offline;
    notice.announce(text);
}

void SurfaceAnnouncer::lineRinging(uint index)
{
    announce(tr("Line %1 ringing").arg(index + 1));
}

void SurfaceAnnouncer::lineStatusReported(uint index, const LineStatus& status, uint)
{
    // Indexes at or past maxLines are ignored before the per-line arrays are touched.
    if (index >= Lines::maxLines) {
        return;
    }
    Line* line = window->linesController()->line(index);
    const LineStatus::CallPhase now = status.callPhase();
    const LineStatus::CallPhase before = phases[index];
    // A line's first report only records its phase, because there is no earlier phase to compare
    // it with.
    const bool known = reported[index];
    phases[index] = now;
    reported[index] = true;
    // Hidden lines say nothing; ringing has a signal of its own.
    if (!known || now == before || index >= window->linesController()->lineCount()) {
        return;
    }
    const uint number = index + 1;
    if (now == LineStatus::CallPhase::OnAir) {
        const QString caller = line->callerAttributes().name;
        announce(caller.isEmpty() ? tr("Line %1 on air").arg(number)
                                  : tr("Line %1 on air, %2").arg(number).arg(caller));
    } else if (now == LineStatus::CallPhase::Idle) {
        // Idle straight after Ringing means the call was never taken. Idle after any other phase
        // is reported as dropped.
        announce(before == LineStatus::CallPhase::Ringing
                     ? tr("Line %1 stopped ringing").arg(number)
                     : tr("Line %1 dropped").arg(number));
    }
}

void SurfaceAnnouncer::ipcRecvChatData(const Message& message)
{
    const QString from = message.attributes.get_string("from", QString());
    const QString text = message.attributes.get_string("text", QString());
    announce(tr("Chat from %1: %2").arg(from, text));
}

void SurfaceAnnouncer::ipcRecvLogMessage(const Message& message)
{
    const QString text = message.attributes.get_string("text", QString()).simplified();
    if (!text.isEmpty()) {
        announce(text);
    }
}

void SurfaceAnnouncer::ipcChangedState(IPCObject::IPC_STATE state)
{
    if (state == IPCObject::IPC_READY) {
        // Spoken only after a loss, so the first connection says nothing.
        if (lost) {
            announce(tr("Connected to the unit again"));
        }
        ready = true;
        lost = false;
    } else if (state == IPCObject::IPC_DISCONNECTED && ready) {
        ready = false;
        lost = true;
        silent = false;
        announce(tr("Connection to the unit lost"));
    }
}

void SurfaceAnnouncer::unitSilent(int seconds)
{
    // The silence is spoken once when it starts and once when it ends. Further positive counts
    // while silent are ignored.
    if (seconds > 0 && !silent) {
        silent = true;
        announce(IPCObject::silenceText(seconds));
    } else if (seconds == 0 && silent) {
        silent = false;
        announce(tr("The unit sends again"));
    }
}

void SurfaceAnnouncer::hintShown(const QStringList& lines)
{
    QStringList said;
    for (const QString& line : lines) {
        // The key list lines up keys and meanings with runs of blanks.
        const QString text = line.simplified();
        if (!text.isEmpty()) {
            said.append(text);
        }
    }
    // Blank lines are dropped and the rest are joined with ". ", so two hint lines become two
    // sentences. A hint made only of blank lines says nothing.
    if (!said.isEmpty()) {
        announce(said.join(QStringLiteral(". ")));
    }
}
