#include "accessibility/surfaceannouncer.h"

#include "lines/line.h"
#include "message/message.h"
#include "surface/surfacekeys.h"
#include "surface/top.h"
#include "surface/zavigui.h"

#include <QAction>

#include <algorithm>

namespace {

// A press whose outcome the unit has not reported by then was refused or
// lost; a later change of the line is not its answer.
constexpr qint64 confirmWithinMs = 10000;

// On connecting, the screen reader reads the window as it comes up; what
// the first reports bring waits until it has.
constexpr int windowReadingMs = 2500;

} // namespace

SurfaceAnnouncer::SurfaceAnnouncer(ZAVIGui* window)
    : window(window), onSurface(SpokenText::Kind::Announcement, window->surfaceWindow()),
      offline(SpokenText::Kind::Announcement, window->offlineWindow())
{
    sayTimer.setSingleShot(true);
    connect(&sayTimer, &QTimer::timeout, this, &SurfaceAnnouncer::sayWaiting);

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
    // Keys, clicks and accessible actions all press the buttons.
    for (uint i = 0; i < Lines::maxLines; ++i) {
        Line* line = lines->line(i);
        for (SurfaceButton* button : {static_cast<SurfaceButton*>(line->answerLamp()),
                                      static_cast<SurfaceButton*>(line->holdLamp()),
                                      static_cast<SurfaceButton*>(line->airLamp()),
                                      static_cast<SurfaceButton*>(line->dropItem())}) {
            connect(button, &SurfaceButton::buttonPressed, this, [this, i] { linePressed(i); });
        }
    }
}

SurfaceAnnouncer::~SurfaceAnnouncer() = default;

int SurfaceAnnouncer::speakingMs(const QString& text)
{
    // espeak-ng's default of about 175 words a minute is some 14 letters a
    // second; a long text is cut short by the next anyway.
    const qsizetype letters = text.size();
    return int(std::min<qsizetype>(700 + 70 * letters, 8000));
}

void SurfaceAnnouncer::announce(const QString& text)
{
    waiting.append(text);
    // The rest of a burst of reports is handled before this fires.
    if (!sayTimer.isActive()) {
        sayTimer.start(0);
    }
}

void SurfaceAnnouncer::busyFor(int ms)
{
    sayTimer.start(ms);
}

void SurfaceAnnouncer::forget()
{
    waiting.clear();
    onSurface.setText(QString());
    offline.setText(QString());
}

void SurfaceAnnouncer::sayWaiting()
{
    if (waiting.isEmpty()) {
        return;
    }
    const QString text = waiting.join(QStringLiteral(". "));
    waiting.clear();
    // Said where the user is: the surface, or the offline view after a loss.
    SpokenText& notice = window->showsSurface() ? onSurface : offline;
    notice.announce(text);
    busyFor(speakingMs(text));
}

void SurfaceAnnouncer::linePressed(uint index)
{
    pressed[index].start();
}

QString SurfaceAnnouncer::lineSentence(uint index) const
{
    Line* line = window->linesController()->line(index);
    QString said = line->stateWords();
    const QString caller = line->callerAttributes().name;
    if (line->currentStatus().isCallOfOurs() && !caller.isEmpty()) {
        said = tr("%1, %2").arg(said, caller);
    }
    return tr("Line %1, %2").arg(index + 1).arg(said);
}

QString SurfaceAnnouncer::takenElsewhere(uint index, const LineStatus& status) const
{
    const uint number = index + 1;
    if (status.callPhase() == LineStatus::CallPhase::Waiting) {
        return tr("Line %1 to the auto attendant").arg(number);
    }
    Line* line = window->linesController()->line(index);
    const int surface = line->location();
    // Another surface's handset reads "remote (on handset)" to this one.
    if (status.callPhase() == LineStatus::CallPhase::Talking && surface >= 0 &&
        uint(surface) < Top::surfaceCount) {
        // The surface as the Surfaces menu names it, "4: Screener".
        const QString where = window->surfaceController()->surfaceAction(uint(surface))->text();
        return tr("Line %1 answered at %2").arg(number).arg(where);
    }
    return tr("Line %1 answered, %2").arg(number).arg(line->stateWords());
}

void SurfaceAnnouncer::lineRinging(uint index)
{
    announce(tr("Line %1 ringing").arg(index + 1));
}

void SurfaceAnnouncer::lineStatusReported(uint index, const LineStatus& status, uint)
{
    if (index >= Lines::maxLines) {
        return;
    }
    Line* line = window->linesController()->line(index);
    const LineStatus::CallPhase now = status.callPhase();
    const LineStatus::CallPhase before = phases[index];
    const QString wordsNow = line->stateWords();
    const bool changed = wordsNow != words[index];
    const bool known = reported[index];
    phases[index] = now;
    words[index] = wordsNow;
    reported[index] = true;
    // Hidden lines say nothing; ringing has a signal of its own.
    if (!known || index >= window->linesController()->lineCount()) {
        return;
    }
    const uint number = index + 1;
    const bool answersPress =
        changed && pressed[index].isValid() && pressed[index].elapsed() < confirmWithinMs;
    if (answersPress) {
        pressed[index].invalidate();
    }
    if (now == LineStatus::CallPhase::Idle && before != LineStatus::CallPhase::Idle) {
        announce(before == LineStatus::CallPhase::Ringing
                     ? tr("Line %1 stopped ringing").arg(number)
                     : tr("Line %1 dropped").arg(number));
    } else if (answersPress) {
        announce(lineSentence(index));
    } else if (now == before) {
        return;
    } else if (now == LineStatus::CallPhase::OnAir) {
        const QString caller = line->callerAttributes().name;
        announce(caller.isEmpty() ? tr("Line %1 on air").arg(number)
                                  : tr("Line %1 on air, %2").arg(number).arg(caller));
    } else if (before == LineStatus::CallPhase::Ringing && now != LineStatus::CallPhase::Idle) {
        announce(takenElsewhere(index, status));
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
        // The rings found on connecting wait until the window is read.
        busyFor(windowReadingMs);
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
    if (!said.isEmpty()) {
        announce(said.join(QStringLiteral(". ")));
    }
}
