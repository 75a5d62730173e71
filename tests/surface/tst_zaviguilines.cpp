#include "surface/items/colorbutton.h"
#include "surface/items/linepanel.h"
#include "surface/zavigui.h"
#include "tests/support/fakeunit.h"

#include <QGraphicsScene>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <memory>

// The unit window's lines: created on the surface scene with the window and
// fed by its session.
class TestZAVIGuiLines : public QObject
{
    Q_OBJECT

private slots:
    void twelveLinePanelsOnTheSurfaceScene();
    void lineStatusFromTheUnitReachesTheLamp();
};

namespace {

QList<LinePanel*> linePanels(QGraphicsScene* scene)
{
    QList<LinePanel*> panels;
    for (QGraphicsItem* item : scene->items()) {
        if (auto* panel = dynamic_cast<LinePanel*>(item)) {
            panels.append(panel);
        }
    }
    std::sort(panels.begin(), panels.end(), [](LinePanel* a, LinePanel* b) {
        return a->shownLineNumber() < b->shownLineNumber();
    });
    return panels;
}

} // namespace

void TestZAVIGuiLines::twelveLinePanelsOnTheSurfaceScene()
{
    FakeUnit unit;
    QVERIFY(unit.listen());
    auto gui = std::make_unique<ZAVIGui>(unit.host(), unit.port(), "screener", "pw");

    const QList<LinePanel*> panels = linePanels(gui->surfaceGraphicsScene());
    QCOMPARE(panels.size(), 12);
    for (int i = 0; i < 12; ++i) {
        QCOMPARE(panels.at(i)->shownLineNumber(), i + 1);
        QCOMPARE(panels.at(i)->pos(), QPointF(5, 65 + 58 * i));
        QVERIFY(panels.at(i)->isVisible());
    }
    // Nothing of the lines lands on the offline scene.
    QVERIFY(linePanels(gui->offlineGraphicsScene()).isEmpty());

    // Closing the window takes the lines off the scene before the scene goes.
    QGraphicsScene* scene = gui->surfaceGraphicsScene();
    QSignalSpy gone(scene, &QObject::destroyed);
    gui.reset();
    QCOMPARE(gone.count(), 1);
}

void TestZAVIGuiLines::lineStatusFromTheUnitReachesTheLamp()
{
    FakeUnit unit;
    QVERIFY(unit.listen());
    unit.answerLogins();
    ZAVIGui gui(unit.host(), unit.port(), "screener", "pw");
    QVERIFY(unit.waitForMessage("resync"));
    unit.clearReceived();

    // WHEN the unit reports line 4 (index 3) ringing
    Message status;
    status.name = "line_status";
    status.attributes.set_string("line_id", "3");
    status.attributes.set_string("status", "ringing");
    QVERIFY(unit.send(status));

    // THEN its panel says so and the unit is asked to clear its caller data
    QVERIFY(unit.waitForMessage("ancillary_data"));
    const Message reset = unit.receivedNamed("ancillary_data").first();
    QCOMPARE(reset.attributes.get_uint("line_id", 99), 3u);
    const QList<LinePanel*> panels = linePanels(gui.surfaceGraphicsScene());
    QCOMPARE(panels.at(3)->shownHeadline(), QStringLiteral("Ringing"));
    QCOMPARE(panels.at(3)->shownColorCode(), 3);

    // AND the ANSWER lamp of that line blinks slowly green
    // (the line's ANSWER lamp is placed 36 below its panel's corner)
    const QPointF answerPos = panels.at(3)->pos() + QPointF(0, 36);
    ColorButton* answer = nullptr;
    for (QGraphicsItem* item : gui.surfaceGraphicsScene()->items()) {
        auto* lamp = dynamic_cast<ColorButton*>(item);
        if (lamp && lamp->label() == QLatin1String("ANSWER") && lamp->pos() == answerPos) {
            answer = lamp;
        }
    }
    QVERIFY(answer);
    QCOMPARE(answer->blinkMode(), ColorButton::SlowBlink);
    QCOMPARE(answer->primaryColor(), ColorButton::Green);
}

QTEST_MAIN(TestZAVIGuiLines)
#include "tst_zaviguilines.moc"
