#include "lines/line.h"
#include "unitstate.h"

#include <QtTest>

#include <initializer_list>
#include <map>
#include <set>
#include <utility>

namespace {

using Attributes = std::initializer_list<std::pair<const char*, const char*>>;

// A message as a client's text arrives: every attribute a string.
Message command(const char* name, Attributes attributes = {})
{
    Message m;
    m.name = name;
    for (const auto& a : attributes) {
        m.attributes.set_string(a.first, a.second);
    }
    return m;
}

std::string attr(const Message& m, const char* name)
{
    return m.attributes.get_string(name, std::string("<missing>"));
}

QString text(const std::vector<Delivery>& deliveries)
{
    QString all;
    for (const Delivery& d : deliveries) {
        std::string xml;
        d.message.write_to_string(1, xml, false);
        all += QString::number(d.client) + QLatin1Char(' ') +
               QString::fromStdString(strip_xml_declaration(xml)) + QLatin1Char('\n');
    }
    return all;
}

// What one client knows after the messages it was sent, as its screen
// would show it.
struct View
{
    std::map<unsigned, Message> lines;
    std::map<unsigned, Message> callers;
    std::map<unsigned, bool> surfaceOnline;
    Message system;
    int ticks = 0;

    void apply(const std::vector<Delivery>& deliveries, int client)
    {
        for (const Delivery& d : deliveries) {
            if (d.client != client) {
                continue;
            }
            const Message& m = d.message;
            if (m.name == "line_status") {
                lines[m.attributes.get_uint("line_id", 99)] = m;
            } else if (m.name == "ancillary_data") {
                callers[m.attributes.get_uint("line_id", 99)] = m;
            } else if (m.name == "surface_status") {
                surfaceOnline[m.attributes.get_uint("id", 99)] =
                    m.attributes.get_bool("online", false);
            } else if (m.name == "system_status") {
                system = m;
            } else if (m.name == "timer_tick") {
                ++ticks;
            }
        }
    }
    std::string status(unsigned line) const
    {
        const auto it = lines.find(line);
        return it == lines.end() ? std::string("<none>") : attr(it->second, "status");
    }
    std::string caller(unsigned line) const
    {
        const auto it = callers.find(line);
        return it == callers.end() ? std::string("<none>") : attr(it->second, "name");
    }
};

// A unit with two logged-in clients, A and B, each with its view.
struct Studio
{
    explicit Studio(UnitState::Options options = {}) : unit(options)
    {
        a = unit.join();
        b = unit.join();
        resync();
    }
    void resync()
    {
        viewA.apply(unit.receive(a, command("resync")).deliveries, a);
        viewB.apply(unit.receive(b, command("resync")).deliveries, b);
    }
    // Sends a command from `client`; fails the test when it is refused.
    std::vector<Delivery> send(int client, const Message& m)
    {
        UnitState::Result r = unit.receive(client, m);
        last = r.refusal;
        see(r.deliveries);
        return r.deliveries;
    }
    void see(const std::vector<Delivery>& deliveries)
    {
        viewA.apply(deliveries, a);
        viewB.apply(deliveries, b);
    }
    void stand(int client, const char* surface, const char* handset)
    {
        send(client, command("set_handset_id", {{"id", handset}}));
        send(client, command("set_config", {{"surface", surface}}));
    }
    void ticks(int n)
    {
        for (int i = 0; i < n; ++i) {
            see(unit.tick());
        }
    }

    UnitState unit;
    int a = 0;
    int b = 0;
    View viewA, viewB;
    std::string last;
};

// Quiet demo state, for reference: 0 and 1 on air (1 locked), 2 on hold at
// surface 4 with priority, 3 and 6 ringing, 4 screened hold at 5, 5 on
// handset 1, 7 on auto attendant, 8 busied out, 9 idle, 10 on hold at 0,
// 11 idle utility.

} // namespace

class TestUnitState : public QObject
{
    Q_OBJECT

private slots:
    void resyncAnswersTheWholeStateToTheAskerOnly_data();
    void resyncAnswersTheWholeStateToTheAskerOnly();
    void callsShowLocallyAtTheirSurfaceAndRemotelyElsewhere_data();
    void callsShowLocallyAtTheirSurfaceAndRemotelyElsewhere();
    void changingSurfaceResendsOnlyTheLinesThatLookDifferent();
    void aSurfaceIsOnlineWhileAClientStandsForIt();
    void badCommandsAreRefusedAndChangeNothing_data();
    void badCommandsAreRefusedAndChangeNothing();
    void answeringPutsTheHandsetsCallOnHold();
    void airTakesAFreeChannelAndNextToAirTakesThePriorityLine();
    void priorityMarksOneWaitingCallAtATime();
    void dropEndsTheCallAndClearsItsCallerData();
    void lockKeepsACallOnAirAndOutOfBusyOut();
    void busyOutBusiesIdleLinesAndLinesAsTheyFree();
    void autoAttendantAnswersAtTheThirdRing();
    void chatGoesToEveryone();
    void callerDataIsLocalForItsSenderOnly();
    void resetsFromARemoteViewAreIgnoredQuietly();
    void everySecondTicksEveryClientFirst();
    void operatorRingsAndHangsUp();
    void busyRunRepeatsWithItsSeed();
    void busyRunStartsMidShow();
    void busyRunObeysTheCallRules_data();
    void busyRunObeysTheCallRules();
    void busyRunLeavesRingingCallsToTheAutoAttendant();
};

void TestUnitState::resyncAnswersTheWholeStateToTheAskerOnly_data()
{
    QTest::addColumn<unsigned>("lines");
    QTest::addColumn<unsigned>("surfaces");
    // By default only the unit's consoles 0-3: surfaces 4 and 5 are the
    // clients' "NONE" entries, which a report would rename.
    QTest::newRow("twelve lines") << 12u << 0u;
    QTest::newRow("six lines") << 6u << 0u;
    QTest::newRow("four surfaces asked for") << 12u << 4u;
    QTest::newRow("six surfaces") << 12u << 6u;
}

void TestUnitState::resyncAnswersTheWholeStateToTheAskerOnly()
{
    QFETCH(unsigned, lines);
    QFETCH(unsigned, surfaces);
    UnitState::Options options;
    options.lines = lines;
    if (surfaces > 0) {
        options.reportedSurfaces = surfaces;
    }
    const unsigned reported = surfaces == 6 ? 6 : 4;
    UnitState unit(options);
    const int asker = unit.join();
    unit.join();

    const UnitState::Result result = unit.receive(asker, command("resync"));
    QVERIFY(result.refusal.empty());
    std::multiset<std::string> names;
    std::set<unsigned> surfaceIds, statusLines, callerLines;
    for (const Delivery& d : result.deliveries) {
        QCOMPARE(d.client, asker);
        names.insert(d.message.name);
        if (d.message.name == "system_status") {
            QCOMPARE(d.message.attributes.get_uint("num_lines", 0), lines);
        } else if (d.message.name == "surface_status") {
            surfaceIds.insert(d.message.attributes.get_uint("id", 99));
        } else if (d.message.name == "line_status") {
            statusLines.insert(d.message.attributes.get_uint("line_id", 99));
            // The last line is the utility line.
            QCOMPARE(d.message.attributes.get_bool("utility", false),
                     d.message.attributes.get_uint("line_id", 99) == lines - 1);
        } else if (d.message.name == "ancillary_data") {
            callerLines.insert(d.message.attributes.get_uint("line_id", 99));
        }
    }
    QCOMPARE(names.count("system_status"), size_t(1));
    std::set<unsigned> expectedIds;
    for (unsigned id = 0; id < reported; ++id) {
        expectedIds.insert(id);
    }
    QCOMPARE(surfaceIds, expectedIds);
    QCOMPARE(names.count("surface_status"), size_t(reported));
    QCOMPARE(statusLines.size(), size_t(lines));
    QCOMPARE(*statusLines.rbegin(), lines - 1);
    QCOMPARE(callerLines, statusLines);
    QCOMPARE(result.deliveries.size(), size_t(1 + reported + 2 * lines));
}

void TestUnitState::callsShowLocallyAtTheirSurfaceAndRemotelyElsewhere_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("atA");
    QTest::addColumn<QString>("atB");

    // A stands for studio surface 0 with handset 0, B for screener 1 with
    // handset 1.
    QTest::newRow("A answers") << "A"
                               << "handset"
                               << "3"
                               << "on handset"
                               << "remote (on handset)";
    QTest::newRow("B answers") << "B"
                               << "handset"
                               << "3"
                               << "remote (on handset)"
                               << "on handset";
    QTest::newRow("studio holds") << "A"
                                  << "hold"
                                  << "3"
                                  << "on hold"
                                  << "remote (on hold)";
    QTest::newRow("screener holds") << "B"
                                    << "hold"
                                    << "3"
                                    << "remote (on screened hold)"
                                    << "on screened hold";
    QTest::newRow("held at 4 is remote for both") << "A"
                                                  << "-"
                                                  << "2"
                                                  << "remote (on hold)"
                                                  << "remote (on hold)";
    QTest::newRow("held at 0 is local for A") << "A"
                                              << "-"
                                              << "10"
                                              << "on hold"
                                              << "remote (on hold)";
    QTest::newRow("busy-out by A") << "A"
                                   << "busy"
                                   << "9"
                                   << "disabled (busied out)"
                                   << "remote (busied out)";
    QTest::newRow("on air is the same for all") << "A"
                                                << "-"
                                                << "0"
                                                << "on air"
                                                << "on air";
    QTest::newRow("ringing is the same for all") << "B"
                                                 << "-"
                                                 << "6"
                                                 << "ringing"
                                                 << "ringing";
}

void TestUnitState::callsShowLocallyAtTheirSurfaceAndRemotelyElsewhere()
{
    QFETCH(QString, from);
    QFETCH(QString, what);
    QFETCH(QString, line);
    QFETCH(QString, atA);
    QFETCH(QString, atB);

    Studio s;
    s.stand(s.a, "0", "0");
    s.stand(s.b, "1", "1");
    const int sender = from == QLatin1String("A") ? s.a : s.b;
    const std::string id = line.toStdString();
    if (what == QLatin1String("busy")) {
        s.send(sender,
               command("change_line_state", {{"line_id", "unlocked"}, {"command", "busy"}}));
    } else if (what != QLatin1String("-")) {
        const std::string c = what.toStdString();
        s.send(sender,
               command("change_line_state", {{"line_id", id.c_str()}, {"command", c.c_str()}}));
    }
    QCOMPARE(s.last, std::string());
    QCOMPARE(QString::fromStdString(s.viewA.status(line.toUInt())), atA);
    QCOMPARE(QString::fromStdString(s.viewB.status(line.toUInt())), atB);
}

void TestUnitState::changingSurfaceResendsOnlyTheLinesThatLookDifferent()
{
    Studio s;
    s.send(s.b, command("set_config", {{"surface", "1"}}));
    // Standing for surface 4 makes the call held there (line 2) A's own.
    const std::vector<Delivery> out = s.send(s.a, command("set_config", {{"surface", "4"}}));
    QCOMPARE(s.last, std::string());
    std::set<unsigned> resent;
    for (const Delivery& d : out) {
        QCOMPARE(d.client, s.a);
        QCOMPARE(d.message.name, std::string("line_status"));
        resent.insert(d.message.attributes.get_uint("line_id", 99));
    }
    // Lines held at 4 or 5, on handset 1, at surface 0 and busied out by
    // nobody: only 2 changes from remote to local.
    QCOMPARE(resent, std::set<unsigned>{2});
    QCOMPARE(s.viewA.status(2), std::string("on hold"));

    // Moving to 0 hands line 2 back and takes line 10.
    const std::vector<Delivery> moved = s.send(s.a, command("set_config", {{"surface", "0"}}));
    QCOMPARE(moved.size(), size_t(2));
    QCOMPARE(s.viewA.status(2), std::string("remote (on hold)"));
    QCOMPARE(s.viewA.status(10), std::string("on hold"));
    // The same surface again changes nothing.
    QVERIFY(s.send(s.a, command("set_config", {{"surface", "0"}})).empty());
}

void TestUnitState::aSurfaceIsOnlineWhileAClientStandsForIt()
{
    Studio s;
    QCOMPARE(s.viewB.surfaceOnline[2], false); // no console there
    s.send(s.a, command("set_config", {{"surface", "2"}}));
    QCOMPARE(s.viewA.surfaceOnline[2], true);
    QCOMPARE(s.viewB.surfaceOnline[2], true);

    // A second client there keeps it online when the first moves away.
    const int c = s.unit.join();
    s.send(c, command("set_config", {{"surface", "2"}}));
    s.send(s.a, command("set_config", {{"surface", "4"}}));
    QCOMPARE(s.viewB.surfaceOnline[2], true);
    s.see(s.unit.leave(c));
    QCOMPARE(s.viewB.surfaceOnline[2], false);
    QCOMPARE(s.viewA.surfaceOnline[2], false);

    // A console of the unit stays online whoever leaves.
    s.send(s.a, command("set_config", {{"surface", "0"}}));
    QVERIFY(s.unit.leave(s.a).empty());
}

void TestUnitState::badCommandsAreRefusedAndChangeNothing_data()
{
    QTest::addColumn<Message>("message");
    QTest::addColumn<QString>("reason");

    QTest::newRow("unknown command") << command("reboot") << "Unknown command \"reboot\"";
    QTest::newRow("name in capitals") << command("RESYNC") << "Unknown command \"RESYNC\"";
    QTest::newRow("long unknown name cut short") << command("a_very_long_request_name_indeed")
                                                 << "Unknown command \"a_very_long_request_...\"";
    QTest::newRow("line beyond the unit")
        << command("change_line_state", {{"line_id", "12"}, {"command", "drop"}})
        << "There is no line 13";
    QTest::newRow("negative line")
        << command("change_line_state", {{"line_id", "-1"}, {"command", "drop"}})
        << "No such line: \"-1\"";
    QTest::newRow("line with trailing junk")
        << command("change_line_state", {{"line_id", "3x"}, {"command", "drop"}})
        << "No such line: \"3x\"";
    QTest::newRow("missing line") << command("change_line_state", {{"command", "drop"}})
                                  << "No line given";
    QTest::newRow("unknown line command")
        << command("change_line_state", {{"line_id", "3"}, {"command", "park"}})
        << "Line 4: unknown command \"park\"";
    QTest::newRow("priority selector with hold")
        << command("change_line_state", {{"line_id", "priority"}, {"command", "hold"}})
        << "NEXT: unknown command \"hold\"";
    QTest::newRow("unlocked selector with drop")
        << command("change_line_state", {{"line_id", "unlocked"}, {"command", "drop"}})
        << "BUSY: unknown command \"drop\"";
    QTest::newRow("drop an idle line")
        << command("change_line_state", {{"line_id", "9"}, {"command", "drop"}})
        << "Line 10 has no call to drop";
    QTest::newRow("answer an idle line")
        << command("change_line_state", {{"line_id", "9"}, {"command", "handset"}})
        << "Line 10 has no call to answer";
    QTest::newRow("air an idle line")
        << command("change_line_state", {{"line_id", "11"}, {"command", "air"}})
        << "Line 12 has no call to put on air";
    QTest::newRow("hold a busied-out line")
        << command("change_line_state", {{"line_id", "8"}, {"command", "hold"}})
        << "Line 9 has no call to hold";
    QTest::newRow("take a call from another handset")
        << command("change_line_state", {{"line_id", "5"}, {"command", "hold"}})
        << "Line 6 is on another handset";
    QTest::newRow("drop a locked call on air")
        << command("change_line_state", {{"line_id", "1"}, {"command", "drop"}})
        << "Line 2 is locked on air";
    QTest::newRow("air with both channels taken")
        << command("change_line_state", {{"line_id", "3"}, {"command", "air"}})
        << "Line 4: both air channels in use";
    QTest::newRow("surface beyond five")
        << command("set_config", {{"surface", "6"}}) << "No such surface: \"6\"";
    QTest::newRow("handset of a software surface")
        << command("set_handset_id", {{"id", "4"}}) << "No such handset: \"4\"";
    QTest::newRow("flag state not a bool")
        << command("change_line_flags", {{"line_id", "3"}, {"flag", "locked"}, {"state", "1"}})
        << "Line 4: bad flag value \"1\"";
    QTest::newRow("unknown flag") << command(
                                         "change_line_flags",
                                         {{"line_id", "3"}, {"flag", "utility"}, {"state", "true"}})
                                  << "Line 4: unknown flag \"utility\"";
    QTest::newRow("flag of no line")
        << command("change_line_flags", {{"line_id", "40"}, {"flag", "locked"}, {"state", "true"}})
        << "There is no line 41";
    QTest::newRow("priority on an idle line")
        << command("change_line_flags", {{"line_id", "9"}, {"flag", "priority"}, {"state", "true"}})
        << "Line 10 has no waiting call to put first";
    QTest::newRow("unknown global state")
        << command("change_global_state", {{"state", "night"}, {"enabled", "true"}})
        << "Unknown setting \"night\"";
    QTest::newRow("auto attendant value in capitals")
        << command("change_global_state", {{"state", "aa"}, {"enabled", "TRUE"}})
        << "AA: bad value \"TRUE\"";
    QTest::newRow("gender key in capitals")
        << command("ancillary_data", {{"line_id", "0"}, {"name", "X"}, {"gender", "Male"}})
        << "Line 1: unknown gender or mood";
    QTest::newRow("mood index beyond the list")
        << command("ancillary_data", {{"line_id", "0"}, {"moodidx", "10"}})
        << "Line 1: unknown gender or mood";
    QTest::newRow("gender index against its key")
        << command("ancillary_data", {{"line_id", "0"}, {"gender", "male"}, {"genderidx", "2"}})
        << "Line 1: unknown gender or mood";
    QTest::newRow("caller data for no line")
        << command("ancillary_data", {{"name", "X"}}) << "No line given";
    QTest::newRow("caller edit of a call held elsewhere")
        << command("ancillary_data", {{"line_id", "2"}, {"name", "Rosa A."}})
        << "Line 3: the call is at another surface";
    QTest::newRow("empty chat") << command("chat_data", {{"from", "console"}, {"text", ""}})
                                << "A chat message needs text";
}

void TestUnitState::badCommandsAreRefusedAndChangeNothing()
{
    QFETCH(Message, message);
    QFETCH(QString, reason);

    // A studio client at surface 0 with handset 0: nothing it lacks is the
    // reason for these refusals.
    Studio s;
    s.stand(s.a, "0", "0");
    const QString before = text(s.unit.receive(s.b, command("resync")).deliveries);

    // THEN the sender alone is told why, in words, and nothing changed
    const UnitState::Result result = s.unit.receive(s.a, message);
    QCOMPARE(QString::fromStdString(result.refusal), reason);
    QCOMPARE(result.deliveries.size(), size_t(1));
    QCOMPARE(result.deliveries[0].client, s.a);
    QCOMPARE(result.deliveries[0].message.name, std::string("log_message"));
    QCOMPARE(QString::fromStdString(attr(result.deliveries[0].message, "text")), reason);
    QCOMPARE(text(s.unit.receive(s.b, command("resync")).deliveries), before);
}

void TestUnitState::answeringPutsTheHandsetsCallOnHold()
{
    Studio s;
    s.stand(s.a, "1", "1"); // screener desk 1; line 5 is on its handset
    s.send(s.a, command("change_line_state", {{"line_id", "3"}, {"command", "handset"}}));
    QCOMPARE(s.viewA.status(3), std::string("on handset"));
    QCOMPARE(s.viewA.status(5), std::string("on screened hold"));
    QCOMPARE(attr(s.viewA.lines[3], "location"), std::string("1"));
    QCOMPARE(attr(s.viewA.lines[3], "time"), std::string("0"));

    // Without a handset there is nothing to answer on.
    s.send(s.b, command("set_config", {{"surface", "4"}}));
    s.send(s.b, command("change_line_state", {{"line_id", "6"}, {"command", "handset"}}));
    QCOMPARE(s.last, std::string("Line 7: this surface has no handset"));
    QCOMPARE(s.viewB.status(6), std::string("ringing"));
    // Clearing the handset id takes it away again.
    s.send(s.a, command("set_handset_id", {{"id", "none"}}));
    s.send(s.a, command("change_line_state", {{"line_id", "6"}, {"command", "handset"}}));
    QCOMPARE(s.last, std::string("Line 7: this surface has no handset"));
}

void TestUnitState::airTakesAFreeChannelAndNextToAirTakesThePriorityLine()
{
    Studio s;
    s.stand(s.a, "0", "0");
    s.stand(s.b, "1", "1");
    s.send(s.a, command("change_line_state", {{"line_id", "0"}, {"command", "drop"}}));
    // A screener surface cannot put calls on air.
    s.send(s.b, command("change_line_state", {{"line_id", "3"}, {"command", "air"}}));
    QCOMPARE(s.last, std::string("Line 4: only a studio surface puts calls on air"));

    // Channel 0 (red) came free; line 2 has priority.
    s.send(s.a, command("change_line_state", {{"line_id", "priority"}, {"command", "air"}}));
    QCOMPARE(s.last, std::string());
    QCOMPARE(s.viewB.status(2), std::string("on air"));
    QCOMPARE(attr(s.viewB.lines[2], "location"), std::string("0"));
    QCOMPARE(attr(s.viewB.lines[2], "priority"), std::string("false"));

    // No priority line left, and no channel either.
    s.send(s.a, command("change_line_state", {{"line_id", "priority"}, {"command", "air"}}));
    QCOMPARE(s.last, std::string("NEXT: no call is marked to go on air next"));

    // Dropping the unlocked call frees channel 0 again; air takes it.
    s.send(s.a, command("change_line_state", {{"line_id", "2"}, {"command", "drop"}}));
    s.send(s.a, command("change_line_state", {{"line_id", "10"}, {"command", "air"}}));
    QCOMPARE(s.viewA.status(10), std::string("on air"));
    QCOMPARE(attr(s.viewA.lines[10], "location"), std::string("0"));
}

void TestUnitState::priorityMarksOneWaitingCallAtATime()
{
    Studio s;
    const std::vector<Delivery> out =
        s.send(s.a, command("change_line_flags",
                            {{"line_id", "4"}, {"flag", "priority"}, {"state", "true"}}));
    QCOMPARE(s.last, std::string());
    QCOMPARE(attr(s.viewA.lines[4], "priority"), std::string("true"));
    QCOMPARE(attr(s.viewA.lines[2], "priority"), std::string("false"));
    QCOMPARE(out.size(), size_t(4)); // lines 2 and 4, to both clients

    // Setting it again is no change and sends nothing; clearing it does.
    QVERIFY(s.send(s.a, command("change_line_flags",
                                {{"line_id", "4"}, {"flag", "priority"}, {"state", "true"}}))
                .empty());
    s.send(s.b, command("change_line_flags",
                        {{"line_id", "4"}, {"flag", "priority"}, {"state", "false"}}));
    QCOMPARE(attr(s.viewA.lines[4], "priority"), std::string("false"));
    // A call on air is no longer waiting.
    s.send(s.a, command("change_line_flags",
                        {{"line_id", "0"}, {"flag", "priority"}, {"state", "true"}}));
    QCOMPARE(s.last, std::string("Line 1 has no waiting call to put first"));
}

void TestUnitState::dropEndsTheCallAndClearsItsCallerData()
{
    Studio s;
    s.stand(s.a, "4", "none");
    QCOMPARE(s.viewB.caller(2), std::string("Rosa Alvarez"));
    s.send(s.a, command("change_line_state", {{"line_id", "2"}, {"command", "drop"}}));
    QCOMPARE(s.viewA.status(2), std::string("on hook (idle)"));
    QCOMPARE(s.viewB.status(2), std::string("on hook (idle)"));
    QCOMPARE(s.viewB.caller(2), std::string());
    QCOMPARE(attr(s.viewB.callers[2], "gender"), std::string("unknown"));
    QCOMPARE(attr(s.viewB.lines[2], "priority"), std::string("false"));
}

void TestUnitState::lockKeepsACallOnAirAndOutOfBusyOut()
{
    Studio s;
    s.stand(s.a, "0", "0");
    // Line 1 is on air and locked: it cannot be held or answered.
    s.send(s.a, command("change_line_state", {{"line_id", "1"}, {"command", "hold"}}));
    QCOMPARE(s.last, std::string("Line 2 is locked on air"));
    s.send(s.a, command("change_line_flags",
                        {{"line_id", "1"}, {"flag", "locked"}, {"state", "false"}}));
    QCOMPARE(attr(s.viewB.lines[1], "locked"), std::string("false"));
    s.send(s.a, command("change_line_state", {{"line_id", "1"}, {"command", "hold"}}));
    QCOMPARE(s.viewA.status(1), std::string("on hold"));

    // A locked idle line is left out of a busy-out.
    s.send(s.a,
           command("change_line_flags", {{"line_id", "9"}, {"flag", "locked"}, {"state", "true"}}));
    s.send(s.a, command("change_line_state", {{"line_id", "unlocked"}, {"command", "busy"}}));
    QCOMPARE(s.viewB.status(9), std::string("on hook (idle)"));
    QCOMPARE(s.viewB.status(11), std::string("remote (busied out)"));
}

void TestUnitState::busyOutBusiesIdleLinesAndLinesAsTheyFree()
{
    Studio s;
    s.stand(s.a, "0", "0");
    s.send(s.a, command("change_line_state", {{"line_id", "unlocked"}, {"command", "busy"}}));
    QCOMPARE(attr(s.viewB.system, "busied_out"), std::string("true"));
    QCOMPARE(s.viewA.status(9), std::string("disabled (busied out)"));
    QCOMPARE(s.viewA.status(3), std::string("ringing")); // calls go on

    // A call that ends leaves its line busied out.
    s.send(s.a, command("change_line_state", {{"line_id", "3"}, {"command", "drop"}}));
    QCOMPARE(s.viewA.status(3), std::string("disabled (busied out)"));
    QCOMPARE(s.viewB.status(3), std::string("remote (busied out)"));
    // Busy again is no change.
    QVERIFY(
        s.send(s.b, command("change_line_state", {{"line_id", "unlocked"}, {"command", "busy"}}))
            .empty());

    // Anyone may lift it: every busied line comes back, the one the demo
    // started with as well.
    s.send(s.b, command("change_line_state", {{"line_id", "unlocked"}, {"command", "unbusy"}}));
    QCOMPARE(attr(s.viewA.system, "busied_out"), std::string("false"));
    for (unsigned line : {3u, 8u, 9u, 11u}) {
        QCOMPARE(s.viewA.status(line), std::string("on hook (idle)"));
    }
}

void TestUnitState::autoAttendantAnswersAtTheThirdRing()
{
    Studio s;
    s.send(s.a, command("change_global_state", {{"state", "aa"}, {"enabled", "true"}}));
    QCOMPARE(attr(s.viewB.system, "aa_enabled"), std::string("true"));
    // Line 6 started ringing 3 s before: its third ring is 12 s into the call.
    s.ticks(8);
    QCOMPARE(s.viewA.status(6), std::string("ringing"));
    QCOMPARE(attr(s.viewA.lines[6], "ring_num"), std::string("2"));
    s.ticks(1);
    QCOMPARE(s.viewA.status(6), std::string("on auto attendant"));
    QCOMPARE(s.viewB.status(6), std::string("on auto attendant"));

    // Switched off, the next ringing call rings on.
    s.send(s.b, command("change_global_state", {{"state", "aa"}, {"enabled", "false"}}));
    QCOMPARE(s.unit.ring(9).refusal, std::string());
    s.ticks(30);
    QCOMPARE(s.viewA.status(9), std::string("ringing"));
    QCOMPARE(attr(s.viewA.lines[9], "ring_num"), std::string("6"));
}

void TestUnitState::chatGoesToEveryone()
{
    Studio s;
    const std::vector<Delivery> out =
        s.send(s.b, command("chat_data", {{"from", "console"}, {"text", "Line 4 next <b>"}}));
    QCOMPARE(out.size(), size_t(2));
    std::set<int> to;
    for (const Delivery& d : out) {
        to.insert(d.client);
        QCOMPARE(attr(d.message, "from"), std::string("console"));
        QCOMPARE(attr(d.message, "text"), std::string("Line 4 next <b>"));
    }
    QCOMPARE(to, (std::set<int>{s.a, s.b}));
}

void TestUnitState::callerDataIsLocalForItsSenderOnly()
{
    Studio s;
    s.stand(s.a, "4", "none");
    const Message edit = command("ancillary_data", {{"line_id", "2"},
                                                    {"name", "Rosa Alvarez-Kim"},
                                                    {"location", "Springfield"},
                                                    {"topic", "Road repairs"},
                                                    {"notes", ""},
                                                    {"gender", "female"},
                                                    {"genderidx", "2"},
                                                    {"mood", "crying"},
                                                    {"moodidx", "3"}});
    s.send(s.a, edit);
    QCOMPARE(s.last, std::string());
    QCOMPARE(attr(s.viewA.callers[2], "local"), std::string("true"));
    QCOMPARE(attr(s.viewB.callers[2], "local"), std::string("false"));
    QCOMPARE(s.viewB.caller(2), std::string("Rosa Alvarez-Kim"));
    QCOMPARE(attr(s.viewB.callers[2], "moodidx"), std::string("3"));
    // The same data again is no change.
    QVERIFY(s.send(s.a, edit).empty());

    // A key without its index takes the key's index.
    s.send(s.a, command("ancillary_data", {{"line_id", "2"}, {"name", "R"}, {"mood", "rude"}}));
    QCOMPARE(attr(s.viewB.callers[2], "moodidx"), std::string("5"));
    QCOMPARE(attr(s.viewB.callers[2], "gender"), std::string("unknown"));
}

void TestUnitState::resetsFromARemoteViewAreIgnoredQuietly()
{
    Studio s;
    s.stand(s.a, "0", "0");
    // What a client sends for a line it sees as "remote (on hold)".
    const Message reset = command("ancillary_data", {{"line_id", "2"},
                                                     {"name", ""},
                                                     {"location", ""},
                                                     {"notes", ""},
                                                     {"topic", ""},
                                                     {"gender", "unknown"},
                                                     {"mood", "neutral"}});
    // It asks for nothing: no change, and no reason shown for it either,
    // since the user did nothing.
    QVERIFY(s.send(s.a, reset).empty());
    QCOMPARE(s.last, std::string());
    QCOMPARE(s.viewB.caller(2), std::string("Rosa Alvarez"));

    // The same reset for a ringing line is taken (and changes nothing).
    QVERIFY(s.send(s.a, command("ancillary_data", {{"line_id", "3"}, {"name", ""}})).empty());
    QCOMPARE(s.last, std::string());

    // A line without a card gets resets too; only a real edit is refused.
    UnitState::Options midShow;
    midShow.scenario = UnitState::Scenario::Busy;
    Studio show(midShow);
    QVERIFY(
        show.send(show.a, command("ancillary_data", {{"line_id", "10"}, {"name", ""}})).empty());
    QCOMPARE(show.last, std::string());
    show.send(show.a, command("ancillary_data", {{"line_id", "10"}, {"name", "Eve"}}));
    QCOMPARE(show.last, std::string("Line 11 is not installed"));
}

void TestUnitState::everySecondTicksEveryClientFirst()
{
    Studio s;
    const std::vector<Delivery> out = s.unit.tick();
    QVERIFY(out.size() >= 2);
    QCOMPARE(out[0].message.name, std::string("timer_tick"));
    QCOMPARE(out[1].message.name, std::string("timer_tick"));
    QCOMPARE(std::set<int>({out[0].client, out[1].client}), (std::set<int>{s.a, s.b}));
    // Line 3 rang 8 s in; its third ring comes at 12 s, announced once.
    s.see(out);
    s.ticks(2);
    QCOMPARE(attr(s.viewA.lines[3], "ring_num"), std::string("2"));
    const std::vector<Delivery> ring = s.unit.tick();
    s.see(ring);
    QCOMPARE(attr(s.viewA.lines[3], "ring_num"), std::string("3"));
    QCOMPARE(attr(s.viewA.lines[3], "time"), std::string("12"));
    QCOMPARE(s.viewA.ticks, 4);
}

void TestUnitState::operatorRingsAndHangsUp()
{
    Studio s;
    s.see(s.unit.ring(9).deliveries);
    QCOMPARE(s.viewA.status(9), std::string("ringing"));
    QCOMPARE(attr(s.viewA.lines[9], "ring_num"), std::string("1"));
    QCOMPARE(s.unit.ring(9).refusal, std::string("line not idle"));
    QCOMPARE(s.unit.ring(12).refusal, std::string("bad line"));
    s.see(s.unit.hangUp(5).deliveries); // a call on a handset ends too
    QCOMPARE(s.viewB.status(5), std::string("on hook (idle)"));
    QCOMPARE(s.viewB.caller(5), std::string());
    QCOMPARE(s.unit.hangUp(5).refusal, std::string("no call on the line"));
}

namespace {

UnitState::Options busy(std::uint32_t seed)
{
    UnitState::Options options;
    options.scenario = UnitState::Scenario::Busy;
    options.seed = seed;
    return options;
}

} // namespace

void TestUnitState::busyRunRepeatsWithItsSeed()
{
    auto run = [](std::uint32_t seed) {
        Studio s(busy(seed));
        s.stand(s.a, "3", "3");
        QString all;
        for (int i = 0; i < 600; ++i) {
            all += text(s.unit.tick());
        }
        return all;
    };
    const QString first = run(7);
    QVERIFY(first.contains(QLatin1String("on air")));
    QCOMPARE(run(7), first);
    QVERIFY(run(8) != first);
}

namespace {

// The status a call has at its own surface: a remote form without its
// wrapper, a line busied out elsewhere as busied out.
std::string localForm(const std::string& status)
{
    if (status == "remote (busied out)") {
        return "disabled (busied out)";
    }
    const std::string remote = "remote (";
    if (status.compare(0, remote.size(), remote) == 0) {
        return status.substr(remote.size(), status.size() - remote.size() - 1);
    }
    return status;
}

} // namespace

void TestUnitState::busyRunStartsMidShow()
{
    for (const std::uint32_t seed : {7u, 1u, 2u, 3u}) {
        // A at the automatic screener's desk.
        Studio s(busy(seed));
        s.stand(s.a, "3", "3");
        std::multiset<std::string> shown;
        for (unsigned line = 0; line < 12; ++line) {
            shown.insert(s.viewA.status(line));
            if (s.viewA.status(line) == "on air" || s.viewA.status(line) == "on screened hold") {
                QVERIFY(!s.viewA.caller(line).empty());
            }
        }
        QCOMPARE(shown.count("on air"), size_t(1));
        QCOMPARE(shown.count("on screened hold"), size_t(2));
        QCOMPARE(shown.count("ringing"), size_t(1));

        // Something happens within two seconds.
        int changes = 0;
        for (int second = 0; second < 2; ++second) {
            for (const Delivery& d : s.unit.tick()) {
                if (d.client == s.a && d.message.name == "line_status" &&
                    attr(d.message, "status") !=
                        s.viewA.status(d.message.attributes.get_uint("line_id", 99))) {
                    ++changes;
                }
                s.see({d});
            }
        }
        QVERIFY2(changes > 0, qPrintable(QString::number(seed)));
    }
}

void TestUnitState::busyRunObeysTheCallRules_data()
{
    QTest::addColumn<unsigned>("seed");
    QTest::addColumn<unsigned>("lines");
    QTest::newRow("seed 7") << 7u << 12u;
    QTest::newRow("seed 1") << 1u << 12u;
    QTest::newRow("seed 2") << 2u << 12u;
    QTest::newRow("seed 3, six lines") << 3u << 6u;
}

void TestUnitState::busyRunObeysTheCallRules()
{
    QFETCH(unsigned, seed);
    QFETCH(unsigned, lines);
    UnitState::Options options = busy(seed);
    options.lines = lines;
    // A at the automatic screener's desk, B at the host's studio console.
    Studio s(options);
    s.stand(s.a, "3", "3");
    s.stand(s.b, "0", "0");

    // Every status change a call may make, as "from>to" in the local forms.
    std::set<std::string> allowed{
        "on hook (idle)>ringing",
        "ringing>ringing",
        "ringing>on handset",
        "ringing>on auto attendant",
        "on auto attendant>on handset",
        "on handset>on screened hold",
        "on screened hold>on air",
        "on air>on hold",
        "on hold>on air",
        "on hook (idle)>disabled (loop thru)",
        "disabled (loop thru)>on hook (idle)",
        "disabled (loop thru)>disabled (busied out)",
        "on hook (idle)>disabled (busied out)",
        "disabled (busied out)>on hook (idle)",
    };
    // A call may end in any waiting state or on air, the line going idle or,
    // during a busy-out, busied out.
    for (const char* from :
         {"ringing", "on auto attendant", "on screened hold", "on hold", "on air"}) {
        allowed.insert(std::string(from) + ">on hook (idle)");
        allowed.insert(std::string(from) + ">disabled (busied out)");
    }
    std::set<std::string> statuses;
    int calls = 0;
    int changes = 0;
    for (int second = 0; second < 1800; ++second) {
        std::map<unsigned, std::string> before;
        for (unsigned line = 0; line < lines; ++line) {
            before[line] = localForm(s.viewA.status(line));
        }
        const std::vector<Delivery> out = s.unit.tick();
        s.see(out);

        int onAir = 0, priority = 0;
        std::set<std::string> channels;
        for (unsigned line = 0; line < lines; ++line) {
            const std::string a = s.viewA.status(line);
            const std::string b = s.viewB.status(line);
            statuses.insert(a);
            statuses.insert(b);
            const Message& status = s.viewA.lines[line];
            if (a == "on air") {
                ++onAir;
                channels.insert(attr(status, "location"));
            }
            if (localForm(a) == "on air") {
                // Every call reaches the air through the screener.
                QVERIFY2(!s.viewA.caller(line).empty(), qPrintable(QString::number(line)));
            }
            priority += attr(status, "priority") == "true";
            // The same call in both views, in the local form at most at one
            // surface.
            QCOMPARE(localForm(b), localForm(a));
            QVERIFY2(a == b || a == localForm(a) || b == localForm(b), (a + " / " + b).c_str());
            if (line == lines - 1) {
                // The utility line gets no calls.
                QVERIFY2(localForm(a) == "on hook (idle)" ||
                             localForm(a) == "disabled (busied out)",
                         a.c_str());
            }
        }
        QVERIFY(onAir <= 2);
        QCOMPARE(channels.size(), size_t(onAir));
        QVERIFY(priority <= 1);

        for (const Delivery& d : out) {
            if (d.client != s.a || d.message.name != "line_status") {
                continue;
            }
            const unsigned line = d.message.attributes.get_uint("line_id", 99);
            const std::string now = localForm(attr(d.message, "status"));
            const std::string step = before[line] + ">" + now;
            QVERIFY2(allowed.count(step) == 1, step.c_str());
            calls += step == "on hook (idle)>ringing";
            if (before[line] != now) {
                ++changes;
                QCOMPARE(attr(d.message, "time"), std::string("0"));
            }
            before[line] = now; // a line may change twice in a second
        }
    }
    // A realistic number of calls; on twelve lines a change every two to four
    // seconds, and in half an hour every status the client knows.
    QVERIFY2(calls >= 30 && calls <= 400, qPrintable(QString::number(calls)));
    if (lines == 12) {
        QVERIFY2(changes >= 1800 / 4 && changes <= 1800 / 2, qPrintable(QString::number(changes)));
        for (const QString& known : Line::knownStatuses()) {
            QVERIFY2(statuses.count(known.toStdString()) == 1, qPrintable(known));
        }
    }
}

void TestUnitState::busyRunLeavesRingingCallsToTheAutoAttendant()
{
    Studio s(busy(11));
    s.send(s.a, command("change_global_state", {{"state", "aa"}, {"enabled", "true"}}));
    std::map<unsigned, std::string> last;
    int attended = 0;
    for (int second = 0; second < 900; ++second) {
        for (const Delivery& d : s.unit.tick()) {
            if (d.client != s.a || d.message.name != "line_status") {
                continue;
            }
            const unsigned line = d.message.attributes.get_uint("line_id", 99);
            const std::string now = attr(d.message, "status");
            if (last[line] == "ringing" && now != "ringing") {
                QVERIFY2(now == "on auto attendant" || now == "on hook (idle)" ||
                             now == "remote (busied out)",
                         now.c_str());
                attended += now == "on auto attendant";
            }
            last[line] = now;
        }
    }
    QVERIFY(attended > 0);
}

QTEST_GUILESS_MAIN(TestUnitState)
#include "tst_unitstate.moc"
