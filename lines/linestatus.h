#pragma once

#include "surface/items/colorbutton.h"

#include <QMetaType>
#include <QString>
#include <QStringList>

// One "status" text of a line, looked up once in the table of what each
// status shows and means: the lamps, the box colour, its title, whether it
// is a call of ours, and the phase the call log counts it in. A text
// outside the table is an unknown status.
class LineStatus
{
public:
    // The lamp that depends on more than the status.
    enum class LampRule {
        None,
        // HOLD: yellow, blinking fast when screened; priority overrides both.
        Hold,
        ScreenedHold,
        // AIR and the box colour follow the air channel (the line's location).
        Air,
        // ANSWER turns green when the call is on our own surface's handset.
        Handset,
    };
    // Where a call stands, as the call log counts its time.
    enum class CallPhase { Idle, Ringing, Waiting, Talking, Holding, OnAir };

    struct Lamp
    {
        ColorButton::BlinkMode mode;
        ColorButton::LampColor color;
        ColorButton::LampColor alt;
    };
    struct Row;

    LineStatus() = default;
    explicit LineStatus(const QString& text);

    // Every status text in the table, in table order.
    static QStringList knownTexts();

    const QString& text() const { return statusText; }
    bool isKnown() const { return row != nullptr; }
    // The literal the box shows; empty for a call of ours, which shows its
    // caller and timer instead (and for an unknown status).
    QString title() const;
    // The state in words for every status, a call of ours included ("On
    // Screened Hold"): what a screen reader says and what the surface
    // writes where it would otherwise tell the state by colour alone.
    QString stateName() const;
    // A call of ours: shown by its caller, its timer running.
    bool isCallOfOurs() const;
    Lamp answerLamp() const;
    Lamp airLamp() const;
    LampRule lampRule() const;
    // Unused under the air rule; 5 for an unknown status.
    int colorCode() const;
    // Whether the status leaves the line without a caller of ours, so its
    // caller data is reset.
    bool resetsCaller() const;
    CallPhase callPhase() const;

private:
    QString statusText;
    const Row* row = nullptr;
};

Q_DECLARE_METATYPE(LineStatus)
