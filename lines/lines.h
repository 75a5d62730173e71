#pragma once

#include "lines/lineattributes.h"
#include "lines/linestatus.h"

#include <QObject>
#include <QTimer>

#include <array>
#include <memory>

class IPCObject;
class Line;
class Message;
class QGraphicsScene;
struct Surface;

// The twelve lines of one unit window: routes per-line traffic from the
// session to them, counts their timers, lays them out for the unit's number
// of lines, drives every lamp's blinking from one timer and tracks the
// selected line, which a smaller line count moves to the last line shown.
// Must be destroyed before its scene.
class Lines : public QObject
{
    Q_OBJECT

public:
    static constexpr uint maxLines = 12;
    static constexpr int blinkInterval = 225;

    Lines(QGraphicsScene* scene, IPCObject* session);
    ~Lines() override;

    Line* line(uint index) const { return lines.at(index).get(); }
    uint lineCount() const { return numLines; }
    uint selected() const { return selectedLine; }

signals:
    void blink(int tick);
    // References stay valid for the life of the controller.
    void lineSelected(uint index, LineAttributes& attributes);
    void ancillaryChanged(uint index, LineAttributes& attributes, bool local);
    // A shown line that was not ringing has started to.
    void lineRinging(uint index);
    // A line has applied a "line_status", changed or not: the next ring and
    // the refresh after a reconnect repeat the status the line had, with the
    // unit's timer of it (`elapsedSeconds`, how long the line has been in it).
    void lineStatusReported(uint index, const LineStatus& status, uint elapsedSeconds);

public slots:
    void changeAssociation(bool assoc, Surface* surf);
    void timer();
    void panelSelected(uint index);
    void ipcRecvLineStatus(const Message& message);
    void ipcRecvAncillaryData(const Message& message);
    void ipcRecvTimerTick(const Message& message);
    void ipcRecvSystemStatus(const Message& message);

private:
    uint linesInUse() const;
    bool accepts(uint lineId) const;

    QGraphicsScene* scene;
    IPCObject* session;
    uint numLines = maxLines;
    std::array<std::unique_ptr<Line>, maxLines> lines;
    QTimer blinkTimer;
    int blinkCount = 0;
    uint selectedLine = 0;
};
