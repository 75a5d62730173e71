#include "lines/line.h"
#include "lines/lines.h"
#include "surface/chat.h"
#include "surface/infoedit.h"
#include "surface/top.h"
#include "surface/zavigui.h"
#include "tests/e2e/unitwindowprobe.h"
#include "tests/support/simunitprocess.h"

#include <QAction>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

#include <memory>

// Two unit windows, as two desks would have, on one simulated unit: what one
// does reaches the other through the unit alone.
class TestTwoClients : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void chatReachesBoth();
    void callerEditShowsAtTheOtherWindow();
    void handsetCallIsRemoteAtTheOther();

private:
    // Makes `window`'s surface view the active window, for typing.
    static void activate(ZAVIGui& window);

    QTemporaryDir home;
    std::unique_ptr<SimUnitProcess> sim;
    std::unique_ptr<ZAVIGui> first;
    std::unique_ptr<ZAVIGui> second;
};

void TestTwoClients::initTestCase()
{
    QVERIFY(isolateEndToEnd(home));
}

void TestTwoClients::init()
{
    sim = std::make_unique<SimUnitProcess>(simUnitProgram());
    QVERIFY(sim->start({"--accept-any"}));
    first = std::make_unique<ZAVIGui>(sim->host(), sim->port(), "screener", "any");
    second = std::make_unique<ZAVIGui>(sim->host(), sim->port(), "host", "any");
    QVERIFY(waitForSurface(*first));
    QVERIFY(waitForSurface(*second));
}

void TestTwoClients::cleanup()
{
    reportUnitLogOnFailure(sim.get());
    first.reset();
    second.reset();
    sim.reset();
}

void TestTwoClients::activate(ZAVIGui& window)
{
    CustomGraphicsView* view = window.surfaceWindow();
    view->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(view));
}

void TestTwoClients::chatReachesBoth()
{
    // Typed and sent with the button in the first window; markup and
    // entities pass as plain text.
    activate(*first);
    Chat* chat = first->chatController();
    clickWidget(first->surfaceWindow(), chat->entryLine());
    const QString line = QStringLiteral("Caller on 4 says <b>\"traffic\" & weather</b>");
    QTest::keyClicks(first->surfaceWindow()->viewport(), line);
    QCOMPARE(chat->entryLine()->text(), line);
    clickWidget(first->surfaceWindow(), chat->sendControl());
    QVERIFY(chat->entryLine()->text().isEmpty());

    const QString shown = QStringLiteral("[console] ") + line;
    QTextEdit* otherTranscript = second->chatController()->transcriptView();
    QTRY_VERIFY(otherTranscript->toPlainText().contains(shown));
    // The sender sees its line only as the unit distributes it.
    QTRY_VERIFY(chat->transcriptView()->toPlainText().contains(shown));

    // The answer, sent with Return, comes after it in both windows.
    activate(*second);
    clickWidget(second->surfaceWindow(), second->chatController()->entryLine());
    QTest::keyClicks(second->surfaceWindow()->viewport(), QStringLiteral("ok, next"));
    QTest::keyClick(second->surfaceWindow()->viewport(), Qt::Key_Return);
    for (ZAVIGui* window : {first.get(), second.get()}) {
        QTextEdit* transcript = window->chatController()->transcriptView();
        QTRY_VERIFY(transcript->toPlainText().contains(QStringLiteral("[console] ok, next")));
        QVERIFY(transcript->toPlainText().indexOf(shown) <
                transcript->toPlainText().indexOf(QStringLiteral("[console] ok, next")));
    }
}

void TestTwoClients::callerEditShowsAtTheOtherWindow()
{
    // The first window stands for screener console 2 (surface 1), whose
    // handset holds the call on line 6; the second stands for none.
    Line* mine = first->linesController()->line(5);
    Line* theirs = second->linesController()->line(5);
    first->surfaceController()->surfaceAction(1)->trigger();
    QTRY_COMPARE(mine->statusText(), QStringLiteral("on handset"));
    QCOMPARE(lampState(mine->answerLamp()), QStringLiteral("0,3,0"));
    QCOMPARE(theirs->statusText(), QStringLiteral("remote (on handset)"));

    // Both select line 6; each editor shows its caller.
    QVERIFY(selectLine(first->surfaceGraphicsScene(), mine));
    QVERIFY(selectLine(second->surfaceGraphicsScene(), theirs));
    InfoEdit* editor = first->callerEditor();
    InfoEdit* otherEditor = second->callerEditor();
    QCOMPARE(editor->shownLine(), 5);
    QCOMPARE(otherEditor->shownLine(), 5);
    QCOMPARE(editor->nameField()->text(), QStringLiteral("Linda Okafor"));
    QCOMPARE(otherEditor->nameField()->text(), QStringLiteral("Linda Okafor"));

    // The screener retypes the name and the topic.
    activate(*first);
    CustomGraphicsView* view = first->surfaceWindow();
    clickWidget(view, editor->nameField());
    QTest::keyClick(view->viewport(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(view->viewport(), QStringLiteral("Lin Ng"));
    clickWidget(view, editor->topicField());
    QTest::keyClick(view->viewport(), Qt::Key_End);
    QTest::keyClicks(view->viewport(), QStringLiteral(" & sewers"));

    // The other window follows, field by field, and keeps the line remote.
    QTRY_COMPARE(otherEditor->nameField()->text(), QStringLiteral("Lin Ng"));
    QTRY_COMPARE(otherEditor->topicField()->text(), QStringLiteral("Water rates & sewers"));
    QCOMPARE(otherEditor->locationField()->text(), QStringLiteral("Akron"));
    QCOMPARE(theirs->callerAttributes().name, QStringLiteral("Lin Ng"));
    QCOMPARE(theirs->linePanel()->shownHeadline(), QStringLiteral("On Handset (Remote)"));

    // The editing window kept what was typed, and its panel shows it.
    QVERIFY(settle(*first));
    QCOMPARE(editor->nameField()->text(), QStringLiteral("Lin Ng"));
    QCOMPARE(editor->topicField()->text(), QStringLiteral("Water rates & sewers"));
    QCOMPARE(mine->linePanel()->shownHeadline(), QStringLiteral("Lin Ng (Akron)"));
    QCOMPARE(mine->linePanel()->shownDetail(), QStringLiteral("Water rates & sewers"));
}

void TestTwoClients::handsetCallIsRemoteAtTheOther()
{
    // The first window stands for studio console 1 (surface 0) and answers
    // the ringing line 4 on its handset.
    Line* mine = first->linesController()->line(3);
    Line* theirs = second->linesController()->line(3);
    first->surfaceController()->surfaceAction(0)->trigger();
    QVERIFY(settle(*first));
    QVERIFY(pressOnScene(first->surfaceGraphicsScene(), mine->answerLamp()));
    QTRY_COMPARE(mine->statusText(), QStringLiteral("on handset"));
    QCOMPARE(lampState(mine->answerLamp()), QStringLiteral("0,3,0"));

    // At the other window it is someone else's handset call.
    QTRY_COMPARE(theirs->statusText(), QStringLiteral("remote (on handset)"));
    QCOMPARE(lineView(theirs),
             QStringLiteral("4: On Handset (Remote) |  |  | c3 | A0,4,0 H0,0,0 R0,0,0"));

    // Standing for screener console 4 (surface 3) changes nothing there.
    second->surfaceController()->surfaceAction(3)->trigger();
    QVERIFY(settle(*second));
    QCOMPARE(theirs->statusText(), QStringLiteral("remote (on handset)"));

    // Held at studio console 1: remote hold for the other window ...
    QVERIFY(pressOnScene(first->surfaceGraphicsScene(), mine->holdLamp()));
    QTRY_COMPARE(mine->statusText(), QStringLiteral("on hold"));
    QTRY_COMPARE(theirs->statusText(), QStringLiteral("remote (on hold)"));
    QCOMPARE(lineView(theirs),
             QStringLiteral("4: On Hold (Remote) |  |  | c2 | A0,0,0 H0,4,0 R0,0,0"));

    // ... until it stands for that console too: then the call is its own.
    second->surfaceController()->surfaceAction(0)->trigger();
    QTRY_COMPARE(theirs->statusText(), QStringLiteral("on hold"));
    QCOMPARE(lampState(theirs->holdLamp()), QStringLiteral("0,4,0"));
    QCOMPARE(theirs->linePanel()->shownTimerText().size(), 8);
}

QTEST_MAIN(TestTwoClients)
#include "tst_twoclients.moc"
