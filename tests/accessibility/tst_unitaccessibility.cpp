#include "lines/line.h"
#include "lines/lines.h"
#include "surface/chat.h"
#include "surface/infoedit.h"
#include "surface/surfacekeys.h"
#include "accessibility/spokentext.h"
#include "accessibility/surfaceannouncer.h"
#include "surface/top.h"
#include "accessibility/unitaccessibility.h"
#include "surface/zavigui.h"
#include "tests/support/accessibilityon.h"
#include "tests/support/fakeunit.h"
#include "tests/support/unitlink.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>

#include <algorithm>
#include <memory>

// A unit window as a screen reader finds it, through Qt's accessibility
// interfaces, connected to a fake unit: what it exposes, what its actions
// send, and what it tells assistive technology, caught where a platform
// bridge would take it.
class TestUnitAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void treeListsWhatIsShownInReadingOrder();
    void lineReadsItsStateCallerAndTimer_data();
    void lineReadsItsStateCallerAndTimer();
    void hiddenPartsAreNotExposed();
    void buttonActionDoesWhatAClickDoes_data();
    void buttonActionDoesWhatAClickDoes();
    void lineActionSelectsTheLine();
    void headerButtonsTellTheirState();
    void changesAreToldOnce();
    void announcementsOncePerChange_data();
    void announcementsOncePerChange();
    void connectionTroubleIsSaid();
    void keyHintsAreSaid();
    void burstIsSaidWholeInOrder();
    void pressIsConfirmedWhenTheUnitReports();
    void selectedLineTakesTheFocus();
    void embeddedWidgetsHaveOneParentChain();
    void applicationListsWindowsNotEmbeddedWidgets();
    void windowNameIsShortWithTheAddressOnce();
    void addressIsReadInWords_data();
    void addressIsReadInWords();
    void countdownSaysWhatItCountsInSeconds();

private:
    QTranslator english;
    // Sends each message as the unit and waits until the window took it.
    void deliver(const QList<Message>& messages);
    // Frames the unit received since the last call, as "name attr=value".
    QStringList sent();
    QAccessibleInterface* surface() const;
    // The child of `parent` with this name, or null.
    QAccessibleInterface* childNamed(QAccessibleInterface* parent, const QString& name) const;
    QAccessibleInterface* lineNamed(const QString& name) const;
    // What was announced since the last call, in order, once nothing waits
    // to be said; announcements said together count one by one.
    QStringList announced();
    // The texts the notices were given since the last call, as given.
    QStringList noticeTexts();

    std::unique_ptr<FakeUnit> unit;
    std::unique_ptr<ZAVIGui> gui;
    UnitAccessibility* access = nullptr;
};

namespace {

struct Heard
{
    QObject* object;
    QAccessible::Event type;
    QString name;
    QAccessible::State changed;
};

// Everything the program tells assistive technology, in order.
QList<Heard> heard;
QAccessible::UpdateHandler previousHandler = nullptr;

void hear(QAccessibleEvent* event)
{
    Heard entry{event->object(), event->type(), QString(), QAccessible::State()};
    if (QAccessibleInterface* iface = event->accessibleInterface()) {
        entry.name = iface->text(QAccessible::Name);
    }
    if (event->type() == QAccessible::StateChanged) {
        entry.changed = static_cast<QAccessibleStateChangeEvent*>(event)->changedStates();
    }
    heard.append(entry);
}

int count(QObject* object, QAccessible::Event type)
{
    int n = 0;
    for (const Heard& entry : heard) {
        if (entry.object == object && entry.type == type) {
            ++n;
        }
    }
    return n;
}

QString describe(const Message& m)
{
    QStringList parts{QString::fromStdString(m.name)};
    for (const auto& [name, value] : m.attributes) {
        parts.append(QString::fromStdString(name + "=" + value.text()));
    }
    return parts.join(QLatin1Char(' '));
}

Message lineStatus(const char* line, const char* status,
                   std::initializer_list<std::pair<const char*, const char*>> more = {})
{
    Message m = unitMessage("line_status", {{"line_id", line}, {"status", status}});
    for (const auto& [name, value] : more) {
        m.attributes.set_string(name, value);
    }
    return m;
}

Message caller(const char* line, const char* name, const char* location, const char* topic,
               const char* genderidx = "0", const char* moodidx = "0")
{
    return unitMessage("ancillary_data", {{"line_id", line},
                                          {"name", name},
                                          {"location", location},
                                          {"topic", topic},
                                          {"genderidx", genderidx},
                                          {"moodidx", moodidx}});
}

QStringList childNames(QAccessibleInterface* iface)
{
    QStringList names;
    for (int i = 0; i < iface->childCount(); ++i) {
        names.append(iface->child(i)->text(QAccessible::Name));
    }
    return names;
}

void press(QAccessibleInterface* iface)
{
    QVERIFY(iface);
    QAccessibleActionInterface* action = iface->actionInterface();
    QVERIFY(action);
    QCOMPARE(action->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    action->doAction(QAccessibleActionInterface::pressAction());
    // What changed is told once the events queued now are handled.
    QCoreApplication::processEvents();
}

} // namespace

void TestUnitAccessibility::initTestCase()
{
    // English as the program shows it, with its plural forms ("1 minute").
    QVERIFY(english.load(QStringLiteral(":/i18n/zavi_en.qm")));
    QVERIFY(QCoreApplication::installTranslator(&english));
    // As the program does, before assistive technology first asks.
    UnitAccessibility::installFactory();
    previousHandler = QAccessible::installUpdateHandler(&hear);
    QVERIFY(turnAccessibilityOn());
}

void TestUnitAccessibility::cleanupTestCase()
{
    QAccessible::installUpdateHandler(previousHandler);
}

void TestUnitAccessibility::init()
{
    unit = std::make_unique<FakeUnit>();
    QVERIFY(unit->listen());
    unit->answerLogins();
    gui = std::make_unique<ZAVIGui>(unit->host(), unit->port(), "screener", "pw");
    access = UnitAccessibility::attachTo(gui.get());
    QVERIFY(UnitAccessibility::of(gui->surfaceWindow()) == access);
    QTRY_VERIFY(gui->surfaceWindow()->isVisible());
    sent();
    heard.clear();
}

void TestUnitAccessibility::cleanup()
{
    access = nullptr;
    gui.reset();
    unit.reset();
    heard.clear();
}

void TestUnitAccessibility::deliver(const QList<Message>& messages)
{
    IPCObject* session = &gui->ipcSession();
    for (const Message& message : messages) {
        using Signal = void (IPCObject::*)(const Message&);
        const std::map<std::string, Signal> routes{
            {"line_status", &IPCObject::recvLineStatus},
            {"ancillary_data", &IPCObject::recvAncillaryData},
            {"system_status", &IPCObject::recvSystemStatus},
            {"surface_status", &IPCObject::recvSurfaceStatus},
            {"set_config", &IPCObject::recvSetConfig},
            {"chat_data", &IPCObject::recvChatData},
            {"log_message", &IPCObject::recvLogMessage},
            {"timer_tick", &IPCObject::recvTimerTick}};
        QSignalSpy routed(session, routes.at(message.name));
        QVERIFY(unit->send(message));
        QVERIFY(routed.wait(5000));
    }
    QCoreApplication::processEvents();
}

QStringList TestUnitAccessibility::sent()
{
    Message marker;
    marker.name = "zz_marker";
    gui->ipcSession().sendMessage(marker);
    if (!unit->waitForMessage("zz_marker")) {
        return {"(marker lost)"};
    }
    QStringList out;
    for (const Message& m : unit->received()) {
        // The lines' own caller data resets answer states, not presses.
        if (m.name != "zz_marker" && m.name != "ancillary_data") {
            out.append(describe(m));
        }
    }
    unit->clearReceived();
    return out;
}

QAccessibleInterface* TestUnitAccessibility::surface() const
{
    return QAccessible::queryAccessibleInterface(gui->surfaceWindow());
}

QAccessibleInterface* TestUnitAccessibility::childNamed(QAccessibleInterface* parent,
                                                        const QString& name) const
{
    for (int i = 0; parent && i < parent->childCount(); ++i) {
        if (parent->child(i)->text(QAccessible::Name) == name) {
            return parent->child(i);
        }
    }
    return nullptr;
}

QAccessibleInterface* TestUnitAccessibility::lineNamed(const QString& name) const
{
    return childNamed(surface(), name);
}

QStringList TestUnitAccessibility::noticeTexts()
{
    SurfaceAnnouncer* announcer = access->announcer();
    [&] { QTRY_VERIFY_WITH_TIMEOUT(!announcer->isHolding(), 15000); }();
    QStringList said;
    for (const Heard& entry : heard) {
        if (entry.type == QAccessible::Alert && (entry.object == announcer->surfaceNotice() ||
                                                 entry.object == announcer->offlineNotice())) {
            said.append(entry.name);
        }
    }
    heard.clear();
    return said;
}

QStringList TestUnitAccessibility::announced()
{
    QStringList said;
    for (const QString& text : noticeTexts()) {
        said.append(text.split(QStringLiteral(". ")));
    }
    return said;
}

void TestUnitAccessibility::treeListsWhatIsShownInReadingOrder()
{
    QAccessibleInterface* view = surface();
    QVERIFY(view);
    QCOMPARE(view->role(), QAccessible::Window);
    QCOMPARE(view->text(QAccessible::Name),
             QStringLiteral("screener, surface NONE: Studio, Live, unit 127 dot 0 dot 0 dot 1 port %1")
                 .arg(unit->port()));

    // The header, the lines top to bottom, the chat, the caller editor and
    // the notice: the order of the surface, read left column first.
    QStringList expected{"Next",
                         "Busy",
                         "Priority",
                         "AA, auto attendant",
                         access->connectionState().text(),
                         "Surfaces"};
    for (int i = 1; i <= 12; ++i) {
        expected.append(QStringLiteral("Line %1").arg(i));
    }
    expected << "Studio chat"
             << "Chat message"
             << "Send"
             << "Caller's name"
             << "Caller's location"
             << "Topic of the call";
    const QStringList names = childNames(view);
    QCOMPARE(names.mid(0, expected.size()), expected);
    // Qt names a box by its choice; the description says which box it is.
    QAccessibleInterface* gender = view->child(expected.size());
    QCOMPARE(gender->role(), QAccessible::ComboBox);
    QVERIFY(gender->text(QAccessible::Description).startsWith(QStringLiteral("Caller's gender")));
    QCOMPARE(names.at(expected.size() + 2), QStringLiteral("Screener's notes"));
    QAccessibleInterface* notice = view->child(view->childCount() - 1);
    QCOMPARE(notice->role(), QAccessible::Notification);
    QCOMPARE(notice->object(), access->announcer()->surfaceNotice());

    // Every child knows its place, up and down.
    for (int i = 0; i < view->childCount(); ++i) {
        QCOMPARE(view->indexOfChild(view->child(i)), i);
    }
    QAccessibleInterface* line = lineNamed("Line 4");
    QCOMPARE(line->role(), QAccessible::Grouping);
    QCOMPARE(line->parent()->object(), gui->surfaceWindow());
    QCOMPARE(childNames(line),
             (QStringList{"Answer line 4", "Hold line 4", "Air line 4", "Drop line 4"}));
    for (int i = 0; i < line->childCount(); ++i) {
        QCOMPARE(line->child(i)->role(), QAccessible::Button);
        QCOMPARE(line->child(i)->parent()->object(), line->object());
        QCOMPARE(line->indexOfChild(line->child(i)), i);
        QVERIFY(!line->child(i)->state().invisible);
    }
    // A painted button lies where the view shows it.
    Line* fourth = gui->linesController()->line(3);
    const QPoint lampCentre =
        gui->surfaceWindow()->viewport()->mapToGlobal(gui->surfaceWindow()->mapFromScene(
            fourth->answerLamp()->mapToScene(fourth->answerLamp()->boundingRect().center())));
    QVERIFY(line->child(0)->rect().contains(lampCentre));

    // The Surfaces menu is a real menu: its entries are checkable items.
    QAccessibleInterface* bar = childNamed(view, "Surfaces");
    QCOMPARE(bar->role(), QAccessible::MenuBar);
    QAccessibleInterface* menu = bar->child(0);
    QCOMPARE(menu->text(QAccessible::Name), QStringLiteral("Surfaces"));
    QAccessibleInterface* entries = menu->child(0);
    QCOMPARE(entries->role(), QAccessible::PopupMenu);
    QAccessibleInterface* none = childNamed(entries, "NONE: Studio");
    QVERIFY(none);
    QVERIFY(none->state().checkable);
    QVERIFY(none->state().checked);
}

void TestUnitAccessibility::lineReadsItsStateCallerAndTimer_data()
{
    QTest::addColumn<QList<Message>>("messages");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QStringList>("lamps");

    const QString off = QStringLiteral("lamp off");
    QTest::newRow("ringing") << QList<Message>{lineStatus("0", "ringing", {{"time", "8"}})}
                             << "Ringing" << QStringList{"lamp blinking slowly green", off, off};
    QTest::newRow("on air, red channel")
        << QList<Message>{caller("0", "Margaret Hill", "Dayton", "School board vote"),
                          lineStatus("0", "on air", {{"time", "780"}, {"location", "0"}})}
        << "On Air, red channel, Margaret Hill, Dayton, School board vote, 13 minutes"
        << QStringList{off, off, "lamp blinking fast red"};
    QTest::newRow("on air, blue channel, locked")
        << QList<Message>{caller("0", "Dev Patel", "Columbus", "Transit levy", "1"),
                          lineStatus("0", "on air",
                                     {{"time", "95"}, {"location", "1"}, {"locked", "true"}})}
        << "On Air, blue channel, locked, Dev Patel, Columbus, Transit levy, male, 1 minute"
        << QStringList{off, off, "lamp steady blue"};
    QTest::newRow("screened hold, priority")
        << QList<Message>{caller("0", "Rosa Alvarez", "", "Road repairs", "2", "4"),
                          lineStatus("0", "on screened hold",
                                     {{"time", "3725"}, {"priority", "true"}})}
        << "On Screened Hold, priority caller, Rosa Alvarez, Road repairs, female, mood angry, "
           "1 hour 2 minutes"
        << QStringList{off, "lamp blinking fast green and yellow", off};
    QTest::newRow("on hold") << QList<Message>{caller("0", "Tom", "Akron", ""),
                                               lineStatus("0", "on hold", {{"time", "59"}})}
                             << "On Hold, Tom, Akron, less than a minute"
                             << QStringList{off, "lamp steady yellow", off};
    QTest::newRow("on another console's handset")
        << QList<Message>{lineStatus("0", "remote (on handset)", {{"time", "120"}})}
        << "On Handset (Remote), 2 minutes" << QStringList{"lamp steady yellow", off, off};
    QTest::newRow("idle utility line")
        << QList<Message>{lineStatus("0", "on hook (idle)", {{"utility", "true"}})}
        << "Idle, utility line" << QStringList{off, off, off};
    QTest::newRow("unknown status") << QList<Message>{lineStatus("0", "on the moon")}
                                    << "Unknown Status (on the moon)" << QStringList{off, off, off};
}

void TestUnitAccessibility::lineReadsItsStateCallerAndTimer()
{
    QFETCH(QList<Message>, messages);
    QFETCH(QString, description);
    QFETCH(QStringList, lamps);

    deliver(messages);
    QAccessibleInterface* line = lineNamed("Line 1");
    QVERIFY(line);
    QCOMPARE(line->text(QAccessible::Description), description);
    const QStringList buttons{"Answer line 1", "Hold line 1", "Air line 1"};
    for (int i = 0; i < buttons.size(); ++i) {
        QAccessibleInterface* button = childNamed(line, buttons.at(i));
        QVERIFY(button);
        // The lamp first, then what a press does.
        const QString words = button->text(QAccessible::Description);
        QVERIFY2(words.startsWith(lamps.at(i) + QLatin1Char(';')), qPrintable(words));
    }
    QCOMPARE(childNamed(line, "Drop line 1")->text(QAccessible::Description),
             QStringLiteral("DROP: end line 1's call"));
}

void TestUnitAccessibility::hiddenPartsAreNotExposed()
{
    // GIVEN a unit of six lines, and the window standing for a screener
    deliver({unitMessage("system_status", {{"num_lines", "6"}}),
             unitMessage("surface_status", {{"id", "1"}, {"online", "true"}, {"type", "screener"}}),
             unitMessage("set_config", {{"surface", "1"}})});
    // (the window's answer: its association)
    sent();

    // THEN lines 7 to 12 and NEXT, which a screener has not, are gone
    const QStringList names = childNames(surface());
    QVERIFY(names.contains("Line 6"));
    for (int i = 7; i <= 12; ++i) {
        QVERIFY(!names.contains(QStringLiteral("Line %1").arg(i)));
    }
    QVERIFY(!names.contains("Next"));
    QVERIFY(names.contains("Busy"));
    // and assistive technology was told they went, once each.
    Lines* lines = gui->linesController();
    for (uint i = 0; i < Lines::maxLines; ++i) {
        QCOMPARE(count(lines->line(i), QAccessible::ObjectHide), i >= 6 ? 1 : 0);
    }
    QCOMPARE(count(gui->surfaceController()->nextToAirButton(), QAccessible::ObjectHide), 1);

    // A hidden line still answers for itself, as hidden, with no buttons;
    // its ANSWER cannot be pressed.
    QAccessibleInterface* hidden = QAccessible::queryAccessibleInterface(lines->line(8));
    QVERIFY(hidden->state().invisible);
    QCOMPARE(hidden->childCount(), 0);
    press(QAccessible::queryAccessibleInterface(lines->line(8)->answerLamp()));
    QCOMPARE(sent(), QStringList{});
}

void TestUnitAccessibility::buttonActionDoesWhatAClickDoes_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("expected");

    // The window stands for "NONE: Studio" after login: a studio surface.
    // Line 4 rings, line 2 is on air.
    QTest::newRow("ANSWER") << "Line 4"
                            << "Answer line 4"
                            << QStringList{"change_line_state command=handset line_id=3"};
    QTest::newRow("HOLD") << "Line 4"
                          << "Hold line 4"
                          << QStringList{"change_line_state command=hold line_id=3"};
    QTest::newRow("AIR") << "Line 4"
                         << "Air line 4" << QStringList{"change_line_state command=air line_id=3"};
    QTest::newRow("AIR on a call on air locks it")
        << "Line 2"
        << "Air line 2" << QStringList{"change_line_flags flag=locked line_id=1 state=true"};
    QTest::newRow("DROP") << "Line 2"
                          << "Drop line 2"
                          << QStringList{"change_line_state command=drop line_id=1"};
    QTest::newRow("NEXT") << ""
                          << "Next"
                          << QStringList{"change_line_state command=air line_id=priority"};
    QTest::newRow("BUSY") << ""
                          << "Busy"
                          << QStringList{"change_line_state command=busy line_id=unlocked"};
    QTest::newRow("AA") << ""
                        << "AA, auto attendant"
                        << QStringList{"change_global_state enabled=true state=aa"};
    // PRIO acts on the selected line; none is selected yet.
    QTest::newRow("PRIO with no line selected") << ""
                                                << "Priority" << QStringList{};
}

// The same button clicked with the mouse and pressed through its accessible
// action: the unit receives the same, which is what it should receive.
void TestUnitAccessibility::buttonActionDoesWhatAClickDoes()
{
    QFETCH(QString, line);
    QFETCH(QString, button);
    QFETCH(QStringList, expected);

    deliver({lineStatus("3", "ringing"), lineStatus("1", "on air", {{"location", "0"}})});
    sent();
    QAccessibleInterface* holder = line.isEmpty() ? surface() : lineNamed(line);
    QAccessibleInterface* target = childNamed(holder, button);
    QVERIFY(target);
    auto* item = qobject_cast<SurfaceButton*>(target->object());
    QVERIFY(item);

    clickItem(*gui->surfaceGraphicsScene(), *item);
    const QStringList clicked = sent();
    press(target);
    const QStringList pressed = sent();

    QCOMPARE(clicked, expected);
    QCOMPARE(pressed, expected);
}

void TestUnitAccessibility::lineActionSelectsTheLine()
{
    QAccessibleInterface* line = lineNamed("Line 5");
    QVERIFY(line->state().selectable);
    QVERIFY(!line->state().selected);

    press(line);

    // As a click on its status box: the caller editor shows the line, whose
    // fields now say so, and PRIO has a line to act on.
    QCOMPARE(gui->callerEditor()->shownLine(), 4);
    QVERIFY(line->state().selected);
    QCOMPARE(count(line->object(), QAccessible::StateChanged), 1);
    const auto change = std::find_if(heard.cbegin(), heard.cend(), [&](const Heard& entry) {
        return entry.object == line->object() && entry.type == QAccessible::StateChanged;
    });
    QVERIFY(change->changed.selected);
    QCOMPARE(gui->callerEditor()->nameField()->accessibleDescription(),
             QStringLiteral("Caller's name, line 5; each change goes to the unit at once"));
    press(childNamed(surface(), "Priority"));
    QCOMPARE(sent(), QStringList{"change_line_flags flag=priority line_id=4 state=true"});
}

void TestUnitAccessibility::headerButtonsTellTheirState()
{
    QAccessibleInterface* aa = childNamed(surface(), "AA, auto attendant");
    QVERIFY(aa->state().checkable);
    QVERIFY(!aa->state().checked);

    // WHEN the unit turns the auto attendant on and busies the lines out
    const Message status =
        unitMessage("system_status", {{"aa_enabled", "true"}, {"busied_out", "true"}});
    deliver({status});

    // THEN AA is checked and says so, BUSY reads as UN-BUSY does,
    QVERIFY(aa->state().checked);
    QVERIFY(aa->text(QAccessible::Description).contains(QStringLiteral("auto attendant on")));
    QAccessibleInterface* busy = childNamed(surface(), "Un-busy");
    QVERIFY(busy);
    QCOMPARE(busy->object(), gui->surfaceController()->busyOutButton());
    // and each change is told once, also when the unit repeats itself.
    deliver({status});
    QCOMPARE(count(aa->object(), QAccessible::StateChanged), 1);
    QCOMPARE(count(busy->object(), QAccessible::NameChanged), 1);
    press(busy);
    QCOMPARE(sent(), QStringList{"change_line_state command=unbusy line_id=unlocked"});
}

void TestUnitAccessibility::changesAreToldOnce()
{
    Line* first = gui->linesController()->line(0);
    deliver(
        {caller("0", "Ann", "Leeds", "Bus fares"), lineStatus("0", "on hold", {{"time", "118"}})});
    heard.clear();

    // A tick within the same minute changes nothing a screen reader reads;
    deliver({unitMessage("timer_tick", {})});
    QCOMPARE(count(first, QAccessible::DescriptionChanged), 0);
    // the next one makes it two minutes.
    deliver({unitMessage("timer_tick", {})});
    QCOMPARE(count(first, QAccessible::DescriptionChanged), 1);

    // Going on air changes the line and the lamps that change, and no other.
    heard.clear();
    deliver({lineStatus("0", "on air", {{"time", "0"}, {"location", "1"}})});
    QCOMPARE(count(first, QAccessible::DescriptionChanged), 1);
    QCOMPARE(count(first->holdLamp(), QAccessible::DescriptionChanged), 1);
    QCOMPARE(count(first->airLamp(), QAccessible::DescriptionChanged), 1);
    QCOMPARE(count(first->answerLamp(), QAccessible::DescriptionChanged), 0);
    QCOMPARE(count(first->dropItem(), QAccessible::DescriptionChanged), 0);
    QCOMPARE(count(gui->linesController()->line(1), QAccessible::DescriptionChanged), 0);

    // Reports that come in one burst are told once, as the burst ends.
    heard.clear();
    QByteArray burst;
    for (const char* status : {"on hold", "on air", "on hold"}) {
        std::string text;
        lineStatus("0", status).write_to_string(1, text, false);
        burst += QByteArray::fromStdString(strip_xml_declaration(text)) + '\0';
    }
    QSignalSpy reports(&gui->ipcSession(), &IPCObject::recvLineStatus);
    QVERIFY(unit->sendRaw(burst));
    QTRY_COMPARE(reports.count(), 3);
    QCoreApplication::processEvents();
    QCOMPARE(count(first, QAccessible::DescriptionChanged), 1);
    QVERIFY(lineNamed("Line 1")->text(QAccessible::Description).startsWith("On Hold"));
}

void TestUnitAccessibility::announcementsOncePerChange_data()
{
    QTest::addColumn<QList<Message>>("messages");
    QTest::addColumn<QStringList>("said");

    const Message ringing = lineStatus("2", "ringing");
    QTest::newRow("a line starts ringing, and rings again")
        << QList<Message>{ringing, ringing, ringing} << QStringList{"Line 3 ringing"};
    const Message onAir = lineStatus("0", "on air", {{"location", "0"}});
    QTest::newRow("a call goes on air")
        << QList<Message>{caller("0", "Ann", "", ""), lineStatus("0", "on hold"), onAir, onAir,
                          lineStatus("0", "on air", {{"location", "0"}, {"locked", "true"}})}
        << QStringList{"Line 1 on air, Ann"};
    QTest::newRow("a call is dropped") << QList<Message>{onAir, lineStatus("0", "on hook (idle)"),
                                                         lineStatus("0", "on hook (idle)")}
                                       << QStringList{"Line 1 dropped"};
    QTest::newRow("a ringing call goes to the auto attendant")
        << QList<Message>{ringing, lineStatus("2", "on auto attendant")}
        << QStringList{"Line 3 ringing", "Line 3 to the auto attendant"};
    QTest::newRow("a ringing call is answered at another surface")
        << QList<Message>{unitMessage("surface_status",
                                      {{"id", "3"}, {"online", "true"}, {"type", "screener"}}),
                          ringing, lineStatus("2", "on handset", {{"location", "3"}})}
        << QStringList{"Line 3 ringing", "Line 3 answered at 4: Screener"};
    QTest::newRow("a ringing call is answered at another surface, as the unit reports it")
        << QList<Message>{unitMessage("surface_status",
                                      {{"id", "3"}, {"online", "true"}, {"type", "screener"}}),
                          ringing, lineStatus("2", "remote (on handset)", {{"location", "3"}})}
        << QStringList{"Line 3 ringing", "Line 3 answered at 4: Screener"};
    QTest::newRow("a caller hangs up while ringing")
        << QList<Message>{ringing, lineStatus("2", "on hook (idle)")}
        << QStringList{"Line 3 ringing", "Line 3 stopped ringing"};
    QTest::newRow("a chat message")
        << QList<Message>{unitMessage("chat_data", {{"from", "Producer"}, {"text", "Line 2 next"}})}
        << QStringList{"Chat from Producer: Line 2 next"};
    QTest::newRow("the unit refuses a press")
        << QList<Message>{unitMessage("log_message",
                                      {{"text", "Line 4: both air channels in use"}})}
        << QStringList{"Line 4: both air channels in use"};
    // A line the unit does not have makes no sound.
    QTest::newRow("a hidden line rings")
        << QList<Message>{unitMessage("system_status", {{"num_lines", "4"}}),
                          lineStatus("4", "ringing"), lineStatus("4", "on air")}
        << QStringList{};
    // Nothing the window knew before its first report of a line is news.
    QTest::newRow("the first report of a call on air") << QList<Message>{onAir} << QStringList{};
}

void TestUnitAccessibility::announcementsOncePerChange()
{
    QFETCH(QList<Message>, messages);
    QFETCH(QStringList, said);

    deliver(messages);
    QCOMPARE(announced(), said);
    // The notice holds the last of them for a screen reader that looks.
    if (!said.isEmpty()) {
        QAccessibleInterface* notice = surface()->child(surface()->childCount() - 1);
        QVERIFY(notice->text(QAccessible::Name).endsWith(said.last()));
    }
}

void TestUnitAccessibility::connectionTroubleIsSaid()
{
    // GIVEN a unit that ticks every second
    for (int i = 0; i < 3; ++i) {
        deliver({unitMessage("timer_tick", {})});
        QTest::qWait(1000);
    }
    announced();

    // WHEN it falls silent, THEN that is said once, not at every second
    QTRY_VERIFY_WITH_TIMEOUT(gui->staleMark().isVisible(), 8000);
    QTest::qWait(1500);
    QStringList said = announced();
    QCOMPARE(said.size(), 1);
    QVERIFY2(said.first().startsWith(QStringLiteral("No data from the unit for ")),
             qPrintable(said.first()));
    // and once again when it talks again.
    deliver({unitMessage("timer_tick", {})});
    QCOMPARE(announced(), QStringList{"The unit sends again"});

    // WHEN the connection is lost, THEN the offline view says so,
    unit->closeClient();
    QTRY_VERIFY(gui->offlineWindow()->isVisible());
    QCOMPARE(announced(), QStringList{"Connection to the unit lost"});
    QCOMPARE(access->announcer()->offlineNotice()->text(),
             QStringLiteral("Connection to the unit lost"));
    // and the surface once it is back.
    gui->retryControl()->click();
    QTRY_VERIFY(gui->surfaceWindow()->isVisible());
    QCOMPARE(announced(), QStringList{"Connected to the unit again"});
}

void TestUnitAccessibility::keyHintsAreSaid()
{
    CustomGraphicsView* view = gui->surfaceWindow();
    view->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(view));
    view->setFocus();

    // The list of keys, which only shows on the surface, is read out: the
    // keys of a call in some 8 s of speech (the whole list took half a
    // minute), the rest on a second F1.
    QTest::keyClick(view, Qt::Key_F1);
    const QStringList keys = noticeTexts();
    QCOMPARE(keys.size(), 1);
    QVERIFY2(keys.first().contains(QStringLiteral("A answer, H hold, R air, D twice drop")),
             qPrintable(keys.first()));
    QVERIFY2(SurfaceAnnouncer::speakingMs(keys.first()) <= 8000 &&
                 keys.first().split(QLatin1Char(' ')).size() <= 24,
             qPrintable(keys.first()));
    QTest::keyClick(view, Qt::Key_F1);
    const QStringList more = noticeTexts();
    QCOMPARE(more.size(), 1);
    QVERIFY2(more.first().contains(QStringLiteral("S Surfaces menu")), qPrintable(more.first()));
    QVERIFY(gui->keyboard()->keyList().isVisible());

    // So is the reminder that a second D drops the line.
    QTest::keyClick(view, Qt::Key_Escape);
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_D);
    QCOMPARE(announced(), QStringList{"Press D again to drop line 1"});
}

void TestUnitAccessibility::burstIsSaidWholeInOrder()
{
    // GIVEN the window has said what it had to
    deliver({lineStatus("0", "on air", {{"location", "0"}}), lineStatus("3", "on hook (idle)")});
    announced();

    // WHEN one read brings two changes
    QByteArray burst;
    for (const Message& m : {lineStatus("0", "on hook (idle)"), lineStatus("3", "ringing")}) {
        std::string text;
        m.write_to_string(1, text, false);
        burst += QByteArray::fromStdString(strip_xml_declaration(text)) + '\0';
    }
    QSignalSpy reports(&gui->ipcSession(), &IPCObject::recvLineStatus);
    QVERIFY(unit->sendRaw(burst));
    QTRY_COMPARE(reports.count(), 2);

    // THEN both are said, in order, in one notice: a screen reader speaks a
    // notice's latest text, so two notices at once would lose the first.
    QCOMPARE(noticeTexts(), QStringList{"Line 1 dropped. Line 4 ringing"});
}

void TestUnitAccessibility::pressIsConfirmedWhenTheUnitReports()
{
    // GIVEN line 4 rings, and the window stands for "NONE: Studio" (surface 5)
    deliver({lineStatus("3", "ringing")});
    announced();
    sent();

    // WHEN its ANSWER is pressed, nothing is said until the unit reports
    press(childNamed(lineNamed("Line 4"), "Answer line 4"));
    QCOMPARE(sent(), QStringList{"change_line_state command=handset line_id=3"});
    QCOMPARE(announced(), QStringList{});
    deliver({lineStatus("3", "on handset", {{"location", "4"}})});
    // THEN the new state is said once,
    QCOMPARE(announced(), QStringList{"Line 4, On Handset here"});
    deliver({lineStatus("3", "on handset", {{"location", "4"}}),
             caller("3", "Dana Whitfield", "", "")});
    QCOMPARE(announced(), QStringList{});

    // and so is the next press's, with the caller.
    press(childNamed(lineNamed("Line 4"), "Hold line 4"));
    deliver({lineStatus("3", "on screened hold", {{"location", "4"}})});
    QCOMPARE(announced(), QStringList{"Line 4, On Screened Hold, Dana Whitfield"});

    // A change nobody here asked for is not taken for an answer.
    deliver({lineStatus("3", "on hold", {{"location", "4"}})});
    QCOMPARE(announced(), QStringList{});
}

void TestUnitAccessibility::selectedLineTakesTheFocus()
{
    CustomGraphicsView* view = gui->surfaceWindow();
    view->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(view));
    view->setFocus();
    deliver({caller("1", "Ann", "Leeds", ""), lineStatus("1", "on hold", {{"time", "118"}})});
    heard.clear();

    // Down selects line 1, then line 2: each takes the focus in turn.
    Lines* lines = gui->linesController();
    for (uint i = 0; i < 2; ++i) {
        QTest::keyClick(view, Qt::Key_Down);
        QTRY_COMPARE(count(lines->line(i), QAccessible::Focus), 1);
        QAccessibleInterface* line = QAccessible::queryAccessibleInterface(lines->line(i));
        QVERIFY(line->state().focused);
        QVERIFY(line->state().focusable);
        QCOMPARE(surface()->focusChild()->object(), lines->line(i));
    }
    QVERIFY(!QAccessible::queryAccessibleInterface(lines->line(0))->state().focused);
    QCOMPARE(lineNamed("Line 2")->text(QAccessible::Description),
             QStringLiteral("On Hold, Ann, Leeds, 1 minute"));

    // The focused line's minutes go by without a word.
    deliver({unitMessage("timer_tick", {}), unitMessage("timer_tick", {})});
    QCOMPARE(lineNamed("Line 2")->text(QAccessible::Description),
             QStringLiteral("On Hold, Ann, Leeds, 2 minutes"));
    QCOMPARE(count(lines->line(1), QAccessible::DescriptionChanged), 0);

    // In the caller editor the field has the focus, not the line; back on
    // the surface the line has it again.
    QTest::keyClick(view, Qt::Key_Tab);
    QTRY_COMPARE(surface()->focusChild()->object(),
                 static_cast<QObject*>(gui->callerEditor()->nameField()));
    QVERIFY(!QAccessible::queryAccessibleInterface(lines->line(1))->state().focused);
    QTest::keyClick(view, Qt::Key_Escape);
    QTRY_COMPARE(count(lines->line(1), QAccessible::Focus), 2);
}

void TestUnitAccessibility::embeddedWidgetsHaveOneParentChain()
{
    // Every part of the view names the view its parent, and the view knows
    // its place: a screen reader follows the focus only along such a chain.
    QAccessibleInterface* view = surface();
    int embedded = 0;
    for (int i = 0; i < view->childCount(); ++i) {
        QAccessibleInterface* part = view->child(i);
        QVERIFY(part->parent());
        QCOMPARE(part->parent()->object(), static_cast<QObject*>(gui->surfaceWindow()));
        QCOMPARE(view->indexOfChild(part), i);
        if (qobject_cast<QWidget*>(part->object())) {
            ++embedded;
            QCOMPARE(part->window(), gui->surfaceWindow()->windowHandle());
            QVERIFY(view->rect().contains(part->rect()));
        }
    }
    // the menu bar, three of the chat and the editor's fields
    QVERIFY2(embedded >= 8, qPrintable(QString::number(embedded)));
    // Inside an embedded widget, Qt's own chain goes on: the Surfaces menu.
    QAccessibleInterface* bar = childNamed(view, "Surfaces");
    QAccessibleInterface* menu = bar->child(0);
    QCOMPARE(menu->parent()->object(), bar->object());
    QCOMPARE(bar->indexOfChild(menu), 0);
    QCOMPARE(bar->role(), QAccessible::MenuBar);

    // The offline view's widgets too, once it shows.
    unit->closeClient();
    QTRY_VERIFY(gui->offlineWindow()->isVisible());
    QAccessibleInterface* offline = QAccessible::queryAccessibleInterface(gui->offlineWindow());
    QAccessibleInterface* retry = childNamed(offline, "Retry now");
    QVERIFY(retry);
    QCOMPARE(retry->parent()->object(), static_cast<QObject*>(gui->offlineWindow()));
    QVERIFY(offline->indexOfChild(retry) >= 0);
    QAccessibleInterface* app = QAccessible::queryAccessibleInterface(qApp);
    QCOMPARE(app->indexOfChild(retry), -1);
}

void TestUnitAccessibility::applicationListsWindowsNotEmbeddedWidgets()
{
    QAccessibleInterface* app = QAccessible::queryAccessibleInterface(qApp);
    QVERIFY(app);
    QList<QObject*> windows;
    for (int i = 0; i < app->childCount(); ++i) {
        windows.append(app->child(i)->object());
        QCOMPARE(app->indexOfChild(app->child(i)), i);
    }
    // The unit window's views are windows; the chat and the caller editor
    // are parts of the surface view, not windows of their own.
    QVERIFY(windows.contains(gui->surfaceWindow()));
    QVERIFY(windows.contains(gui->offlineWindow()));
    QVERIFY(!windows.contains(gui->chatController()->entryLine()));
    QVERIFY(!windows.contains(gui->callerEditor()->nameField()));
    QVERIFY(!windows.contains(gui->surfaceController()->surfacesMenuBar()));
}

// Read as a progress bar, the countdown was "Progress bar, 80 percent",
// and each of its ticks a change a screen reader would speak.
void TestUnitAccessibility::countdownSaysWhatItCountsInSeconds()
{
    unit->closeClient();
    QTRY_VERIFY(gui->offlineWindow()->isVisible());
    QAccessibleInterface* offline = QAccessible::queryAccessibleInterface(gui->offlineWindow());
    QAccessibleInterface* countdown = childNamed(offline, "Next connection attempt");
    QVERIFY(countdown);
    QCOMPARE(countdown->object(), static_cast<QObject*>(gui->progressControl()));
    QCOMPARE(countdown->parent()->object(), static_cast<QObject*>(gui->offlineWindow()));
    QVERIFY(countdown->role() != QAccessible::ProgressBar);
    QVERIFY(!countdown->valueInterface());

    // 50 ticks of a quarter second: 12.5 s to go, said as 13, then fewer.
    gui->progressControl()->setValue(0);
    QCOMPARE(countdown->text(QAccessible::Description), QStringLiteral("in 13 seconds"));
    QCOMPARE(countdown->text(QAccessible::Value), QStringLiteral("in 13 seconds"));
    heard.clear();
    for (int value = 1; value <= 47; ++value) {
        gui->progressControl()->setValue(value);
    }
    QCOMPARE(countdown->text(QAccessible::Description), QStringLiteral("in 1 second"));
    // Qt's bar still reports its value; with no value to read, the
    // platform bridge has nothing to pass on, and nothing else is told.
    for (const Heard& entry : std::as_const(heard)) {
        if (entry.object == gui->progressControl()) {
            QCOMPARE(entry.type, QAccessible::ValueChanged);
            QVERIFY(!QAccessible::queryAccessibleInterface(gui->progressControl())
                         ->valueInterface());
        }
    }
}

// Read at every activation, the name and description took about 18 s to
// speak: the title, and the address digit by digit in both.
void TestUnitAccessibility::windowNameIsShortWithTheAddressOnce()
{
    // GIVEN a window that stands for a surface
    deliver({unitMessage("set_config", {{"surface", "1"}})});
    QCOMPARE(gui->surfaceController()->selected(), 1u);
    QAccessibleInterface* view = surface();
    const QString name = view->text(QAccessible::Name);
    const QString spoken = name + QLatin1Char(' ') + view->text(QAccessible::Description);
    const QString surfaceName = gui->surfaceController()->surfaceAction(1)->text();

    QCOMPARE(name, QStringLiteral("screener, surface %1, Live, unit 127 dot 0 dot 0 dot 1 port %2")
                       .arg(surfaceName)
                       .arg(unit->port()));
    QCOMPARE(spoken.count(QStringLiteral("127")), 1);
    QVERIFY(!spoken.contains(QStringLiteral("127.0.0.1")));
    // The visible title stays the system's own.
    QCOMPARE(gui->surfaceWindow()->windowTitle(), QStringLiteral("Orvane ZAVI Zaverid"));
    QVERIFY2(SurfaceAnnouncer::speakingMs(spoken) <= 6000, qPrintable(spoken));
}

void TestUnitAccessibility::addressIsReadInWords_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("words");
    QTest::newRow("IPv4") << "10.0.0.5" << 8080 << "10 dot 0 dot 0 dot 5 port 8080";
    QTest::newRow("name") << "studio.example.org" << 9000
                          << "studio dot example dot org port 9000";
    QTest::newRow("IPv6 in brackets") << "[fe80::1]" << 8080 << "fe80 colon colon 1 port 8080";
    QTest::newRow("IPv6") << "::1" << 1 << "colon colon 1 port 1";
}

void TestUnitAccessibility::addressIsReadInWords()
{
    QFETCH(QString, address);
    QFETCH(int, port);
    QFETCH(QString, words);
    QCOMPARE(UnitAccessibility::addressWords(address, port), words);
}

QTEST_MAIN(TestUnitAccessibility)
#include "tst_unitaccessibility.moc"
