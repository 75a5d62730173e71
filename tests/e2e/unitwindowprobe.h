#pragma once

#include "lines/line.h"
#include "lines/lines.h"
#include "message/message.h"
#include "session/ipcobject.h"
#include "surface/zavigui.h"
#include "tests/support/scenemouse.h"
#include "tests/support/simunitprocess.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QLoggingCategory>
#include <QObject>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <QTransform>

#include <string>
#include "tests/support/testpath.h"

// Helpers of the end-to-end tests: they look at a unit window connected to
// the simulated unit the way a user would, and act on it the same way.

inline QString simUnitProgram()
{
    return testPath(ZAVI_SIMUNIT_PATH);
}

// Settings in `home`, never the user's, and no per-message debug lines to
// bury the unit's log in a report.
inline bool isolateEndToEnd(const QTemporaryDir& home)
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path());
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    return home.isValid();
}

// After a failed test, what the simulated unit wrote last.
inline void reportUnitLogOnFailure(const SimUnitProcess* sim)
{
    if (QTest::currentTestFailed() && sim) {
        qWarning().noquote() << "simulated unit log:\n" << sim->logTail();
    }
}

// A lamp as "mode,colour,alternate", the arguments of its last setState.
inline QString lampState(ColorButton* lamp)
{
    return QStringLiteral("%1,%2,%3")
        .arg(lamp->blinkMode())
        .arg(lamp->primaryColor())
        .arg(lamp->alternateColor());
}

// What a user reads off one line: number, headline, detail, caller name,
// colour code, the utility mark and the three lamps.
inline QString lineView(Line* line)
{
    LinePanel* panel = line->linePanel();
    return QStringLiteral("%1: %2 | %3 | %4 | c%5%6 | A%7 H%8 R%9")
        .arg(panel->shownLineNumber())
        .arg(panel->shownHeadline(), panel->shownDetail(), line->callerAttributes().name)
        .arg(panel->shownColorCode())
        .arg(panel->showsUtility() ? QStringLiteral(" U") : QString())
        .arg(lampState(line->answerLamp()), lampState(line->holdLamp()),
             lampState(line->airLamp()));
}

// A left press and release at the centre of `item`, delivered to the scene
// so that the scene finds what lies there. False when another item covers
// that point, since a user's click would not reach `item` either.
inline bool pressOnScene(QGraphicsScene* scene, QGraphicsItem* item,
                         QPointF local = QPointF(-1, -1))
{
    if (local == QPointF(-1, -1)) {
        local = item->boundingRect().center();
    }
    const QPointF at = item->mapToScene(local);
    if (scene->itemAt(at, QTransform()) != item) {
        return false;
    }
    sendSceneMouse(*scene, QEvent::GraphicsSceneMousePress, at, Qt::LeftButton, Qt::LeftButton);
    sendSceneMouse(*scene, QEvent::GraphicsSceneMouseRelease, at, Qt::LeftButton, Qt::NoButton);
    return true;
}

// Selects a line with a press on its panel's status box.
inline bool selectLine(QGraphicsScene* scene, Line* line)
{
    return pressOnScene(scene, line->linePanel(), QPointF(300, 20));
}

// Clicks the centre of an embedded widget through the (possibly scaled)
// view, as a user would.
inline void clickWidget(CustomGraphicsView* view, QWidget* widget)
{
    QGraphicsProxyWidget* proxy = widget->graphicsProxyWidget();
    QVERIFY(proxy);
    const QPoint at = view->mapFromScene(proxy->sceneBoundingRect().center());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

// Waits until the unit has handled everything this window sent so far: it
// answers in order, so the echo of a chat line sent now arrives after every
// reply to what went before.
inline bool syncWithUnit(ZAVIGui& gui)
{
    static int serial = 0;
    const std::string marker = "e2e sync " + std::to_string(++serial);
    bool seen = false;
    QObject context;
    QObject::connect(&gui.ipcSession(), &IPCObject::recvChatData, &context,
                     [&](const Message& message) {
                         seen = seen || message.attributes.get_string("text", "") == marker;
                     });
    if (!gui.ipcSession().sendChat(QStringLiteral("e2e"), QString::fromStdString(marker))) {
        return false;
    }
    return QTest::qWaitFor([&] { return seen; }, 5000);
}

// Two rounds: the first brings in what the unit had queued for this window
// (which makes the window answer, e.g. with caller data resets), the second
// lets the unit handle those answers and report their effects.
inline bool settle(ZAVIGui& gui)
{
    return syncWithUnit(gui) && syncWithUnit(gui);
}

// The session ready, the surface view shown and the unit's refresh applied.
inline bool waitForSurface(ZAVIGui& gui)
{
    const bool ready = QTest::qWaitFor(
        [&] {
            return gui.ipcSession().currentState() == IPCObject::IPC_READY &&
                   gui.surfaceWindow()->isVisible() && !gui.offlineWindow()->isVisible();
        },
        10000);
    return ready && settle(gui);
}
