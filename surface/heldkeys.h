#pragma once

#include <QHash>

class QKeyEvent;

// Tells a key's own press from the presses a held key repeats. Qt flags a
// repeat only when the X server's release and the next press are already
// queued together, which a busy program often misses; the server stamps
// that release and press with the same moment, while a person's next press
// comes tens of milliseconds or more after letting go. Feed it every press
// and release the view gets, and forget() when the view loses the keyboard,
// since a release may then go elsewhere.
class HeldKeys
{
public:
    // A release and a press closer than this are the server's repeat.
    static constexpr unsigned long sameMomentMs = 5;
    // A press with no release since the last one, within this time, is a
    // repeat of a key still held; later, its release went astray.
    static constexpr unsigned long heldRepeatMs = 1000;

    // True when this press repeats a key already held.
    bool pressIsRepeat(const QKeyEvent* event);
    void released(const QKeyEvent* event);
    void forget();

private:
    struct KeyState
    {
        bool down = false;
        unsigned long pressedAt = 0;
        unsigned long releasedAt = 0;
    };

    QHash<int, KeyState> keys;
};
