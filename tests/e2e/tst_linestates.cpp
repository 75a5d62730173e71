#include "lines/line.h"
#include "lines/lines.h"
#include "surface/top.h"
#include "surface/zavigui.h"
#include "tests/e2e/unitwindowprobe.h"
#include "tests/support/simunitprocess.h"

#include <QAction>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// What a unit window shows right after the simulated unit's refresh, for
// both sizes of unit. The unit's demo state has every kind of line, and the
// window stands for no console ("NONE: Studio", surface 4), so calls held at
// surface 4 are its own and those at other surfaces remote.
class TestLineStates : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void refreshShowsEveryLine_data();
    void refreshShowsEveryLine();

private:
    QTemporaryDir home;
    std::unique_ptr<ZAVIGui> gui;
    std::unique_ptr<SimUnitProcess> sim;
};

void TestLineStates::initTestCase()
{
    QVERIFY(isolateEndToEnd(home));
}

void TestLineStates::cleanup()
{
    reportUnitLogOnFailure(sim.get());
    gui.reset();
    sim.reset();
}

void TestLineStates::refreshShowsEveryLine_data()
{
    QTest::addColumn<int>("lineCount");
    QTest::addColumn<QStringList>("expected");

    // Headline | detail | caller name | colour code, utility mark | lamps.
    const QStringList demo = {
        "1: Margaret Hill (Dayton) | School board vote (teacher for 20 years) | Margaret Hill "
        "| c1 | A0,0,0 H0,0,0 R2,2,0",
        "2: Dev Patel (Columbus) | Transit levy | Dev Patel | c4 | A0,0,0 H0,0,0 R0,1,0",
        "3: Rosa Alvarez (Springfield) | Road repairs (called last week) | Rosa Alvarez "
        "| c2 | A0,0,0 H2,3,4 R0,0,0",
        "4: Ringing |  |  | c3 | A1,3,0 H0,0,0 R0,0,0",
        // Remote calls keep their caller data: the window's resets for them
        // are not the unit's to take.
        "5: On Screened Hold (Remote) |  | Tom Becker | c2 | A0,0,0 H2,4,0 R0,0,0",
        "6: On Handset (Remote) |  | Linda Okafor | c3 | A0,4,0 H0,0,0 R0,0,0",
        "7: Ringing |  |  | c3 | A1,3,0 H0,0,0 R0,0,0",
        "8: Auto Attendant |  |  | c3 | A2,3,0 H0,0,0 R0,0,0",
        "9: Line Busied Out |  |  | c5 | A0,0,0 H0,0,0 R0,0,0",
        "10: Idle |  |  | c0 | A0,0,0 H0,0,0 R0,0,0",
        "11: On Hold (Remote) |  | Walt Kowalski | c2 | A0,0,0 H0,4,0 R0,0,0",
        "12: Idle |  |  | c0 U | A0,0,0 H0,0,0 R0,0,0",
    };
    QTest::newRow("12 lines") << 12 << demo;
    QStringList six = demo.mid(0, 6);
    // The last line of a unit is its utility line.
    six[5].replace(QStringLiteral("c3 |"), QStringLiteral("c3 U |"));
    QTest::newRow("6 lines") << 6 << six;
}

void TestLineStates::refreshShowsEveryLine()
{
    QFETCH(int, lineCount);
    QFETCH(QStringList, expected);
    sim = std::make_unique<SimUnitProcess>(simUnitProgram());
    QVERIFY(sim->start({"--accept-any", "--lines", QString::number(lineCount)}));
    gui = std::make_unique<ZAVIGui>(sim->host(), sim->port(), "screener", "any");
    QVERIFY(waitForSurface(*gui));

    Lines* lines = gui->linesController();
    QCOMPARE(lines->lineCount(), uint(lineCount));
    for (int i = 0; i < lineCount; ++i) {
        QCOMPARE(lineView(lines->line(uint(i))), expected.at(i));
    }

    // Six lines get the large layout; the rest of the twelve are hidden.
    for (uint i = 0; i < Lines::maxLines; ++i) {
        Line* line = lines->line(i);
        const bool used = i < uint(lineCount);
        QCOMPARE(line->linePanel()->isVisible(), used);
        QCOMPARE(line->answerLamp()->isVisible(), used);
        QCOMPARE(line->dropItem()->isVisible(), used);
        if (used) {
            QCOMPARE(line->isLarge(), lineCount == 6);
            QCOMPARE(line->linePanel()->isLarge(), lineCount == 6);
        }
    }
    if (lineCount == 6) {
        // Line 3's panel lies below line 2's double-height one.
        QCOMPARE(lines->line(2)->linePanel()->scenePos(), QPointF(5, 65 + 2 * 2 * 58));
    }

    // The caller's gender and mood of a call of ours.
    QCOMPARE(lines->line(0)->linePanel()->shownGenderMark(), QStringLiteral("F"));
    QCOMPARE(lines->line(1)->linePanel()->shownGenderMark(), QStringLiteral("M"));
    QCOMPARE(lines->line(2)->linePanel()->shownMood(), 4);

    // The unit's consoles in the Surfaces menu: studio 1, screeners 2 and 4
    // online, studio 3 offline. The two ways of standing for none keep
    // their names, and the window stands for the first of them.
    Top* top = gui->surfaceController();
    const QStringList menuTexts = {"1: Studio",   "2: Screener",  "3: Studio",
                                   "4: Screener", "NONE: Studio", "NONE: Screener"};
    const bool enabled[] = {true, true, false, true, true, true};
    for (uint i = 0; i < Top::surfaceCount; ++i) {
        QCOMPARE(top->surfaceAction(i)->text(), menuTexts.at(int(i)));
        QCOMPARE(top->surfaceAction(i)->isEnabled(), enabled[i]);
    }
    QVERIFY(top->surfaceAction(4)->isChecked());

    // The unit's second ticks run the call timers on.
    static const QRegularExpression clock(QStringLiteral("^00:1\\d:\\d\\d$"));
    const QString before = lines->line(0)->linePanel()->shownTimerText();
    QVERIFY2(clock.match(before).hasMatch(), qPrintable(before));
    QTRY_VERIFY(lines->line(0)->linePanel()->shownTimerText() != before);
    QVERIFY(clock.match(lines->line(0)->linePanel()->shownTimerText()).hasMatch());
}

QTEST_MAIN(TestLineStates)
#include "tst_linestates.moc"
