#include "lines/lines.h"

#include "lines/line.h"
#include "message/message.h"
#include "session/ipcobject.h"
#include "session/unitvocabulary.h"

#include <algorithm>

Lines::Lines(QGraphicsScene* scene, IPCObject* session) : scene(scene), session(session)
{
    qRegisterMetaType<LineStatus>();
    blinkTimer.setSingleShot(false);
    connect(&blinkTimer, &QTimer::timeout, this, &Lines::timer);
    blinkTimer.start(blinkInterval);

    for (uint i = 0; i < maxLines; ++i) {
        lines[i] = std::make_unique<Line>(scene, session, i);
        connect(this, &Lines::blink, lines[i].get(), &Line::blink);
        connect(lines[i].get(), &Line::selected, this, &Lines::panelSelected);
    }

    connect(session, &IPCObject::recvLineStatus, this, &Lines::ipcRecvLineStatus);
    connect(session, &IPCObject::recvAncillaryData, this, &Lines::ipcRecvAncillaryData);
    connect(session, &IPCObject::recvTimerTick, this, &Lines::ipcRecvTimerTick);
    connect(session, &IPCObject::recvSystemStatus, this, &Lines::ipcRecvSystemStatus);
}

Lines::~Lines() = default;

// The unit may report more lines than the table holds.
uint Lines::linesInUse() const
{
    return std::min(numLines, maxLines);
}

// A line_id equal to numLines (below twelve) is still taken: it updates a
// line that is hidden, which does no harm.
bool Lines::accepts(uint lineId) const
{
    return lineId <= numLines && lineId < maxLines;
}

void Lines::timer()
{
    emit blink(blinkCount);
    ++blinkCount;
}

void Lines::changeAssociation(bool assoc, Surface* surf)
{
    for (const auto& line : lines) {
        line->setAssociation(assoc, surf);
    }
}

void Lines::panelSelected(uint index)
{
    if (index >= maxLines) {
        return;
    }
    lines[selectedLine]->linePanel()->setHighlighted(false);
    selectedLine = index;
    lines[selectedLine]->linePanel()->setHighlighted(true);
    emit lineSelected(index, lines[index]->callerAttributes());
}

void Lines::ipcRecvLineStatus(const Message& message)
{
    const MessageAttributes& a = message.attributes;
    const uint lineId = a.get_uint(UnitAttribute::lineId, 0);
    if (!accepts(lineId)) {
        return;
    }
    const int location = a.get_int(UnitAttribute::location, 0);
    const bool utility = a.get_bool(UnitAttribute::utility, false);
    const uint time = a.get_uint(UnitAttribute::time, 0);
    const uint ringNum = a.get_uint(UnitAttribute::ringNum, 0);
    const bool priority = a.get_bool(UnitAttribute::priority, false);
    const bool overrideFlag = a.get_bool(UnitAttribute::override, false);
    const bool locked = a.get_bool(UnitAttribute::locked, false);
    const QString status = a.get_string(UnitAttribute::status, QString());
    const QString previous = lines[lineId]->statusText();
    lines[lineId]->updateStatus(status, locked, overrideFlag, priority, ringNum, time, utility,
                                location);
    if (previous != status && lineId < linesInUse() &&
        lines[lineId]->currentStatus().callPhase() == LineStatus::CallPhase::Ringing) {
        emit lineRinging(lineId);
    }
    const Line* line = lines[lineId].get();
    emit lineStatusReported(lineId, line->currentStatus(), line->elapsedSeconds());
}

void Lines::ipcRecvAncillaryData(const Message& message)
{
    const uint lineId = message.attributes.get_uint(CallerInfo::lineAttribute, 0);
    if (!accepts(lineId)) {
        return;
    }
    Line* line = lines[lineId].get();
    line->setAttributes(CallerInfo::fromMessage(message));
    const bool local = message.attributes.get_bool(CallerInfo::localAttribute, false);
    emit ancillaryChanged(lineId, line->callerAttributes(), local);
}

void Lines::ipcRecvTimerTick(const Message&)
{
    const uint n = linesInUse();
    for (uint i = 0; i < n; ++i) {
        lines[i]->tick();
    }
}

void Lines::ipcRecvSystemStatus(const Message& message)
{
    numLines = message.attributes.get_uint(UnitAttribute::numLines, 0);
    // Six lines get panels of double height, any other count the normal
    // ones. Every line in use is laid out and shown again: a unit that grows
    // from four lines to eight must not keep lines 4-7 hidden, nor one that
    // grows from six to twelve keep double-height panels under the new ones.
    const uint n = linesInUse();
    const bool large = n == 6;
    for (uint i = 0; i < maxLines; ++i) {
        Line* line = lines[i].get();
        if (i < n) {
            line->linePanel()->setLarge(large);
            line->setLarge(large);
            line->layOut();
        }
        line->setVisible(i < n);
    }
    // Keys and the caller editor must not work a line nobody can see. The
    // selection starts on line 0, so one beyond the count was chosen.
    if (n > 0 && selectedLine >= n) {
        panelSelected(n - 1);
    }
}
