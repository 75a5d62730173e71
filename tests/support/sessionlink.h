#pragma once

#include "message/message.h"
#include "session/ipcobject.h"
#include "tests/support/fakeunit.h"

#include <QByteArray>
#include <QList>
#include <QSignalSpy>
#include <QTest>

#include <initializer_list>
#include <string>
#include <utility>

// A session logged in to a fake unit on 127.0.0.1, so tests see the bytes a
// line actually puts on the wire and feed it what a unit would send.
struct UnitLink
{
    FakeUnit unit;
    IPCObject session;

    bool connect()
    {
        if (!unit.listen()) {
            return false;
        }
        unit.answerLogins();
        session.connectToUnit(unit.host(), unit.port(), QStringLiteral("pw"),
                              QStringLiteral("screener"));
        if (!unit.waitForMessage("resync")) {
            return false;
        }
        const bool ready = QTest::qWaitFor(
            [this] { return session.currentState() == IPCObject::IPC_READY; }, 5000);
        unit.clearReceived();
        return ready;
    }

    // Everything the unit received since the last call, up to a marker sent
    // now: TCP keeps the order, so "nothing else was sent" is checkable.
    QList<QByteArray> drain()
    {
        Message marker;
        marker.name = "zz_marker";
        session.sendMessage(marker);
        QList<QByteArray> out;
        if (!unit.waitForMessage("zz_marker")) {
            out.append("(marker lost)");
            return out;
        }
        for (const QByteArray& frame : unit.rawFrames()) {
            if (!frame.startsWith("<zz_marker")) {
                out.append(frame);
            }
        }
        unit.clearReceived();
        return out;
    }

    // Sends `message` from the unit and waits until the session has emitted
    // `routed` for it.
    template <typename Signal> bool deliver(const Message& message, Signal routed)
    {
        QSignalSpy spy(&session, routed);
        return unit.send(message) && spy.wait(5000);
    }
};

inline Message unitMessage(const std::string& name,
                           std::initializer_list<std::pair<const char*, const char*>> attributes)
{
    Message message;
    message.name = name;
    for (const auto& attribute : attributes) {
        message.attributes.set_string(attribute.first, attribute.second);
    }
    return message;
}
