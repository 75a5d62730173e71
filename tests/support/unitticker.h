#pragma once

#include "message/message.h"
#include "tests/support/fakeunit.h"

#include <QObject>
#include <QTimer>

// Plays the unit's once-a-second "timer_tick" (or one at the timer's
// interval) while the timer runs.
struct UnitTicker
{
    explicit UnitTicker(FakeUnit& unit) : unit(unit)
    {
        timer.setInterval(1000);
        QObject::connect(&timer, &QTimer::timeout, &unit, [this] { tick(); });
    }

    void tick()
    {
        Message message;
        message.name = "timer_tick";
        unit.send(message);
    }

    FakeUnit& unit;
    QTimer timer;
};
