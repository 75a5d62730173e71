#include "lines/line.h"
#include "lines/lines.h"
#include "surface/chat.h"
#include "surface/infoedit.h"
#include "surface/top.h"
#include "surface/zavigui.h"
#include "tests/support/fakeunit.h"

#include <QGraphicsItem>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QLineEdit>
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
    void typingThroughTheWindowReachesChatAndEditor();
    void controllersLeaveTheSceneBeforeIt();
};

namespace {

// Clicks the centre of the embedded widget's proxy, as a user would on the
// scaled window.
void clickWidget(CustomGraphicsView* view, QWidget* widget)
{
    QGraphicsProxyWidget* proxy = widget->graphicsProxyWidget();
    QVERIFY(proxy);
    const QPoint at = view->mapFromScene(proxy->sceneBoundingRect().center());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

} // namespace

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
        QCOMPARE(line->associatedSurface()->type, Surface::Studio);
    }
}

void TestZAVIGuiSurface::typingThroughTheWindowReachesChatAndEditor()
{
    FakeUnit unit;
    QVERIFY(unit.listen());
    unit.answerLogins();
    ZAVIGui gui(unit.host(), unit.port(), "screener", "pw");
    QVERIFY(unit.waitForMessage("resync"));
    CustomGraphicsView* view = gui.surfaceWindow();
    QTRY_VERIFY(view->isVisible());
    // A window the user has made smaller than the scene.
    view->resize(800, 600);
    view->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(view));

    // Chat: click into the entry, type, Return.
    clickWidget(view, gui.chatController()->entryLine());
    QTest::keyClicks(view->viewport(), QStringLiteral("on air in 5"));
    QTest::keyClick(view->viewport(), Qt::Key_Return);
    QVERIFY(unit.waitForMessage("chat_data"));
    const Message chat = unit.receivedNamed("chat_data").first();
    QCOMPARE(chat.attributes.get_string("text", ""), std::string("on air in 5"));
    QCOMPARE(chat.attributes.get_string("from", ""), std::string("console"));

    // Caller editor: select line 3 by a click on its panel, click into the
    // name field, type two letters: two complete updates for that line.
    const QPoint panelAt = view->mapFromScene(QPointF(5 + 300, 65 + 58 * 2 + 20));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, panelAt);
    QTRY_VERIFY(gui.callerEditor()->nameField()->isEnabled());
    clickWidget(view, gui.callerEditor()->nameField());
    QTest::keyClicks(view->viewport(), QStringLiteral("Al"));
    QVERIFY(unit.waitForMessages("ancillary_data", 2));
    const QList<Message> updates = unit.receivedNamed("ancillary_data");
    QCOMPARE(updates.size(), 2);
    QCOMPARE(updates.at(0).attributes.get_string("name", ""), std::string("A"));
    QCOMPARE(updates.at(1).attributes.get_string("name", ""), std::string("Al"));
    QCOMPARE(updates.at(1).attributes.get_uint("line_id", 99), 2u);
    // The chat entry kept nothing of it.
    QVERIFY(gui.chatController()->entryLine()->text().isEmpty());
    // Leaving scope closes the window with the focus in the name field: the
    // controllers' widgets go one after the other without the scene handing
    // the focus to one already gone.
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
