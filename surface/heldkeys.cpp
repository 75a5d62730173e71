#include "surface/heldkeys.h"

#include <QKeyEvent>

namespace {

// Event times are the X server's 32-bit milliseconds, which wrap.
unsigned long elapsed(unsigned long from, unsigned long to)
{
    return (to - from) & 0xffffffffUL;
}

} // namespace

bool HeldKeys::pressIsRepeat(const QKeyEvent* event)
{
    const unsigned long now = event->timestamp();
    auto found = keys.find(event->key());
    bool repeat = event->isAutoRepeat();
    if (found != keys.end() && !repeat) {
        const KeyState& before = *found;
        // Events made in the program carry no time (0): only the flag and
        // the missing release tell there.
        repeat = before.down ? elapsed(before.pressedAt, now) <= heldRepeatMs
                             : now != 0 && elapsed(before.releasedAt, now) < sameMomentMs;
    }
    KeyState& state = keys[event->key()];
    state.down = true;
    state.pressedAt = now;
    return repeat;
}

void HeldKeys::released(const QKeyEvent* event)
{
    // A release Qt knows to be a repeat's leaves the key held.
    if (event->isAutoRepeat()) {
        return;
    }
    KeyState& state = keys[event->key()];
    state.down = false;
    state.releasedAt = event->timestamp();
}

void HeldKeys::forget()
{
    keys.clear();
}
