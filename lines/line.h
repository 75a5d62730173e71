#pragma once

#include "lines/lineattributes.h"
#include "lines/linestatus.h"
#include "message/message.h"
#include "surface/items/colorbutton.h"
#include "surface/items/dropbutton.h"
#include "surface/items/linepanel.h"

#include <QObject>
#include <QString>
#include <QStringList>

class IPCObject;
class QGraphicsScene;
struct Surface;

// One telephone line: its last reported status and caller attributes, its
// panel and four buttons on the surface scene, and the commands its buttons
// send. Owned by the lines controller; the scene must outlive it, since the
// items are members and leave the scene when the line is destroyed.
class Line : public QObject
{
    Q_OBJECT

public:
    Line(QGraphicsScene* scene, IPCObject* session, uint index);
    ~Line() override;

    // Every raw status the line shows by its own rules, in table order;
    // anything else shows as an unknown status.
    static QStringList knownStatuses();

    // Applies one "line_status": lamps, texts, colour code and, for states
    // without a call, an "ancillary_data" reset for this line.
    void updateStatus(const QString& status, bool locked, bool overrideFlag, bool priority,
                      uint ringNum, uint callTime, bool utility, int locationId);
    void setAttributes(const LineAttributes& caller);
    // One second more on the call timer (wraps at 2^32).
    void tick();
    // Places panel and buttons for the current index, rows and layout.
    void layOut();
    void setVisible(bool visible);
    // Every text of the line in the language now installed: button labels
    // and tooltips, the panel's state, tag, marks and tooltip.
    void retranslate();

    // Layout flags; layOut() applies them.
    void setLarge(bool on);
    bool isLarge() const { return large; }
    int rowCount() const { return rows; }

    // The association the lamps and buttons follow from the next update on.
    // A null surface means no surface.
    void setAssociation(bool assoc, Surface* surf);
    bool isAssociated() const { return associated; }
    Surface* associatedSurface() const { return surface; }

    // Valid for the life of the line.
    LineAttributes& callerAttributes() { return attributes; }
    uint lineIndex() const { return index; }
    QString statusText() const { return status.text(); }
    const LineStatus& currentStatus() const { return status; }
    // The state in words, with what its lamps add: priority, the air
    // channel and its lock, whose handset ("On Air, red channel, locked").
    QString stateWords() const;
    // The few words the panel writes beside the caller so that no state is
    // told by colour alone ("AIR RED LOCKED"); empty where the panel's
    // title says it already.
    QString stateTag() const;
    bool isLocked() const { return locked; }
    bool hasPriority() const { return priority; }
    uint elapsedSeconds() const { return callTime; }
    int location() const { return locationId; }

    LinePanel* linePanel() { return &panel; }
    ColorButton* answerLamp() { return &answerButton; }
    ColorButton* holdLamp() { return &holdButton; }
    ColorButton* airLamp() { return &airButton; }
    DropButton* dropItem() { return &dropButton; }

signals:
    void selected(uint index);

public slots:
    void blink(int tick);
    void answerPressed();
    void holdPressed();
    void airPressed();
    void dropPressed();
    void panelSelected();

private:
    void setButtonTexts();
    void updateCallerText();
    void updateTimerText();
    bool hasCall() const;
    void applyHoldRule(bool screened);
    bool onAirChannel() const;
    void showLiteral(const QString& text);
    // The panel's tooltip: the state, the caller and since when.
    void updateToolTip();
    void showRemoteMood();
    void sendAttributeReset();

    // What the tooltip was last built from: most reports restate it, and
    // building it (a local clock time above all) costs more than the rest
    // of a report.
    struct ToolTipInputs
    {
        QString status;
        int colorCode = -1;
        QString name;
        QString location;
        QString topic;
        qint64 sinceMs = 0;
        bool operator==(const ToolTipInputs& o) const
        {
            return colorCode == o.colorCode && sinceMs == o.sinceMs && status == o.status &&
                   name == o.name && location == o.location && topic == o.topic;
        }
    };
    ToolTipInputs toolTipInputs;

    // Looked up once per status report, not on every timer tick.
    LineStatus status;
    bool locked = false;
    bool overrideFlag = false;
    bool priority = false;
    uint ringNum = 0;
    uint callTime = 0;
    bool utility = false;
    int locationId = 0;
    LineAttributes attributes;
    QGraphicsScene* scene;
    IPCObject* session;
    bool large = false;
    int rows = 1;
    uint index;
    LinePanel panel;
    // The same for every status without a call of ours; built once.
    Message attributeReset;
    ColorButton answerButton{true};
    ColorButton holdButton{true};
    ColorButton airButton{true};
    DropButton dropButton;
    bool associated = false;
    Surface* surface = nullptr;
    // The call is on the handset of the surface this client stands for, as
    // the ANSWER lamp showed it at the last status report.
    bool handsetHere = false;
};
