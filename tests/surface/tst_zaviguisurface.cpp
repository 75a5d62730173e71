#include "lines/line.h"
#include "lines/lines.h"
#include "surface/chat.h"
#include "surface/infoedit.h"
#include "surface/items/linepanel.h"
#include "surface/items/toppanel.h"
#include "surface/top.h"
#include "surface/zavigui.h"
#include "tests/support/fakeunit.h"

#include <QGraphicsItem>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QImage>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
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
    void drawnAtTheDevicePixelRatio();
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

// The whole surface as a window at `ratio` device pixels to a pixel shows it.
QImage renderScene(QGraphicsScene* scene, int ratio)
{
    QImage image(1024 * ratio, 768 * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    scene->render(&painter, QRectF(0, 0, 1024, 768), QRectF(0, 0, 1024, 768));
    painter.end();
    return image;
}

// Detail finer than a scene pixel, in a ratio-2 image over `sceneRect`: the
// mean square of the lightness range within the 2x2 device pixels of each
// scene pixel. A scene pixel enlarged holds one value in its four, or,
// smoothly enlarged, a gentle slope; drawn natively, an edge falls inside it.
// (The sum of squared steps between neighbours would not do: a blocky
// enlargement keeps it.)
double subpixelDetail(const QImage& image, const QRect& sceneRect)
{
    double total = 0;
    for (int y = sceneRect.top(); y <= sceneRect.bottom(); ++y) {
        for (int x = sceneRect.left(); x <= sceneRect.right(); ++x) {
            int low = 255;
            int high = 0;
            for (const QPoint d : {QPoint(0, 0), QPoint(1, 0), QPoint(0, 1), QPoint(1, 1)}) {
                const int grey = qGray(image.pixel(2 * x + d.x(), 2 * y + d.y()));
                low = std::min(low, grey);
                high = std::max(high, grey);
            }
            total += (high - low) * (high - low);
        }
    }
    return total / (sceneRect.width() * sceneRect.height());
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

void TestZAVIGuiSurface::drawnAtTheDevicePixelRatio()
{
    // GIVEN a unit window with a caller ringing on line 1, whose panel shows
    // the caller's mood face
    FakeUnit unit;
    QVERIFY(unit.listen());
    unit.answerLogins();
    ZAVIGui gui(unit.host(), unit.port(), "screener", "pw");
    QVERIFY(unit.waitForMessage("resync"));
    Message status;
    status.name = "line_status";
    status.attributes.set_string("line_id", "0");
    status.attributes.set_string("status", "ringing");
    QVERIFY(unit.send(status));
    QVERIFY(unit.waitForMessage("ancillary_data"));
    QGraphicsScene* scene = gui.surfaceGraphicsScene();
    LinePanel* line = nullptr;
    for (QGraphicsItem* item : scene->items()) {
        auto* panel = dynamic_cast<LinePanel*>(item);
        if (panel && panel->shownLineNumber() == 1) {
            line = panel;
        }
    }
    QVERIFY(line);
    QTRY_COMPARE(line->shownColorCode(), 3);
    const int faceSize = line->isLarge() ? 52 : 26;
    const QRect face = line->mapRectToScene(QRectF(133, 7, faceSize, faceSize)).toAlignedRect();
    // "Version" and the version number on the header.
    const QRect text = gui.surfaceController()
                           ->headerPanel()
                           ->mapRectToScene(QRectF(568, 12, 60, 28))
                           .toAlignedRect();

    // WHEN it is drawn on a normal screen and on one of twice the density
    const QImage normal = renderScene(scene, 1);
    const QImage dense = renderScene(scene, 2);
    QCOMPARE(dense.size(), QSize(2048, 1536));

    // THEN the dense drawing has the detail of a drawing made at its
    // resolution, which the normal one smoothly enlarged lacks: neither the
    // face nor the text is a blurred or blocky enlargement
    const QImage enlarged =
        normal.scaled(dense.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const struct
    {
        const char* what;
        QRect area;
    } areas[] = {{"face", face}, {"text", text}};
    for (const auto& area : areas) {
        const double native = subpixelDetail(dense, area.area);
        const double blurred = subpixelDetail(enlarged, area.area);
        QVERIFY2(native > 2 * blurred,
                 qPrintable(QStringLiteral("%1: detail %2 against %3 enlarged")
                                .arg(QLatin1String(area.what))
                                .arg(native)
                                .arg(blurred)));
    }
}

QTEST_MAIN(TestZAVIGuiSurface)
#include "tst_zaviguisurface.moc"
