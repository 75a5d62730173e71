#include "lines/line.h"
#include "lines/lines.h"
#include "surface/top.h"
#include "surface/zavigui.h"
#include "tests/support/fakeunit.h"

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QMenuBar>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

// The controllers of the unit window's surface, created and wired by the
// window itself.
class TestZAVIGuiSurface : public QObject
{
    Q_OBJECT

private slots:
    void loginSendsAssociationBeforeResync();
    void controllersLeaveTheSceneBeforeIt();
};

void TestZAVIGuiSurface::loginSendsAssociationBeforeResync()
{
    FakeUnit unit;
    QVERIFY(unit.listen());
    unit.answerLogins();
    ZAVIGui gui(unit.host(), unit.port(), "screener", "pw");
    QVERIFY(unit.waitForMessage("resync"));
    QTRY_VERIFY(gui.surfaceWindow()->isVisible());

    // The unit learns which surface the client stands for before it is asked
    // for its state, so the refresh already comes for that surface.
    std::vector<std::string> names;
    for (const Message& m : unit.received()) {
        names.push_back(m.name);
    }
    QCOMPARE(names, (std::vector<std::string>{"login", "set_handset_id", "set_config", "resync"}));
    QCOMPARE(unit.received().at(1).attributes.get_string("id", ""), std::string("none"));
    QCOMPARE(unit.received().at(2).attributes.get_uint("surface", 99), 4u);

    // and every line acts for the "NONE: Studio" surface.
    for (uint i = 0; i < Lines::maxLines; ++i) {
        const Line* line = gui.linesController()->line(i);
        QVERIFY(line->isAssociated());
        QVERIFY(line->associatedSurface());
        QCOMPARE(line->associatedSurface()->id, 4);
        QCOMPARE(line->associatedSurface()->type, 1);
    }
}

void TestZAVIGuiSurface::controllersLeaveTheSceneBeforeIt()
{
    FakeUnit unit;
    QVERIFY(unit.listen());
    auto gui = std::make_unique<ZAVIGui>(unit.host(), unit.port(), "screener", "pw");
    QGraphicsScene* scene = gui->surfaceGraphicsScene();
    QVERIFY(gui->surfaceController());
    QCOMPARE(gui->surfaceController()->surfacesMenuBar()->pos(), QPoint(700, 20));

    // Items and embedded widgets are members of their controllers: the
    // scene deleting them too would crash here.
    QVERIFY(!scene->items().isEmpty());
    QSignalSpy sceneGone(scene, &QObject::destroyed);
    QPointer<QMenuBar> menuBar = gui->surfaceController()->surfacesMenuBar();
    gui.reset();
    QCOMPARE(sceneGone.count(), 1);
    // Not leaked with the closed window.
    QVERIFY(menuBar.isNull());
}

QTEST_MAIN(TestZAVIGuiSurface)
#include "tst_zaviguisurface.moc"
