/*
 * Drives a twelve-line Lines controller over a UnitLink test connection and checks what it puts on
 * a QGraphicsScene. Each test gets a new scene and controller from init, feeds them unit messages
 * through link.deliver together with the IPCObject handler meant to take them, and reads the
 * outcome back from the lines, their panels and lamps. It also reads spies on the Lines signals
 * and link.drain, which the tests expect to return the commands sent toward the unit since the
 * previous drain. The connection is opened once for the whole run in initTestCase, and cleanup
 * destroys the controller before its scene.
 */
#include "lines/line.h"
#include "lines/lines.h"
#include "lines/surface.h"
#include "tests/support/unitlink.h"

#include <QGraphicsScene>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// Builds a line_status message with only the id, status and timer fields; time defaults to "0" so
// callers that care only about the status text need not pass one.
Message lineStatus(const char* lineId, const char* status, const char* time = "0")
{
    return unitMessage("line_status", {{"line_id", lineId}, {"status", status}, {"time", time}});
}

// Builds a system_status message carrying just num_lines, passed as text so tests can send counts
// such as 0 or 40 unchanged.
Message systemStatus(const char* numLines)
{
    return unitMessage("system_status", {{"num_lines", numLines}});
}

// What one lineSelected / ancillaryChanged emission carried.
struct Emission
{
    uint index;
    // Kept as an address so a test can compare it with &line->callerAttributes() and so show that
    // the signal hands out the line's own record rather than a copy.
    const LineAttributes* attributes;
    // Only ancillaryChanged carries this flag; selection records store false here.
    bool local;
};

// How many of a line's five items are visible; they go together.
int shownItems(Line* line)
{
    int n = 0;
    // Each item is cast to QGraphicsItem* so the braced list has a single element type and forms
    // one initializer_list; the count can run from 0 to 5, but the tests expect only 0 or 5.
    for (const QGraphicsItem* item : {static_cast<QGraphicsItem*>(line->linePanel()),
                                      static_cast<QGraphicsItem*>(line->answerLamp()),
                                      static_cast<QGraphicsItem*>(line->holdLamp()),
                                      static_cast<QGraphicsItem*>(line->airLamp()),
                                      static_cast<QGraphicsItem*>(line->dropItem())}) {
        n += item->isVisible() ? 1 : 0;
    }
    return n;
}

} // namespace

class TestLines : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void construction();
    void destructionEmptiesTheScene();
    void blinkTicks();

    void layouts_data();
    void layouts();
    void lineIdAcceptance_data();
    void lineIdAcceptance();
    void lineStatusFields();
    void everyStatusReported();
    void ticksForLinesInUseOnly();
    void ancillaryData_data();
    void ancillaryData();

    void selectionSequence();
    void selectingTheSelectedLineAgain();
    void selectionStaysOnShownLines_data();
    void selectionStaysOnShownLines();
    void associationReachesEveryLine();

private:
    // Shared by every test; its session is handed to each new Lines and stays connected from one
    // test to the next.
    UnitLink link;
    // Held in unique_ptr so init can rebuild both and cleanup can destroy them in a chosen order.
    std::unique_ptr<QGraphicsScene> scene;
    std::unique_ptr<Lines> lines;
};

void TestLines::initTestCase()
{
    // Fails the run at once if the link cannot connect, since every test delivers through it.
    QVERIFY(link.connect());
}

void TestLines::init()
{
    scene = std::make_unique<QGraphicsScene>(0, 0, 1024, 768);
    lines = std::make_unique<Lines>(scene.get(), &link.session);
    // Discards whatever was queued while the new controller was built, so each test's drain
    // comparison sees only the traffic it caused.
    link.drain();
}

// The lines go before their scene, as in the unit window.
void TestLines::cleanup()
{
    // destructionEmptiesTheScene shows the controller taking its items out of the scene when it is
    // destroyed, so the scene must still exist at that point.
    lines.reset();
    scene.reset();
}

void TestLines::construction()
{
    // Before any system_status the controller reports twelve lines and puts exactly five items per
    // line, and nothing else, in the scene.
    QCOMPARE(lines->lineCount(), 12u);
    QCOMPARE(scene->items().size(), 12 * 5);
    for (uint i = 0; i < 12; ++i) {
        Line* line = lines->line(i);
        QCOMPARE(line->lineIndex(), i);
        // Shown numbers are one-based while indexes start at 0.
        QCOMPARE(line->linePanel()->shownLineNumber(), int(i) + 1);
        QCOMPARE(line->linePanel()->pos(), QPointF(5, 65 + 58 * i));
        QCOMPARE(shownItems(line), 5);
        QVERIFY(!line->linePanel()->isHighlighted());
    }
}

void TestLines::destructionEmptiesTheScene()
{
    lines.reset();
    // The scene still exists here, so any item the controller left behind would show up.
    QVERIFY(scene->items().isEmpty());
}

void TestLines::blinkTicks()
{
    // A new controller counts its ticks from 0, one up per tick.
    QGraphicsScene otherScene(0, 0, 1024, 768);
    // Built on its own scene so its items never mix with the fixture's; it starts ticking without
    // any message from the unit.
    Lines fresh(&otherScene, &link.session);
    QSignalSpy freshTicks(&fresh, &Lines::blink);
    // QTRY_VERIFY_WITH_TIMEOUT keeps the event loop running, so the controller's timer can fire,
    // until three ticks are seen or five seconds pass.
    QTRY_VERIFY_WITH_TIMEOUT(freshTicks.count() >= 3, 5000);
    QCOMPARE(freshTicks.at(0).at(0).toInt(), 0);
    QCOMPARE(freshTicks.at(1).at(0).toInt(), 1);
    QCOMPARE(freshTicks.at(2).at(0).toInt(), 2);

    // GIVEN line 1 on air, unlocked: its AIR lamp blinks fast red and pale
    QVERIFY(link.deliver(lineStatus("0", "on air"), &IPCObject::recvLineStatus));
    QList<int> ticks;
    QList<ColorButton::LampColor> shown;
    // Connected after the lines, so it sees each tick's result.
    connect(lines.get(), &Lines::blink, this, [&](int tick) {
        ticks.append(tick);
        shown.append(lines->line(0)->airLamp()->shownColorSet());
    });
    // Four ticks give each parity at least twice, enough to see the lamp alternate.
    QTRY_VERIFY_WITH_TIMEOUT(ticks.size() >= 4, 5000);

    // The fixture's counter may already be past 0 by now, so only the step of one between ticks is
    // checked.
    QCOMPARE(ticks.first() + 1, ticks.at(1));
    QCOMPARE(ticks.at(1) + 1, ticks.at(2));
    for (int i = 0; i < ticks.size(); ++i) {
        // Even ticks show red and odd ones pale: a tick of 6 shows Red, 7 shows Pale.
        QCOMPARE(shown.at(i), ticks.at(i) % 2 == 0 ? ColorButton::Red : ColorButton::Pale);
    }
}

void TestLines::layouts_data()
{
    QTest::addColumn<QList<QByteArray>>("counts");
    QTest::addColumn<bool>("large");
    QTest::addColumn<QList<int>>("panelY"); // one per visible line, lines 0..n-1

    // Normal rows are 58 apart from 65; the large six-line layout uses every other one, 116 apart,
    // since each large panel has two rows.
    const QList<int> normal12{65, 123, 181, 239, 297, 355, 413, 471, 529, 587, 645, 703};

    QTest::newRow("6") << QList<QByteArray>{"6"} << true << QList<int>{65, 181, 297, 413, 529, 645};
    QTest::newRow("4") << QList<QByteArray>{"4"} << false << QList<int>{65, 123, 181, 239};
    QTest::newRow("4, 8") << QList<QByteArray>{"4", "8"} << false << normal12.mid(0, 8);
    QTest::newRow("4, 8, 12") << QList<QByteArray>{"4", "8", "12"} << false << normal12;
    QTest::newRow("0") << QList<QByteArray>{"0"} << false << QList<int>{};
    // A later count replaces the earlier layout: six large lines and then twelve gives twelve
    // normal ones.
    QTest::newRow("6, 12") << QList<QByteArray>{"6", "12"} << false << normal12;
    // Dropping from six to four leaves the large layout as well.
    QTest::newRow("6, 4") << QList<QByteArray>{"6", "4"} << false << QList<int>{65, 123, 181, 239};
    // A count above twelve shows all twelve lines.
    QTest::newRow("40") << QList<QByteArray>{"40"} << false << normal12;
    // An empty entry sends system_status without num_lines, which hides every line just as a count
    // of 0 does.
    QTest::newRow("missing") << QList<QByteArray>{""} << false << QList<int>{};
}

void TestLines::layouts()
{
    QFETCH(QList<QByteArray>, counts);
    QFETCH(bool, large);
    QFETCH(QList<int>, panelY);

    // WHEN the unit reports its number of lines, once or several times
    for (const QByteArray& count : counts) {
        // Empty entries stand for a message with no num_lines attribute at all.
        Message message =
            count.isEmpty() ? unitMessage("system_status", {}) : systemStatus(count.constData());
        QVERIFY(link.deliver(message, &IPCObject::recvSystemStatus));
    }

    // THEN the lines in use are shown in the layout and the rest hidden
    for (int i = 0; i < 12; ++i) {
        Line* line = lines->line(uint(i));
        // Lines past the expected positions must have all five items hidden.
        if (i >= panelY.size()) {
            QCOMPARE(shownItems(line), 0);
            continue;
        }
        QCOMPARE(shownItems(line), 5);
        QCOMPARE(line->isLarge(), large);
        QCOMPARE(line->linePanel()->isLarge(), large);
        QCOMPARE(line->linePanel()->rowCount(), large ? 2 : 1);
        QCOMPARE(line->linePanel()->pos(), QPointF(5, panelY.at(i)));
        // The lamps sit at the foot of their panel.
        QCOMPARE(line->answerLamp()->pos(), QPointF(5, panelY.at(i) + (large ? 90 : 36)));
        // The drop item sits at x 630, 80 below a large panel's top and 25 below a normal one's.
        QCOMPARE(line->dropItem()->pos(), QPointF(630, panelY.at(i) + (large ? 80 : 25)));
    }
    // Above twelve the count is kept as sent.
    const QByteArray last = counts.last();
    // A missing count reads as 0; otherwise lineCount equals the last count sent, so 40 stays 40
    // though only twelve lines exist.
    QCOMPARE(lines->lineCount(), last.isEmpty() ? 0u : last.toUInt());
}

void TestLines::lineIdAcceptance_data()
{
    QTest::addColumn<QByteArray>("numLines"); // empty: no system_status yet
    QTest::addColumn<QByteArray>("kind");
    QTest::addColumn<QByteArray>("lineId");
    QTest::addColumn<int>("updated"); // -1: ignored

    // Both message kinds must follow the same rule for which line_id values reach a line.
    for (const char* kind : {"line_status", "ancillary_data"}) {
        const QByteArray k(kind);
        QTest::addRow("%s: 4 lines, id 3", kind) << QByteArray("4") << k << QByteArray("3") << 3;
        // An id equal to the count still updates its line, although that line is hidden.
        QTest::addRow("%s: 4 lines, id 4 (hidden)", kind)
            << QByteArray("4") << k << QByteArray("4") << 4;
        // One past the count is dropped.
        QTest::addRow("%s: 4 lines, id 5", kind) << QByteArray("4") << k << QByteArray("5") << -1;
        QTest::addRow("%s: 12 lines, id 11", kind) << QByteArray() << k << QByteArray("11") << 11;
        // With no count sent the table's twelve lines apply, so 11 is the last id taken.
        QTest::addRow("%s: 12 lines, id 12", kind) << QByteArray() << k << QByteArray("12") << -1;
        // A count above twelve does not widen the table: id 12 has no line and is ignored.
        QTest::addRow("%s: 13 lines, id 12", kind)
            << QByteArray("13") << k << QByteArray("12") << -1;
        // With zero lines id 0 is still taken, by the same equal-to-count rule.
        QTest::addRow("%s: 0 lines, id 0", kind) << QByteArray("0") << k << QByteArray("0") << 0;
        QTest::addRow("%s: 0 lines, id 1", kind) << QByteArray("0") << k << QByteArray("1") << -1;
        QTest::addRow("%s: no id is line 0", kind) << QByteArray() << k << QByteArray() << 0;
    }
}

void TestLines::lineIdAcceptance()
{
    QFETCH(QByteArray, numLines);
    QFETCH(QByteArray, kind);
    QFETCH(QByteArray, lineId);
    QFETCH(int, updated);

    if (!numLines.isEmpty()) {
        QVERIFY(link.deliver(systemStatus(numLines.constData()), &IPCObject::recvSystemStatus));
    }
    QSignalSpy changed(lines.get(), &Lines::ancillaryChanged);

    const bool status = kind == "line_status";
    // Each kind carries one recognisable field, a status text or a caller name, so the loop below
    // can tell which line took it.
    Message message = status ? unitMessage("line_status", {{"status", "on hold"}})
                             : unitMessage("ancillary_data", {{"name", "Ann"}});
    if (!lineId.isEmpty()) {
        message.attributes.set_string("line_id", lineId.constData());
    }
    if (status) {
        QVERIFY(link.deliver(message, &IPCObject::recvLineStatus));
    } else {
        QVERIFY(link.deliver(message, &IPCObject::recvAncillaryData));
    }

    // Every other line must stay untouched, with an empty status text or caller name.
    for (uint i = 0; i < 12; ++i) {
        Line* line = lines->line(i);
        const bool hit = int(i) == updated;
        if (status) {
            QCOMPARE(line->statusText(), hit ? QStringLiteral("on hold") : QString());
        } else {
            QCOMPARE(line->callerAttributes().name, hit ? QStringLiteral("Ann") : QString());
        }
    }
    if (!status) {
        // ancillaryChanged fires once for an accepted id and not at all for an ignored one;
        // line_status runs do not check it.
        QCOMPARE(changed.count(), updated >= 0 ? 1 : 0);
    }
}

void TestLines::lineStatusFields()
{
    // GIVEN a status with every field the unit sends
    const Message message = unitMessage("line_status", {{"line_id", "2"},
                                                        {"status", "on air"},
                                                        {"location", "1"},
                                                        {"utility", "true"},
                                                        {"time", "3725"},
                                                        {"ring_num", "3"},
                                                        {"priority", "true"},
                                                        {"override", "true"},
                                                        {"locked", "true"}});
    QVERIFY(link.deliver(message, &IPCObject::recvLineStatus));

    Line* line = lines->line(2);
    QCOMPARE(line->statusText(), QStringLiteral("on air"));
    QCOMPARE(line->location(), 1);
    QVERIFY(line->isLocked());
    QVERIFY(line->hasPriority());
    // 3725 seconds is one hour (3600), two minutes (120) and five seconds, hence the timer text
    // 01:02:05.
    QCOMPARE(line->elapsedSeconds(), 3725u);
    QVERIFY(line->linePanel()->showsUtility());
    QCOMPARE(line->linePanel()->shownTimerText(), QStringLiteral("01:02:05"));
    QCOMPARE(line->airLamp()->blinkMode(), ColorButton::Steady);
    QCOMPARE(line->airLamp()->primaryColor(), ColorButton::Blue);
    QCOMPARE(line->linePanel()->shownColorCode(), 4);

    // A status with only an id takes the defaults: an empty, unknown status.
    QVERIFY(
        link.deliver(unitMessage("line_status", {{"line_id", "2"}}), &IPCObject::recvLineStatus));
    // With no status field the headline falls back to the unknown form with empty parentheses, and
    // the flags and the timer return to their defaults.
    QCOMPARE(line->linePanel()->shownHeadline(), QStringLiteral("Unknown Status ()"));
    QVERIFY(!line->isLocked());
    QVERIFY(!line->linePanel()->showsUtility());
    QCOMPARE(line->elapsedSeconds(), 0u);
}

void TestLines::everyStatusReported()
{
    // Each emission carries the line index, the looked-up LineStatus and the elapsed seconds, read
    // below as arguments 0, 1 and 2.
    QSignalSpy reported(lines.get(), &Lines::lineStatusReported);
    // Line 2 goes from its empty start to ringing, rings again (same text,
    // next ring), is answered, and a hidden line and a line beyond the table
    // report too, each with the unit's timer of its state.
    struct Report
    {
        const char* id;
        const char* status;
        const char* time;
    };
    const Report reports[] = {{"2", "ringing", "0"},       {"2", "ringing", "6"},
                              {"2", "on handset", "0"},    {"11", "on hold", "95"},
                              {"12", "on air", "3"},       {"2", "on handset", "41"},
                              {"2", "on hook (idle)", "0"}};
    for (const Report& r : reports) {
        QVERIFY(link.deliver(lineStatus(r.id, r.status, r.time), &IPCObject::recvLineStatus));
    }
    // Repeats too (the recorder tells a refresh from a change by the timer);
    // the line beyond the table is dropped. Each carries the line's looked-up
    // status and timer, so that a listener needs no line to read them from.
    struct Expected
    {
        uint id;
        QString status;
        LineStatus::CallPhase phase;
        uint elapsed;
    };
    using P = LineStatus::CallPhase;
    // Seven reports go in and six come out: only the report for id 12 is missing.
    const QList<Expected> expected = {
        {2, "ringing", P::Ringing, 0},     {2, "ringing", P::Ringing, 6},
        {2, "on handset", P::Talking, 0},  {11, "on hold", P::Holding, 95},
        {2, "on handset", P::Talking, 41}, {2, "on hook (idle)", P::Idle, 0}};
    QCOMPARE(reported.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        // The status travels inside a QVariant, so value<LineStatus>() depends on LineStatus being
        // known to Qt's metatype system.
        const LineStatus status = reported.at(i).at(1).value<LineStatus>();
        QCOMPARE(reported.at(i).at(0).toUInt(), expected.at(i).id);
        QCOMPARE(status.text(), expected.at(i).status);
        QCOMPARE(status.callPhase(), expected.at(i).phase);
        QCOMPARE(reported.at(i).at(2).toUInt(), expected.at(i).elapsed);
    }
    // Emitted after the line took the status.
    QCOMPARE(lines->line(2)->statusText(), QStringLiteral("on hook (idle)"));
}

void TestLines::ticksForLinesInUseOnly()
{
    // GIVEN a four-line unit with calls on lines 0 and 3, and hidden line 4
    // held too (its id equals the count, which is still taken)
    QVERIFY(link.deliver(systemStatus("4"), &IPCObject::recvSystemStatus));
    for (const char* id : {"0", "3", "4"}) {
        QVERIFY(link.deliver(lineStatus(id, "on hold", "10"), &IPCObject::recvLineStatus));
    }
    QCOMPARE(lines->line(4)->statusText(), QStringLiteral("on hold"));

    // WHEN the unit ticks twice
    for (int i = 0; i < 2; ++i) {
        // Each timer_tick adds one second to every line in use.
        QVERIFY(link.deliver(unitMessage("timer_tick", {}), &IPCObject::recvTimerTick));
    }

    // THEN lines 0-3 count, lines 4 and above do not
    QCOMPARE(lines->line(0)->linePanel()->shownTimerText(), QStringLiteral("00:00:12"));
    QCOMPARE(lines->line(3)->linePanel()->shownTimerText(), QStringLiteral("00:00:12"));
    QCOMPARE(lines->line(1)->elapsedSeconds(), 2u);
    QCOMPARE(lines->line(4)->elapsedSeconds(), 10u);
    QCOMPARE(lines->line(4)->linePanel()->shownTimerText(), QStringLiteral("00:00:10"));
    QCOMPARE(lines->line(11)->elapsedSeconds(), 0u);
}

void TestLines::ancillaryData_data()
{
    QTest::addColumn<QByteArray>("local"); // empty: attribute missing
    QTest::addColumn<bool>("expected");

    QTest::newRow("local") << QByteArray("true") << true;
    QTest::newRow("from the unit") << QByteArray("false") << false;
    // A missing local flag counts as not local.
    QTest::newRow("missing") << QByteArray() << false;
}

void TestLines::ancillaryData()
{
    QFETCH(QByteArray, local);
    QFETCH(bool, expected);

    QVERIFY(link.deliver(lineStatus("6", "on screened hold", "30"), &IPCObject::recvLineStatus));
    QList<Emission> emissions;
    // Connected after the status, so only the ancillary emission is recorded.
    connect(lines.get(), &Lines::ancillaryChanged, this,
            [&](uint index, LineAttributes& attributes, bool isLocal) {
                emissions.append({index, &attributes, isLocal});
            });

    Message message = unitMessage("ancillary_data", {{"line_id", "6"},
                                                     {"name", "Ann"},
                                                     {"location", "Boston"},
                                                     {"topic", "Taxes"},
                                                     {"notes", ""},
                                                     {"gender", "female"},
                                                     {"genderidx", "2"},
                                                     {"mood", "crying"},
                                                     {"moodidx", "13"}});
    if (!local.isEmpty()) {
        // The local attribute is added only for non-empty rows, so the missing case really lacks
        // it.
        message.attributes.set_string("local", local.constData());
    }
    QVERIFY(link.deliver(message, &IPCObject::recvAncillaryData));

    Line* line = lines->line(6);
    QCOMPARE(emissions.size(), 1);
    QCOMPARE(emissions.first().index, 6u);
    // Same address: the signal passes the line's own callerAttributes.
    QCOMPARE(emissions.first().attributes, &line->callerAttributes());
    QCOMPARE(emissions.first().local, expected);
    const LineAttributes& a = line->callerAttributes();
    QCOMPARE(a.name, QStringLiteral("Ann"));
    QCOMPARE(a.location, QStringLiteral("Boston"));
    QCOMPARE(a.topic, QStringLiteral("Taxes"));
    // An empty notes attribute compares equal to QString(), since empty and null QStrings are
    // equal under ==.
    QCOMPARE(a.notes, QString());
    QCOMPARE(a.gender, QStringLiteral("female"));
    QCOMPARE(a.genderidx, 2u);
    QCOMPARE(a.mood, QStringLiteral("crying"));
    QCOMPARE(a.moodidx, 13u);
    // Once a name is set, the headline shows the name and location in place of the status.
    QCOMPARE(line->linePanel()->shownHeadline(), QStringLiteral("Ann (Boston)"));
    QCOMPARE(line->linePanel()->shownMood(), 3);
    QCOMPARE(line->linePanel()->shownTimerText(), QStringLiteral("00:00:30"));
}

void TestLines::selectionSequence()
{
    QList<Emission> selections;
    connect(lines.get(), &Lines::lineSelected, this, [&](uint index, LineAttributes& attributes) {
        selections.append({index, &attributes, false});
    });
    LinePanel* panel3 = lines->line(3)->linePanel();
    LinePanel* panel5 = lines->line(5)->linePanel();

    // WHEN the user clicks line 3's status box
    clickAt(*scene, panel3->mapToScene(300, 25));
    // THEN line 3 alone is highlighted and announced once
    QVERIFY(panel3->isHighlighted());
    QCOMPARE(selections.size(), 1);
    QCOMPARE(selections.at(0).index, 3u);
    QCOMPARE(selections.at(0).attributes, &lines->line(3)->callerAttributes());
    QCOMPARE(lines->selected(), 3u);
    // Selecting by clicking the panel sends nothing to the unit.
    QCOMPARE(link.drain(), QList<QByteArray>());

    // WHEN the user then presses HOLD on line 5
    clickItem(*scene, *lines->line(5)->holdLamp());
    // THEN the highlight moves to 5, which is announced twice, and held
    QVERIFY(!panel3->isHighlighted());
    QVERIFY(panel5->isHighlighted());
    QCOMPARE(selections.size(), 3);
    QCOMPARE(selections.at(1).index, 5u);
    QCOMPARE(selections.at(2).index, 5u);
    QCOMPARE(selections.at(2).attributes, &lines->line(5)->callerAttributes());
    for (uint i = 0; i < 12; ++i) {
        QCOMPARE(lines->line(i)->linePanel()->isHighlighted(), i == 5);
    }
    QCOMPARE(link.drain(),
             QList<QByteArray>{"<change_line_state command=\"hold\" line_id=\"5\"/>"});
}

void TestLines::selectingTheSelectedLineAgain()
{
    QList<uint> selected;
    connect(lines.get(), &Lines::lineSelected, this,
            [&](uint index, LineAttributes&) { selected.append(index); });
    // Line 0 is the initial selection, but nothing is highlighted yet.
    QVERIFY(!lines->line(0)->linePanel()->isHighlighted());

    // DROP selects once per press, without the highlight flickering off.
    clickItem(*scene, *lines->line(0)->dropItem());
    clickItem(*scene, *lines->line(0)->dropItem());
    QCOMPARE(selected, (QList<uint>{0, 0}));
    // After the second press the panel is still highlighted, just as after the first.
    QVERIFY(lines->line(0)->linePanel()->isHighlighted());
}

void TestLines::selectionStaysOnShownLines_data()
{
    QTest::addColumn<int>("clicked"); // -1: no line chosen
    QTest::addColumn<QByteArray>("numLines");
    QTest::addColumn<QList<uint>>("announced");
    QTest::addColumn<int>("highlighted"); // -1: none

    QTest::newRow("a hidden selection moves to the last line shown")
        << 8 << QByteArray("4") << QList<uint>{3} << 3;
    QTest::newRow("onto a double-height line") << 11 << QByteArray("6") << QList<uint>{5} << 5;
    QTest::newRow("a shown selection stays") << 2 << QByteArray("4") << QList<uint>{} << 2;
    QTest::newRow("the last line shown stays") << 3 << QByteArray("4") << QList<uint>{} << 3;
    // With no click nothing is highlighted before or after, and lineSelected stays silent.
    QTest::newRow("nothing chosen stays so") << -1 << QByteArray("4") << QList<uint>{} << -1;
    QTest::newRow("no line to move to") << 8 << QByteArray("0") << QList<uint>{} << 8;
}

void TestLines::selectionStaysOnShownLines()
{
    QFETCH(int, clicked);
    QFETCH(QByteArray, numLines);
    QFETCH(QList<uint>, announced);
    QFETCH(int, highlighted);
    if (clicked >= 0) {
        // The click happens before the lambda is connected, so only selections caused by
        // system_status get recorded.
        clickAt(*scene, lines->line(uint(clicked))->linePanel()->mapToScene(300, 25));
    }
    QList<uint> selections;
    connect(lines.get(), &Lines::lineSelected, this,
            [&](uint index, LineAttributes&) { selections.append(index); });

    // WHEN the unit reports fewer lines
    QVERIFY(link.deliver(systemStatus(numLines.constData()), &IPCObject::recvSystemStatus));

    // THEN the selection is on a line shown, if there is one
    QCOMPARE(selections, announced);
    for (int i = 0; i < 12; ++i) {
        QCOMPARE(lines->line(uint(i))->linePanel()->isHighlighted(), i == highlighted);
    }
    // With no highlight expected, the selected index is not checked.
    if (highlighted >= 0) {
        QCOMPARE(lines->selected(), uint(highlighted));
    }
    // Moving the selection sends nothing to the unit.
    QCOMPARE(link.drain(), QList<QByteArray>());
}

void TestLines::associationReachesEveryLine()
{
    Surface surface{true, 1, 2};
    // The association reaches all twelve lines at once; no count has been sent, so all of them are
    // in use.
    lines->changeAssociation(true, &surface);
    for (uint i = 0; i < 12; ++i) {
        QVERIFY(lines->line(i)->isAssociated());
        QCOMPARE(lines->line(i)->associatedSurface(), &surface);
    }
    // The lamps follow from the next status on: a call on our handset is green.
    const Message handset =
        unitMessage("line_status", {{"line_id", "9"}, {"status", "on handset"}, {"location", "2"}});
    QVERIFY(link.deliver(handset, &IPCObject::recvLineStatus));
    QCOMPARE(lines->line(9)->answerLamp()->primaryColor(), ColorButton::Green);

    lines->changeAssociation(false, nullptr);
    QVERIFY(!lines->line(9)->isAssociated());
    // Dropping the association leaves the lamp as it was; it stays green until the next status
    // arrives.
    QCOMPARE(lines->line(9)->answerLamp()->primaryColor(), ColorButton::Green);
    QVERIFY(link.deliver(handset, &IPCObject::recvLineStatus));
    // The same handset status without an association now shows yellow.
    QCOMPARE(lines->line(9)->answerLamp()->primaryColor(), ColorButton::Yellow);
}

// QTEST_MAIN supplies main, which builds the application object and runs each private slot as a
// test, with init and cleanup around each one.
QTEST_MAIN(TestLines)
#include "tst_lines.moc"
