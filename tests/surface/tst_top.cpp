/*
 * Qt Test suite for Top, the header controller placed above the Lines in a QGraphicsScene. It
 * checks the header's layout, its "Surfaces" menu of six exclusive checkable entries, and what Top
 * does with each surface_status, set_config and system_status message delivered through a UnitLink
 * session. Each test builds its fixture in init() and build(), then compares the frames that
 * link->drain() returns, the menu state and the associated Surface record on every line. cleanup()
 * tears the fixture down in a fixed order. The anonymous-namespace helpers build Message objects
 * and expected association frames, and turn the menu and button state into short strings that are
 * easy to compare.
 */
#include "lines/line.h"
#include "lines/lines.h"
#include "lines/surface.h"
#include "surface/top.h"
#include "tests/support/unitlink.h"

#include <QAction>
#include <QActionGroup>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QMenu>
#include <QMenuBar>
#include <QMetaType>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

// Lets Surface::Type be a QTest data column and a QFETCH value, which both go through QVariant.
Q_DECLARE_METATYPE(Surface::Type)

namespace {

// Marks an attribute the unit leaves out.
const QByteArray absent = QByteArrayLiteral("<absent>");

// Builds a Message with the given name and string attributes; a pair whose value equals `absent`
// is skipped entirely, so a row can leave an attribute out rather than send it empty, e.g.
// {"type", absent} yields a message with no type attribute.
Message fromUnit(const std::string& name,
                 std::initializer_list<std::pair<const char*, QByteArray>> attributes)
{
    Message message;
    message.name = name;
    for (const auto& attribute : attributes) {
        if (attribute.second != absent) {
            message.attributes.set_string(attribute.first, attribute.second.toStdString());
        }
    }
    return message;
}

// Each of the three values may be `absent` to drop that attribute.
Message surfaceStatus(const QByteArray& id, const QByteArray& online, const QByteArray& type)
{
    return fromUnit("surface_status", {{"id", id}, {"online", online}, {"type", type}});
}

Message configMessage(const QByteArray& surface)
{
    return fromUnit("set_config", {{"surface", surface}});
}

// num_lines is always sent as "12"; only the auto attendant and busied-out flags vary.
Message systemMessage(const QByteArray& aa, const QByteArray& busy)
{
    return fromUnit("system_status",
                    {{"num_lines", "12"}, {"aa_enabled", aa}, {"busied_out", busy}});
}

// The association as the unit sees it, `times` over.
QList<QByteArray> association(const QByteArray& handset, uint surface, int times = 1)
{
    QList<QByteArray> frames;
    for (int i = 0; i < times; ++i) {
        // Each repetition is the pair set_handset_id then set_config, in that order;
        // association("none", 4, 2) gives four frames alternating handset and config, and the
        // surface is printed with QByteArray::number, so Top::noSurface appears as its numeric
        // value.
        frames.append("<set_handset_id id=\"" + handset + "\"/>");
        frames.append("<set_config surface=\"" + QByteArray::number(surface) + "\"/>");
    }
    return frames;
}

// Reads the text of all surfaceCount entries in index order, so a test can compare the whole menu
// before and after a message.
QStringList entryTexts(Top& top)
{
    QStringList texts;
    for (uint i = 0; i < Top::surfaceCount; ++i) {
        texts.append(top.surfaceAction(i)->text());
    }
    return texts;
}

// Index of the first checked entry, or -1 when none is checked, as happens after the selected
// surface goes offline.
int checkedEntry(Top& top)
{
    for (uint i = 0; i < Top::surfaceCount; ++i) {
        if (top.surfaceAction(i)->isChecked()) {
            return int(i);
        }
    }
    return -1;
}

// One character per header button in the order NEXT, BUSY, PRIO, AA; a hidden button gives '-', so
// "-BPA" means only NEXT is hidden.
QString shown(Top& top)
{
    QString out;
    out += top.nextToAirButton()->isVisible() ? 'N' : '-';
    out += top.busyOutButton()->isVisible() ? 'B' : '-';
    out += top.priorityButton()->isVisible() ? 'P' : '-';
    out += top.autoAttendantButton()->isVisible() ? 'A' : '-';
    return out;
}

} // namespace

// Qt Test runs init() before and cleanup() after every test function; each *_data slot supplies
// the rows its test of the same name is run with.
class TestTop : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void loginSendsAssociationBeforeResync();
    void constructionSendsNothing();
    void headerLayout();
    void menuAfterConstruction();
    void surfaceStatusLabelsEntry_data();
    void surfaceStatusLabelsEntry();
    void ignoredSurfaceStatus_data();
    void ignoredSurfaceStatus();
    void pickingAnEntry_data();
    void pickingAnEntry();
    void pickingThroughTheMenuBar();
    void selectedSurfaceGoesOffline();
    void setConfig_data();
    void setConfig();
    void systemStatus_data();
    void systemStatus();
    void priorityNeedsASelectedLine();
    void nextToAir_data();
    void nextToAir();
    void destructionLeavesOnlyTheLines();

private:
    // Creates Lines and then Top over the scene built in init(); neither logs the session in.
    void build();
    // Returns the result of link->connect() so callers can wrap the whole setup in QVERIFY.
    bool buildLoggedIn();
    // Dispatches by message name: surface_status and set_config go to their own handlers, and any
    // other name is handled as system_status.
    bool deliver(const Message& message);
    void pick(uint entry);
    // The first line not holding (assoc, surface), or -1.
    int lineWithout(bool assoc, const Surface* surface) const;

    // Passed to Top by address, so it is kept as a member for the fixture's lifetime.
    QPalette palette;
    // Held in unique_ptrs so cleanup() can destroy them in a chosen order.
    std::unique_ptr<UnitLink> link;
    std::unique_ptr<QGraphicsScene> scene;
    std::unique_ptr<Lines> lines;
    std::unique_ptr<Top> top;
};

void TestTop::init()
{
    // A colour no style sheet rule of the menu bar touches, so that "given
    // the palette" is visible.
    palette = QPalette();
    palette.setColor(QPalette::Active, QPalette::Highlight, QColor(0, 102, 255));
    // The 1024 by 768 scene matches the view size used by pickingThroughTheMenuBar.
    link = std::make_unique<UnitLink>();
    scene = std::make_unique<QGraphicsScene>(0, 0, 1024, 768);
}

// Controllers go before their scene, as in the unit window.
void TestTop::cleanup()
{
    // Top is given lines.get(), and Lines is given the scene and the link's session, so each
    // object is reset before the ones it was handed.
    top.reset();
    lines.reset();
    scene.reset();
    link.reset();
}

void TestTop::build()
{
    // Lines must exist first because Top's constructor takes lines.get().
    lines = std::make_unique<Lines>(scene.get(), &link->session);
    top = std::make_unique<Top>(nullptr, scene.get(), &palette, &link->session, lines.get());
}

bool TestTop::buildLoggedIn()
{
    build();
    return link->connect();
}

bool TestTop::deliver(const Message& message)
{
    if (message.name == "surface_status") {
        return link->deliver(message, &IPCObject::recvSurfaceStatus);
    }
    if (message.name == "set_config") {
        return link->deliver(message, &IPCObject::recvSetConfig);
    }
    return link->deliver(message, &IPCObject::recvSystemStatus);
}

// As the user's click on a menu entry does it.
void TestTop::pick(uint entry)
{
    top->surfaceAction(entry)->trigger();
}

// Walks all Lines::maxLines lines and returns the first whose association flag or Surface pointer
// differs from the arguments; -1 therefore means every line agrees.
int TestTop::lineWithout(bool assoc, const Surface* surface) const
{
    for (uint i = 0; i < Lines::maxLines; ++i) {
        if (lines->line(i)->isAssociated() != assoc ||
            lines->line(i)->associatedSurface() != surface) {
            return int(i);
        }
    }
    return -1;
}

// Builds without connecting and logs in by hand, so the frames from the login onward can be
// observed, and so the spy exists before the single associationChanged emission.
void TestTop::loginSendsAssociationBeforeResync()
{
    build();
    QSignalSpy announced(top.get(), &Top::associationChanged);

    // WHEN the session logs in
    QVERIFY(link->unit.listen());
    link->unit.answerLogins();
    link->session.connectToUnit(link->unit.host(), link->unit.port(), "pw", "screener");
    QVERIFY(link->unit.waitForMessage("resync"));

    // THEN the association goes out between the login and the resync
    QStringList names;
    for (const Message& message : link->unit.received()) {
        names.append(QString::fromStdString(message.name));
    }
    QCOMPARE(names, (QStringList{"login", "set_handset_id", "set_config", "resync"}));
    // mid(1, 2) skips the login frame and takes the two association frames: handset "none" with
    // surface 4, the index of the preselected "NONE: Studio" entry.
    QCOMPARE(link->unit.rawFrames().mid(1, 2), association("none", 4));

    // AND every line stands for the studio surface "NONE: Studio"
    QCOMPARE(announced.count(), 1);
    Surface* surface = lines->line(0)->associatedSurface();
    QVERIFY(surface);
    QCOMPARE(lineWithout(true, surface), -1);
    // The signal's second argument carries the Surface record that the lines hold.
    QCOMPARE(announced.at(0).at(1).value<Surface*>(), surface);
    QCOMPARE(surface->online, true);
    QCOMPARE(surface->type, Surface::Studio);
    QCOMPARE(surface->id, 4);

    // Once the session is ready, clearing the record and draining shows that nothing more is sent
    // after the resync.
    QVERIFY(QTest::qWaitFor([this] { return link->session.currentState() == IPCObject::IPC_READY; },
                            5000));
    link->unit.clearReceived();
    QCOMPARE(link->drain(), QList<QByteArray>());
}

// Connects and lets Lines send whatever it sends before Top exists, so the empty drain after
// construction is due to Top alone.
void TestTop::constructionSendsNothing()
{
    QVERIFY(link->connect());
    lines = std::make_unique<Lines>(scene.get(), &link->session);
    link->drain();

    top = std::make_unique<Top>(nullptr, scene.get(), &palette, &link->session, lines.get());

    QCOMPARE(link->drain(), QList<QByteArray>());
    // Right after construction, every line is unassociated and holds a null Surface.
    QCOMPARE(lineWithout(false, nullptr), -1);
    // The record type and the pointer the signal carries are both known.
    QVERIFY(QMetaType::type("Surface") != QMetaType::UnknownType);
    QCOMPARE(QMetaType::type("Surface*"), qMetaTypeId<Surface*>());
}

void TestTop::headerLayout()
{
    build();
    QCOMPARE(top->headerPanel()->pos(), QPointF(5, 5));
    QCOMPARE(top->headerPanel()->zValue(), 0.0);
    QCOMPARE(top->headerPanel()->scene(), scene.get());

    // Expected label, scene position and local bounds for each header button: NEXT and BUSY are 44
    // square at y 10, PRIO is 38 square at y 14 and AA is 30 square at y 18.
    struct Expected
    {
        SurfaceButton* button;
        QString label;
        QPointF pos;
        QRectF bounds;
    };
    const Expected buttons[] = {
        {top->nextToAirButton(), "NEXT", {15, 10}, {0, 0, 44, 44}},
        {top->busyOutButton(), "BUSY", {70, 10}, {0, 0, 44, 44}},
        {top->priorityButton(), "PRIO", {125, 14}, {0, 0, 38, 38}},
        {top->autoAttendantButton(), "AA", {175, 18}, {0, 0, 30, 30}},
    };
    for (const Expected& expected : buttons) {
        QCOMPARE(expected.button->label(), expected.label);
        QCOMPARE(expected.button->pos(), expected.pos);
        QCOMPARE(expected.button->boundingRect(), expected.bounds);
        QCOMPARE(expected.button->zValue(), 1.0);
        QCOMPARE(expected.button->rotation(), 0.0);
        QCOMPARE(expected.button->scene(), scene.get());
        // Shown until a surface is known.
        QVERIFY(expected.button->isVisible());
    }
    // Before any system_status the AA lamp is pale.
    QCOMPARE(top->autoAttendantButton()->primaryColor(), ColorButton::Pale);

    // The menu bar is a widget embedded in the scene through a proxy, which is why its scene
    // position is read from graphicsProxyWidget().
    QMenuBar* bar = top->surfacesMenuBar();
    QGraphicsProxyWidget* proxy = bar->graphicsProxyWidget();
    QVERIFY(proxy);
    QCOMPARE(proxy->scene(), scene.get());
    QCOMPARE(proxy->pos(), QPointF(700, 20));
    QCOMPARE(bar->font().family(), QStringLiteral("Arial"));
    QCOMPARE(bar->font().pointSize(), 10);
    QCOMPARE(bar->styleSheet(), QStringLiteral("background-color: #ccccee;"));
    // The highlight colour must come from the palette given to Top, because the style sheet sets
    // only the background.
    QCOMPARE(bar->palette().color(QPalette::Active, QPalette::Highlight), QColor(0, 102, 255));
}

// After login the bar holds one action whose menu is "Surfaces": entries 0 to 3 are unit surfaces,
// disabled until reported, and entries 4 and 5 are the always-enabled NONE entries, with 4
// checked.
void TestTop::menuAfterConstruction()
{
    QVERIFY(buildLoggedIn());

    QMenuBar* bar = top->surfacesMenuBar();
    QCOMPARE(bar->actions().size(), 1);
    QMenu* menu = bar->actions().first()->menu();
    QVERIFY(menu);
    QCOMPARE(menu->title(), QStringLiteral("Surfaces"));
    QCOMPARE(menu->font().family(), QStringLiteral("Arial"));
    QCOMPARE(menu->font().pointSize(), 10);
    QCOMPARE(menu->palette().color(QPalette::Active, QPalette::Highlight), QColor(0, 102, 255));

    QList<QAction*> entries;
    for (uint i = 0; i < Top::surfaceCount; ++i) {
        entries.append(top->surfaceAction(i));
    }
    QCOMPARE(menu->actions(), entries);
    QCOMPARE(entryTexts(*top), (QStringList{"0: Unknown", "1: Unknown", "2: Unknown", "3: Unknown",
                                            "NONE: Studio", "NONE: Screener"}));
    for (QAction* entry : entries) {
        QVERIFY(entry->isCheckable());
        QCOMPARE(entry->actionGroup(), entries.first()->actionGroup());
    }
    QVERIFY(entries.first()->actionGroup()->isExclusive());
    const QList<bool> enabled{false, false, false, false, true, true};
    for (int i = 0; i < entries.size(); ++i) {
        QCOMPARE(entries.at(i)->isEnabled(), enabled.at(i));
    }
    QCOMPARE(checkedEntry(*top), 4);

    // WHEN the unit reports surface 0 as an online studio
    QVERIFY(deliver(surfaceStatus("0", "true", "studio")));
    // THEN its entry reads one-based and can be picked; nothing is sent
    QCOMPARE(entries.at(0)->text(), QStringLiteral("1: Studio"));
    QVERIFY(entries.at(0)->isEnabled());
    QCOMPARE(checkedEntry(*top), 4);
    QCOMPARE(link->drain(), QList<QByteArray>());
}

// Each row lists the reported attributes, the entry they land in, its expected label and enabled
// state, and the type stored in the record. The rows show that a type other than studio or
// screener, in any letter case, gives Unknown; that an offline surface keeps a reported type but
// reads "Offline" without one; that a missing id means 0; and that a missing online means offline.
void TestTop::surfaceStatusLabelsEntry_data()
{
    QTest::addColumn<QByteArray>("id");
    QTest::addColumn<QByteArray>("online");
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<uint>("entry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<Surface::Type>("storedType");

    QTest::newRow("online studio") << QByteArray("0") << QByteArray("true") << QByteArray("studio")
                                   << 0u << "1: Studio" << true << Surface::Studio;
    QTest::newRow("online screener")
        << QByteArray("2") << QByteArray("true") << QByteArray("screener") << 2u << "3: Screener"
        << true << Surface::Screener;
    QTest::newRow("online, other type")
        << QByteArray("3") << QByteArray("true") << QByteArray("mixer") << 3u << "4: Unknown"
        << true << Surface::Unknown;
    QTest::newRow("type is case-sensitive")
        << QByteArray("1") << QByteArray("true") << QByteArray("Studio") << 1u << "2: Unknown"
        << true << Surface::Unknown;
    QTest::newRow("offline studio keeps its type")
        << QByteArray("1") << QByteArray("false") << QByteArray("studio") << 1u << "2: Studio"
        << false << Surface::Studio;
    QTest::newRow("offline, no type") << QByteArray("1") << QByteArray("false") << absent << 1u
                                      << "2: Offline" << false << Surface::Unknown;
    QTest::newRow("no online counts as offline")
        << QByteArray("2") << absent << QByteArray("screener") << 2u << "3: Screener" << false
        << Surface::Screener;
    QTest::newRow("no id means surface 0") << absent << QByteArray("true") << QByteArray("screener")
                                           << 0u << "1: Screener" << true << Surface::Screener;
    QTest::newRow("NONE: Screener relabelled")
        << QByteArray("5") << QByteArray("true") << QByteArray("studio") << 5u << "6: Studio"
        << true << Surface::Studio;
}

void TestTop::surfaceStatusLabelsEntry()
{
    QFETCH(QByteArray, id);
    QFETCH(QByteArray, online);
    QFETCH(QByteArray, type);
    QFETCH(uint, entry);
    QFETCH(QString, text);
    QFETCH(bool, enabled);
    QFETCH(Surface::Type, storedType);

    QVERIFY(buildLoggedIn());
    QStringList texts = entryTexts(*top);

    // WHEN the unit reports a surface that is not the selected one
    QVERIFY(deliver(surfaceStatus(id, online, type)));

    // THEN only its entry follows, and the association is not resent
    texts[int(entry)] = text;
    QCOMPARE(entryTexts(*top), texts);
    QCOMPARE(top->surfaceAction(entry)->isEnabled(), enabled);
    QCOMPARE(checkedEntry(*top), 4);
    QCOMPARE(link->drain(), QList<QByteArray>());

    // AND the record the lines get on selecting it holds what was reported
    QVERIFY(deliver(configMessage(QByteArray::number(entry))));
    Surface* surface = lines->line(0)->associatedSurface();
    QVERIFY(surface);
    QCOMPARE(lineWithout(true, surface), -1);
    QCOMPARE(surface->online, enabled);
    QCOMPARE(surface->type, storedType);
    QCOMPARE(surface->id, int(entry));
}

void TestTop::ignoredSurfaceStatus_data()
{
    QTest::addColumn<QByteArray>("id");
    QTest::addColumn<QByteArray>("online");

    // "none" would read as surface 0, 6 and beyond lie past the table; "4"
    // going offline would unselect "NONE: Studio".
    QTest::newRow("none, online") << QByteArray("none") << QByteArray("true");
    QTest::newRow("none, offline") << QByteArray("none") << QByteArray("false");
    QTest::newRow("6") << QByteArray("6") << QByteArray("false");
    QTest::newRow("4294967295") << QByteArray("4294967295") << QByteArray("false");
}

// Entry 0 is selected first while still unreported and disabled, so any of the ignored ids that
// were read as surface 0 or as the selected entry would show up as a changed label, an enabled
// entry 0, a changed selection or a sent frame.
void TestTop::ignoredSurfaceStatus()
{
    QFETCH(QByteArray, id);
    QFETCH(QByteArray, online);

    QVERIFY(buildLoggedIn());
    QVERIFY(deliver(configMessage("0")));
    link->drain();
    const QStringList texts = entryTexts(*top);

    QVERIFY(deliver(surfaceStatus(id, online, "studio")));

    QCOMPARE(entryTexts(*top), texts);
    QVERIFY(!top->surfaceAction(0)->isEnabled());
    QCOMPARE(top->selected(), 0u);
    QCOMPARE(checkedEntry(*top), 0);
    QCOMPARE(link->drain(), QList<QByteArray>());
}

// Handset is the surface number for entries 0 to 3 and "none" for the two NONE entries; buttons
// uses the shown() format for the expected visibility after the pick.
void TestTop::pickingAnEntry_data()
{
    QTest::addColumn<uint>("entry");
    QTest::addColumn<QByteArray>("handset");
    QTest::addColumn<int>("times");
    QTest::addColumn<QString>("buttons");
    QTest::addColumn<Surface::Type>("type");

    // The group unchecks the old entry and checks the new one; each of the
    // two notifications sends the association.
    QTest::newRow("screener surface") << 1u << QByteArray("1") << 2 << "-BPA" << Surface::Screener;
    QTest::newRow("studio surface") << 0u << QByteArray("0") << 2 << "NBPA" << Surface::Studio;
    QTest::newRow("surface of unknown type")
        << 2u << QByteArray("2") << 2 << "---A" << Surface::Unknown;
    QTest::newRow("NONE: Screener") << 5u << QByteArray("none") << 2 << "-BPA" << Surface::Screener;
    // Triggering the already checked entry 4 changes nothing in the exclusive group, so no
    // association is sent.
    QTest::newRow("the checked entry again")
        << 4u << QByteArray("none") << 0 << "NBPA" << Surface::Studio;
}

void TestTop::pickingAnEntry()
{
    QFETCH(uint, entry);
    QFETCH(QByteArray, handset);
    QFETCH(int, times);
    QFETCH(QString, buttons);
    QFETCH(Surface::Type, type);

    QVERIFY(buildLoggedIn());
    QVERIFY(deliver(surfaceStatus("0", "true", "studio")));
    QVERIFY(deliver(surfaceStatus("1", "true", "screener")));
    // Surface 2 is reported online with no type, so it is stored as Unknown and picking it hides
    // every button but AA.
    QVERIFY(deliver(surfaceStatus("2", "true", absent)));
    QCOMPARE(top->surfaceAction(1)->text(), QStringLiteral("2: Screener"));
    link->drain();

    pick(entry);

    QCOMPARE(link->drain(), association(handset, entry, times));
    QCOMPARE(checkedEntry(*top), int(entry));
    QCOMPARE(top->selected(), entry);
    QCOMPARE(shown(*top), buttons);
    // With no association sent in this row, the lines were not updated, so the record is only
    // checked when times is positive.
    if (times > 0) {
        Surface* surface = lines->line(0)->associatedSurface();
        QVERIFY(surface);
        QCOMPARE(lineWithout(true, surface), -1);
        QCOMPARE(surface->id, int(entry));
        QCOMPARE(surface->type, type);
        QVERIFY(surface->online);
    }
}

// Exercises the same pick through real mouse clicks on a shown QGraphicsView instead of
// QAction::trigger().
void TestTop::pickingThroughTheMenuBar()
{
    QVERIFY(buildLoggedIn());
    QVERIFY(deliver(surfaceStatus("1", "true", "screener")));
    link->drain();

    QGraphicsView view(scene.get());
    // Without scroll bars or frame the viewport shows the whole 1024 by 768 scene.
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setFrameShape(QFrame::NoFrame);
    view.resize(1024, 768);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    // WHEN the user clicks "Surfaces" in the header ...
    QMenuBar* bar = top->surfacesMenuBar();
    QMenu* menu = bar->actions().first()->menu();
    const QRect title = bar->actionGeometry(menu->menuAction());
    // Maps the title's centre from menu bar coordinates through the proxy into the scene and then
    // into viewport coordinates, which is where the click must land.
    const QPoint where =
        view.mapFromScene(bar->graphicsProxyWidget()->mapToScene(QPointF(title.center())));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, where);
    QTRY_VERIFY(menu->isVisible());

    // ... and then "2: Screener" in the menu that opened
    QAction* entry = top->surfaceAction(1);
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(entry).center());

    // THEN the surface is associated (announced on both notifications)
    QCOMPARE(link->drain(), association("1", 1, 2));
    QVERIFY(entry->isChecked());
    QCOMPARE(shown(*top), QStringLiteral("-BPA"));
    // Picking an entry closes the menu, which can happen after the click returns, hence QTRY.
    QTRY_VERIFY(!menu->isVisible());
}

void TestTop::selectedSurfaceGoesOffline()
{
    // GIVEN surface 1, an online screener, associated
    QVERIFY(buildLoggedIn());
    QVERIFY(deliver(surfaceStatus("1", "true", "screener")));
    pick(1);
    link->drain();
    // Set up after the pick and the drain, so it counts only what the offline report causes.
    QSignalSpy announced(top.get(), &Top::associationChanged);

    // WHEN the unit reports it offline, with no type
    QVERIFY(deliver(surfaceStatus("1", "false", absent)));

    // THEN the unit and the lines learn it is no longer associated, once
    QCOMPARE(link->drain(), association("1", 1));
    QCOMPARE(announced.count(), 1);
    QCOMPARE(announced.at(0).at(0).toBool(), false);
    Surface* surface = lines->line(0)->associatedSurface();
    QVERIFY(surface);
    // The lines keep the same record, now marked unassociated, with online false.
    QCOMPARE(lineWithout(false, surface), -1);
    QCOMPARE(surface->id, 1);
    QCOMPARE(surface->online, false);
    // AND no system button but AA is left, the entry is offline and nothing
    // is checked any more
    QCOMPARE(shown(*top), QStringLiteral("---A"));
    QCOMPARE(top->surfaceAction(1)->text(), QStringLiteral("2: Offline"));
    QVERIFY(!top->surfaceAction(1)->isEnabled());
    QCOMPARE(checkedEntry(*top), -1);
    QCOMPARE(top->selected(), Top::noSurface);
    QVERIFY(!top->isAssociated());

    // WHEN another surface reports in
    QVERIFY(deliver(surfaceStatus("0", "true", "studio")));
    // THEN nothing is resent and the buttons stay hidden
    QCOMPARE(link->drain(), QList<QByteArray>());
    QCOMPARE(shown(*top), QStringLiteral("---A"));

    // WHEN the session logs in again
    announced.clear();
    link->unit.clearReceived();
    link->session.connectToUnit(link->unit.host(), link->unit.port(), "pw", "screener");
    QVERIFY(link->unit.waitForMessage("resync"));
    // THEN it announces no surface at all
    QCOMPARE(link->unit.rawFrames().mid(1, 2), association("none", Top::noSurface));
    QCOMPARE(announced.count(), 1);
    QCOMPARE(lineWithout(false, nullptr), -1);
}

// Out-of-range surfaces 6 and 9 fall back to entry 4, a missing surface means 0, and a set_config
// naming the already checked entry 5 causes only its own association.
void TestTop::setConfig_data()
{
    QTest::addColumn<QByteArray>("surface");
    QTest::addColumn<uint>("selected");
    QTest::addColumn<QByteArray>("handset");
    QTest::addColumn<int>("times");

    // A change of the checked entry adds the group's two notifications to
    // the one association of the message itself.
    QTest::newRow("9 becomes NONE: Studio") << QByteArray("9") << 4u << QByteArray("none") << 3;
    QTest::newRow("6 becomes NONE: Studio") << QByteArray("6") << 4u << QByteArray("none") << 3;
    QTest::newRow("surface 1") << QByteArray("1") << 1u << QByteArray("1") << 3;
    QTest::newRow("missing means 0") << absent << 0u << QByteArray("0") << 3;
    QTest::newRow("the selected one") << QByteArray("5") << 5u << QByteArray("none") << 1;
}

void TestTop::setConfig()
{
    QFETCH(QByteArray, surface);
    QFETCH(uint, selected);
    QFETCH(QByteArray, handset);
    QFETCH(int, times);

    // GIVEN "NONE: Screener" picked
    QVERIFY(buildLoggedIn());
    // "NONE: Screener" is picked first so every row but the last moves the checked entry.
    pick(5);
    link->drain();

    QVERIFY(deliver(configMessage(surface)));

    QCOMPARE(link->drain(), association(handset, selected, times));
    QCOMPARE(top->selected(), selected);
    QCOMPARE(checkedEntry(*top), int(selected));
    Surface* record = lines->line(0)->associatedSurface();
    QVERIFY(record);
    QCOMPARE(lineWithout(true, record), -1);
    QCOMPARE(record->id, int(selected));
}

// The AA lamp is red only when the auto attendant is on, and BUSY reads "UN-\nBUSY" while busied
// out; each expected frame asks for the opposite of the reported state.
void TestTop::systemStatus_data()
{
    QTest::addColumn<QByteArray>("aa");
    QTest::addColumn<QByteArray>("busy");
    QTest::addColumn<ColorButton::LampColor>("lamp");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QByteArray>("busyFrame");
    QTest::addColumn<QByteArray>("aaFrame");

    const QByteArray unbusy = "<change_line_state command=\"unbusy\" line_id=\"unlocked\"/>";
    const QByteArray busy = "<change_line_state command=\"busy\" line_id=\"unlocked\"/>";
    const QByteArray aaOff = "<change_global_state enabled=\"false\" state=\"aa\"/>";
    const QByteArray aaOn = "<change_global_state enabled=\"true\" state=\"aa\"/>";

    QTest::newRow("auto attendant on, busied out")
        << QByteArray("true") << QByteArray("true") << ColorButton::Red << "UN-\nBUSY" << unbusy
        << aaOff;
    QTest::newRow("both off") << QByteArray("false") << QByteArray("false") << ColorButton::Pale
                              << "BUSY" << busy << aaOn;
    QTest::newRow("missing flags are off")
        << absent << absent << ColorButton::Pale << "BUSY" << busy << aaOn;
    QTest::newRow("busied out only") << QByteArray("false") << QByteArray("true")
                                     << ColorButton::Pale << "UN-\nBUSY" << unbusy << aaOn;
}

void TestTop::systemStatus()
{
    QFETCH(QByteArray, aa);
    QFETCH(QByteArray, busy);
    QFETCH(ColorButton::LampColor, lamp);
    QFETCH(QString, label);
    QFETCH(QByteArray, busyFrame);
    QFETCH(QByteArray, aaFrame);

    // GIVEN both lit before, so that "off" is a result of the message
    QVERIFY(buildLoggedIn());
    // Both flags start on, so an off value in the row has to come from the second message.
    QVERIFY(deliver(systemMessage("true", "true")));

    QVERIFY(deliver(systemMessage(aa, busy)));

    ColorButton* aaButton = top->autoAttendantButton();
    QCOMPARE(aaButton->blinkMode(), ColorButton::Steady);
    QCOMPARE(aaButton->primaryColor(), lamp);
    QCOMPARE(aaButton->alternateColor(), ColorButton::Pale);
    QCOMPARE(top->busyOutButton()->label(), label);
    // The tooltips say what the lamp and the label mean and what a press does.
    QVERIFY(aaButton->toolTip().startsWith(lamp != ColorButton::Pale
                                               ? QStringLiteral("AA: auto attendant on;")
                                               : QStringLiteral("AA: auto attendant off;")));
    QVERIFY(top->busyOutButton()->toolTip().startsWith(
        label == QStringLiteral("BUSY") ? QStringLiteral("BUSY:") : QStringLiteral("UN-BUSY:")));

    // Each press asks for the opposite of what the unit reported.
    clickItem(*scene, *top->busyOutButton());
    clickItem(*scene, *aaButton);
    QCOMPARE(link->drain(), (QList<QByteArray>{busyFrame, aaFrame}));
}

// PRIO sends a priority flag for the line selected in Lines, and nothing while no line is
// selected.
void TestTop::priorityNeedsASelectedLine()
{
    QVERIFY(buildLoggedIn());

    // Before any line is selected PRIO has nothing to flag.
    clickItem(*scene, *top->priorityButton());
    QCOMPARE(link->drain(), QList<QByteArray>());

    // The user selects line 8 (index 7) by its status box.
    clickAt(*scene, lines->line(7)->linePanel()->mapToScene(300, 25));
    QCOMPARE(lines->selected(), 7u);
    clickItem(*scene, *top->priorityButton());
    QCOMPARE(
        link->drain(),
        QList<QByteArray>{"<change_line_flags flag=\"priority\" line_id=\"7\" state=\"true\"/>"});
}

// picked -1 means no entry is picked, so "NONE: Studio" stays selected; visible is the NEXT
// button's visibility, and sends says whether a press sends the air command.
void TestTop::nextToAir_data()
{
    QTest::addColumn<QList<Message>>("before");
    QTest::addColumn<int>("picked");
    QTest::addColumn<QList<Message>>("after");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("sends");

    const QList<Message> none;
    const QList<Message> studio0{surfaceStatus("0", "true", "studio")};
    QTest::newRow("NONE: Studio") << none << -1 << none << true << true;
    QTest::newRow("studio surface") << studio0 << 0 << none << true << true;
    QTest::newRow("NONE: Screener") << none << 5 << none << false << false;
    QTest::newRow("studio surface gone offline")
        << studio0 << 0 << QList<Message>{surfaceStatus("0", "false", "studio")} << false << false;
    // Associated with a studio surface that is offline: the unit decides.
    QTest::newRow("offline studio set by the unit")
        << QList<Message>{surfaceStatus("1", "false", "studio"), configMessage("1")} << -1 << none
        << false << true;
}

void TestTop::nextToAir()
{
    QFETCH(QList<Message>, before);
    QFETCH(int, picked);
    QFETCH(QList<Message>, after);
    QFETCH(bool, visible);
    QFETCH(bool, sends);

    QVERIFY(buildLoggedIn());
    // Messages before the pick set up the surfaces; messages after it can take the picked surface
    // offline.
    for (const Message& message : before) {
        QVERIFY(deliver(message));
    }
    if (picked >= 0) {
        pick(uint(picked));
    }
    for (const Message& message : after) {
        QVERIFY(deliver(message));
    }
    // Discards the association frames so only what the press sends is compared.
    link->drain();

    MiscButton* next = top->nextToAirButton();
    QCOMPARE(next->isVisible(), visible);
    if (visible) {
        clickItem(*scene, *next);
    } else {
        // A hidden button cannot be clicked; the guard must hold anyway.
        emit next->buttonPressed();
    }

    const QList<QByteArray> air{"<change_line_state command=\"air\" line_id=\"priority\"/>"};
    QCOMPARE(link->drain(), sends ? air : QList<QByteArray>());
}

// Destroying Top must remove its six scene items, its menu bar, its menu and its actions, leaving
// only the lines' 60 items.
void TestTop::destructionLeavesOnlyTheLines()
{
    build();
    // QPointer becomes null when the QObject is deleted, so these tell whether Top's destruction
    // deleted the widgets and the action.
    QPointer<QMenuBar> bar = top->surfacesMenuBar();
    QPointer<QMenu> menu = bar->actions().first()->menu();
    QPointer<QAction> entry = top->surfaceAction(0);
    QCOMPARE(scene->items().size(), 12 * 5 + 6);

    top.reset();

    // Panel, four buttons and the menu bar's proxy are gone from the scene,
    // and nothing of the menu is left behind.
    QCOMPARE(scene->items().size(), 12 * 5);
    QVERIFY(bar.isNull());
    QVERIFY(menu.isNull());
    QVERIFY(entry.isNull());
}

// QTEST_MAIN creates the application object the widgets and the view need, and the moc include is
// required because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestTop)
#include "tst_top.moc"
