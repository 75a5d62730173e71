#include "lines/line.h"
#include "lines/lines.h"
#include "surface/chat.h"
#include "surface/infoedit.h"
#include "surface/top.h"
#include "surface/zavigui.h"
#include "tests/support/testpath.h"
#include "tests/support/unitlink.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>

#include <initializer_list>
#include <utility>

// One scripted session of a unit window against a unit on 127.0.0.1: the
// same user actions every run, and every byte the client sends compared
// with the recording kept beside this test. A change meant to leave the
// wire alone must leave this recording alone.
// Run with ZAVI_RECORD=1 to write the recording anew.
class TestZAVIGuiRecording : public QObject
{
    Q_OBJECT

private slots:
    void scriptedSessionSendsTheRecordedBytes();
};

namespace {

// A frame per line; backslashes and control bytes escaped so that a
// multi-line note stays one line and the file stays text.
QByteArray escaped(const QByteArray& frame)
{
    QByteArray out;
    for (const char c : frame) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\') {
            out += "\\\\";
        } else if (byte < 0x20) {
            out += "\\x" + QByteArray::number(byte, 16).rightJustified(2, '0');
        } else {
            out += c;
        }
    }
    return out;
}

class Script
{
public:
    Script(FakeUnit& unit, ZAVIGui& gui) : unit(unit), gui(gui) {}

    // Sends from the unit and waits until the session has routed it.
    template <typename Signal>
    bool feed(const std::string& name,
              std::initializer_list<std::pair<const char*, const char*>> attributes, Signal routed)
    {
        QSignalSpy spy(&gui.ipcSession(), routed);
        return unit.send(unitMessage(name, attributes)) && spy.wait(5000);
    }

    // Everything sent for one step, after a heading naming the step; a
    // marker frame proves the client has nothing more queued for it.
    void step(const char* title)
    {
        Message marker;
        marker.name = "zz_marker";
        gui.ipcSession().sendMessage(marker);
        recording += QByteArray("# ") + title + '\n';
        if (!unit.waitForMessage("zz_marker")) {
            recording += "(marker lost)\n";
            return;
        }
        for (const QByteArray& frame : unit.rawFrames()) {
            if (!frame.startsWith("<zz_marker")) {
                recording += escaped(frame) + '\n';
            }
        }
        unit.clearReceived();
    }

    QByteArray recording;

private:
    FakeUnit& unit;
    ZAVIGui& gui;
};

} // namespace

void TestZAVIGuiRecording::scriptedSessionSendsTheRecordedBytes()
{
    FakeUnit unit;
    QVERIFY(unit.listen());
    unit.answerLogins();
    ZAVIGui gui(unit.host(), unit.port(), "screener", "pw");
    QVERIFY(unit.waitForMessage("resync"));
    QTRY_COMPARE(gui.ipcSession().currentState(), IPCObject::IPC_READY);
    Script script(unit, gui);
    script.step("login");

    QGraphicsScene& scene = *gui.surfaceGraphicsScene();
    Lines* lines = gui.linesController();
    InfoEdit* editor = gui.callerEditor();
    Top* top = gui.surfaceController();

    // The unit's refresh: six lines, one of each kind of call.
    QVERIFY(script.feed("system_status",
                        {{"num_lines", "6"}, {"busied_out", "false"}, {"aa_enabled", "false"}},
                        &IPCObject::recvSystemStatus));
    const std::pair<const char*, const char*> statuses[] = {
        {"0", "ringing"}, {"1", "on hold"},        {"2", "on screened hold"},
        {"3", "on air"},  {"4", "on hook (idle)"}, {"5", "remote (on air)"},
    };
    for (const auto& [id, status] : statuses) {
        QVERIFY(script.feed("line_status", {{"line_id", id}, {"status", status}, {"time", "12"}},
                            &IPCObject::recvLineStatus));
    }
    QVERIFY(script.feed("ancillary_data",
                        {{"line_id", "1"},
                         {"name", "Ann"},
                         {"location", "Leeds"},
                         {"topic", "Rates"},
                         {"notes", "first\nsecond"},
                         {"gender", "female"},
                         {"genderidx", "2"},
                         {"mood", "happy"},
                         {"moodidx", "1"}},
                        &IPCObject::recvAncillaryData));
    QVERIFY(script.feed("timer_tick", {}, &IPCObject::recvTimerTick));
    script.step("refresh from the unit");

    clickItem(scene, *lines->line(0)->answerLamp());
    script.step("answer line 1");
    clickItem(scene, *lines->line(1)->holdLamp());
    script.step("hold line 2");
    clickItem(scene, *lines->line(2)->airLamp());
    script.step("air line 3");
    clickItem(scene, *lines->line(3)->airLamp());
    script.step("air on the line on air locks it");
    clickItem(scene, *lines->line(4)->dropItem());
    script.step("drop line 5");

    // The caller editor follows the selection: line 2, then typing.
    clickItem(scene, *lines->line(1)->linePanel());
    QTRY_VERIFY(editor->nameField()->isEnabled());
    script.step("select line 2");
    // A field set from the unit shows its start: End first, to add to it.
    QTest::keyClick(editor->nameField(), Qt::Key_End);
    QTest::keyClicks(editor->nameField(), QStringLiteral("y B"));
    script.step("type the name");
    QTest::keyClick(editor->locationField(), Qt::Key_End);
    QTest::keyClicks(editor->locationField(), QStringLiteral("K"));
    // Beyond ASCII: a key whose text is "ö", as a German layout types it.
    QTest::sendKeyEvent(QTest::Click, editor->locationField(), Qt::Key_unknown,
                        QStringLiteral("\u00f6"), Qt::NoModifier);
    script.step("type the location");
    QTest::keyClick(editor->topicField(), Qt::Key_End);
    QTest::keyClicks(editor->topicField(), QStringLiteral("<&>"));
    script.step("type the topic");
    editor->notesField()->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor->notesField(), QStringLiteral("x"));
    QTest::keyClick(editor->notesField(), Qt::Key_Return);
    script.step("type the notes");
    QTest::keyClick(editor->genderChoice(), Qt::Key_Up);
    script.step("choose a gender");
    QTest::keyClick(editor->moodChoice(), Qt::Key_Down);
    QTest::keyClick(editor->moodChoice(), Qt::Key_Down);
    script.step("choose a mood");

    QTest::keyClicks(gui.chatController()->entryLine(), QStringLiteral("on in 5 \"ok\""));
    QTest::keyClick(gui.chatController()->entryLine(), Qt::Key_Return);
    script.step("chat");

    clickItem(scene, *top->nextToAirButton());
    script.step("NEXT");
    clickItem(scene, *top->busyOutButton());
    script.step("BUSY");
    clickItem(scene, *top->priorityButton());
    script.step("PRIO on line 2");
    clickItem(scene, *top->autoAttendantButton());
    script.step("AA");

    top->surfaceAction(5)->trigger();
    script.step("pick NONE: Screener");
    clickItem(scene, *lines->line(0)->airLamp());
    script.step("air as a screener");

    // A line going idle resets its caller.
    QVERIFY(script.feed("line_status", {{"line_id", "1"}, {"status", "on hook (idle)"}},
                        &IPCObject::recvLineStatus));
    script.step("line 2 goes idle");

    const QString path = testPath(ZAVI_TEST_DATA_DIR "/zaviguirecording.txt");
    QFile file(path);
    if (qEnvironmentVariableIsSet("ZAVI_RECORD")) {
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(script.recording);
        QSKIP("recording written");
    }
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
    const QList<QByteArray> expected = file.readAll().split('\n');
    const QList<QByteArray> actual = script.recording.split('\n');
    for (int i = 0; i < std::min(expected.size(), actual.size()); ++i) {
        QCOMPARE(actual.at(i), expected.at(i));
    }
    QCOMPARE(actual.size(), expected.size());
}

QTEST_MAIN(TestZAVIGuiRecording)
#include "tst_zaviguirecording.moc"
