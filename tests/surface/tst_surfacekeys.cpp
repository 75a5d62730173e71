#include "lines/line.h"
#include "lines/lines.h"
#include "surface/chat.h"
#include "surface/infoedit.h"
#include "surface/surfacekeys.h"
#include "surface/top.h"
#include "surface/zavigui.h"
#include "tests/support/fakeunit.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QGraphicsProxyWidget>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTextEdit>

#include <memory>

// Keyboard control of a unit window, pressed on the real surface view; what
// counts is what the unit receives.
class TestSurfaceKeys : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void keysSendWhatTheButtonsSend_data();
    void keysSendWhatTheButtonsSend();
    void singleDropKeySendsNothing();
    void dropKeyPressesRunOutAfterASecond();
    void heldKeyIsOnePress_data();
    void heldKeyIsOnePress();
    void typingInTheChatIsNotAKey();
    void tabWalksEditorAndChat();
    void listChoiceKeepsTheFocus_data();
    void listChoiceKeepsTheFocus();
    void escClosesTheListThenLeaves();
    void keysActOnVisibleLinesOnly_data();
    void keysActOnVisibleLinesOnly();
    void helpListsTheKeys();
    void sOpensTheSurfacesMenu();

private:
    // Frames the unit received since the last call, as "name attr=value ...".
    QStringList sent();
    // All of them but caller data.
    QStringList sentCommands();
    void press(const QString& keys);
    // Holds `key` down as X does: one press, then `repeats` auto-repeated
    // release and press pairs, then the release.
    void hold(Qt::Key key, int repeats);
    // Opens a box's list with a click on the box, as a user would.
    QAbstractItemView* openList(QComboBox* box);

    std::unique_ptr<FakeUnit> unit;
    std::unique_ptr<ZAVIGui> gui;
    CustomGraphicsView* view = nullptr;
};

namespace {

QString describe(const Message& m)
{
    QStringList parts{QString::fromStdString(m.name)};
    for (const auto& [name, value] : m.attributes) {
        parts.append(QString::fromStdString(name + "=" + value.text()));
    }
    return parts.join(QLatin1Char(' '));
}

Qt::Key keyOf(QChar c)
{
    switch (c.unicode()) {
    case 'v':
        return Qt::Key_Down;
    case '^':
        return Qt::Key_Up;
    default:
        return Qt::Key(c.toUpper().unicode());
    }
}

} // namespace

void TestSurfaceKeys::init()
{
    unit = std::make_unique<FakeUnit>();
    QVERIFY(unit->listen());
    unit->answerLogins();
    gui = std::make_unique<ZAVIGui>(unit->host(), unit->port(), "screener", "pw");
    view = gui->surfaceWindow();
    QTRY_VERIFY(view->isVisible());
    view->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(view));
    view->setFocus();
    sent();
}

void TestSurfaceKeys::cleanup()
{
    gui.reset();
    unit.reset();
}

QStringList TestSurfaceKeys::sent()
{
    Message marker;
    marker.name = "zz_marker";
    gui->ipcSession().sendMessage(marker);
    QStringList out;
    if (!unit->waitForMessage("zz_marker")) {
        return {"(marker lost)"};
    }
    for (const Message& m : unit->received()) {
        if (m.name != "zz_marker") {
            out.append(describe(m));
        }
    }
    unit->clearReceived();
    return out;
}

QStringList TestSurfaceKeys::sentCommands()
{
    QStringList commands;
    for (const QString& frame : sent()) {
        if (!frame.startsWith(QLatin1String("ancillary_data"))) {
            commands.append(frame);
        }
    }
    return commands;
}

// Letters press their key; 'v' and '^' are Down and Up.
void TestSurfaceKeys::press(const QString& keys)
{
    for (QChar c : keys) {
        QTest::keyClick(view, keyOf(c));
    }
}

void TestSurfaceKeys::hold(Qt::Key key, int repeats)
{
    const QString text = key < 0x80 ? QString(QChar(key)).toLower() : QString();
    const auto send = [&](QEvent::Type type, bool repeated) {
        QKeyEvent event(type, key, Qt::NoModifier, text, repeated);
        QApplication::sendEvent(view, &event);
    };
    send(QEvent::KeyPress, false);
    for (int i = 0; i < repeats; ++i) {
        send(QEvent::KeyRelease, true);
        send(QEvent::KeyPress, true);
    }
    send(QEvent::KeyRelease, false);
}

QAbstractItemView* TestSurfaceKeys::openList(QComboBox* box)
{
    const QPoint at = view->mapFromScene(box->graphicsProxyWidget()->sceneBoundingRect().center());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QAbstractItemView* list = box->view();
    if (!QTest::qWaitFor([list] { return list->isVisible(); })) {
        return nullptr;
    }
    // The list takes no release within a double-click interval of opening,
    // so the click that opened it cannot choose; a user is slower.
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    return list;
}

void TestSurfaceKeys::keysSendWhatTheButtonsSend_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QStringList>("expected");

    // The window stands for "NONE: Studio" after login: a studio surface.
    QTest::newRow("Down selects line 1, A answers it")
        << "va" << QStringList{"change_line_state command=handset line_id=0"};
    QTest::newRow("H holds the selected line")
        << "vvvh" << QStringList{"change_line_state command=hold line_id=2"};
    QTest::newRow("R puts it on air")
        << "vvr" << QStringList{"change_line_state command=air line_id=1"};
    QTest::newRow("Up first selects the last line")
        << "^a" << QStringList{"change_line_state command=handset line_id=11"};
    QTest::newRow("Up stops at the first line")
        << "vv^^^h" << QStringList{"change_line_state command=hold line_id=0"};
    QTest::newRow("N presses NEXT")
        << "n" << QStringList{"change_line_state command=air line_id=priority"};
    QTest::newRow("nothing selected: A, H, R send nothing") << "ahr" << QStringList{};
}

void TestSurfaceKeys::keysSendWhatTheButtonsSend()
{
    QFETCH(QString, keys);
    QFETCH(QStringList, expected);
    press(keys);
    QCOMPARE(sent(), expected);
}

void TestSurfaceKeys::singleDropKeySendsNothing()
{
    press("vvvv");
    QCOMPARE(gui->linesController()->selected(), 3u);
    // GIVEN one D: nothing is dropped, and the surface says a second is needed
    press("d");
    QCOMPARE(sent(), QStringList{});
    const KeyHint& hint = gui->keyboard()->dropReminder();
    QVERIFY(hint.isVisible());
    QCOMPARE(hint.shownLines(), QStringList{"Press D again to drop line 4"});
    QVERIFY(hint.sceneBoundingRect().intersects(
        gui->linesController()->line(3)->linePanel()->sceneBoundingRect()));

    // WHEN another key comes between, the D counts no more
    press("vd");
    QCOMPARE(sent(), QStringList{});
    QCOMPARE(hint.shownLines(), QStringList{"Press D again to drop line 5"});

    // THEN only a second D right after drops, and the reminder goes.
    press("d");
    QCOMPARE(sent(), QStringList{"change_line_state command=drop line_id=4"});
    QVERIFY(!hint.isVisible());
}

void TestSurfaceKeys::dropKeyPressesRunOutAfterASecond()
{
    press("vd");
    QVERIFY(gui->keyboard()->dropArmed());
    QTRY_VERIFY_WITH_TIMEOUT(!gui->keyboard()->dropArmed(), SurfaceKeys::dropConfirmMs + 2000);
    QVERIFY(!gui->keyboard()->dropReminder().isVisible());
    press("d");
    QCOMPARE(sent(), QStringList{});
    QVERIFY(gui->keyboard()->dropArmed());
}

void TestSurfaceKeys::heldKeyIsOnePress_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("held A answers once")
        << "v" << int(Qt::Key_A) << ""
        << QStringList{"change_line_state command=handset line_id=0"};
    QTest::newRow("held H holds once")
        << "v" << int(Qt::Key_H) << "" << QStringList{"change_line_state command=hold line_id=0"};
    QTest::newRow("held R puts on air once")
        << "v" << int(Qt::Key_R) << "" << QStringList{"change_line_state command=air line_id=0"};
    QTest::newRow("held N presses NEXT once")
        << "" << int(Qt::Key_N) << ""
        << QStringList{"change_line_state command=air line_id=priority"};
    // The repeats neither drop nor disarm: the next real D drops, once.
    QTest::newRow("held D arms, a second D drops once")
        << "v" << int(Qt::Key_D) << "d" << QStringList{"change_line_state command=drop line_id=0"};
    QTest::newRow("held Down moves on")
        << "" << int(Qt::Key_Down) << "a"
        << QStringList{"change_line_state command=handset line_id=5"};
    QTest::newRow("held Up moves on") << "vvvvvvvv" << int(Qt::Key_Up) << "h"
                                      << QStringList{"change_line_state command=hold line_id=1"};
}

void TestSurfaceKeys::heldKeyIsOnePress()
{
    QFETCH(QString, before);
    QFETCH(int, key);
    QFETCH(QString, after);
    QFETCH(QStringList, expected);
    press(before);
    hold(Qt::Key(key), 5);
    press(after);
    QCOMPARE(sent(), expected);
}

void TestSurfaceKeys::typingInTheChatIsNotAKey()
{
    press("v");
    // Tab walks into the caller editor, Shift+Tab into the chat.
    QTest::keyClick(view, Qt::Key_Backtab, Qt::ShiftModifier);
    QLineEdit* entry = gui->chatController()->entryLine();
    QTRY_VERIFY(entry->hasFocus());
    QTest::keyClicks(view, QStringLiteral("and hold"));
    QCOMPARE(entry->text(), QStringLiteral("and hold"));
    QTest::keyClick(view, Qt::Key_Return);
    QCOMPARE(sent(), QStringList{"chat_data from=console text=and hold"});

    // Esc goes back to the surface, where letters are keys again.
    QTest::keyClick(view, Qt::Key_Escape);
    QVERIFY(!view->scene()->focusItem());
    press("h");
    QCOMPARE(sent(), QStringList{"change_line_state command=hold line_id=0"});
}

void TestSurfaceKeys::tabWalksEditorAndChat()
{
    InfoEdit* editor = gui->callerEditor();
    // Before a line is selected the editor is off: Tab goes to the chat,
    // whose transcript a keyboard can read and scroll.
    QTest::keyClick(view, Qt::Key_Tab);
    QTRY_VERIFY(gui->chatController()->transcriptView()->hasFocus());
    QTest::keyClick(view, Qt::Key_Escape);

    press("vv");
    const QList<QWidget*> chain{editor->nameField(),
                                editor->locationField(),
                                editor->topicField(),
                                editor->genderChoice(),
                                editor->moodChoice(),
                                editor->notesField(),
                                gui->chatController()->transcriptView(),
                                gui->chatController()->entryLine()};
    for (QWidget* expected : chain) {
        QTest::keyClick(view, Qt::Key_Tab);
        QVERIFY2(view->scene()->focusItem() == expected->graphicsProxyWidget(),
                 qPrintable(expected->metaObject()->className()));
    }
    // Send is off with an empty entry, so Tab leaves the widgets here.
    QTest::keyClick(view, Qt::Key_Tab);
    QVERIFY(!view->scene()->focusItem());
    // and Shift+Tab from the name field, too.
    QTest::keyClick(view, Qt::Key_Tab);
    QCOMPARE(view->scene()->focusItem(), editor->nameField()->graphicsProxyWidget());
    QTest::keyClick(view, Qt::Key_Backtab, Qt::ShiftModifier);
    QVERIFY(!view->scene()->focusItem());
    QCOMPARE(sent(), QStringList{});

    // Typing in the notes, the command letters among the rest, is typing.
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(view, Qt::Key_Tab);
    }
    QCOMPARE(view->scene()->focusItem(), editor->notesField()->graphicsProxyWidget());
    QTest::keyClicks(view, QStringLiteral("Had a ring, drop? No."));
    QCOMPARE(editor->notesField()->toPlainText(), QStringLiteral("Had a ring, drop? No."));
    const QStringList frames = sent();
    QVERIFY(!frames.isEmpty());
    for (const QString& frame : frames) {
        QVERIFY2(frame.startsWith(QLatin1String("ancillary_data ")), qPrintable(frame));
    }
    QVERIFY(frames.last().contains(QLatin1String("notes=Had a ring, drop? No.")));
    QVERIFY(!gui->keyboard()->dropArmed());
}

void TestSurfaceKeys::listChoiceKeepsTheFocus_data()
{
    QTest::addColumn<bool>("mood");
    QTest::addColumn<bool>("mouse");
    QTest::addColumn<int>("row");
    QTest::newRow("Female from the gender list, mouse") << false << true << 2;
    QTest::newRow("Female from the gender list, keyboard") << false << false << 2;
    QTest::newRow("Sad from the mood list, mouse") << true << true << 2;
    QTest::newRow("Crazy from the mood list, keyboard") << true << false << 9;
}

void TestSurfaceKeys::listChoiceKeepsTheFocus()
{
    QFETCH(bool, mood);
    QFETCH(bool, mouse);
    QFETCH(int, row);
    press("vvv");
    sent();
    InfoEdit* editor = gui->callerEditor();
    QComboBox* box = mood ? editor->moodChoice() : editor->genderChoice();

    // GIVEN the user chooses from the list, twice: from the second opening
    // on, the list holds the scene's focus while it is open
    for (const int choice : {1, row}) {
        QAbstractItemView* list = openList(box);
        QVERIFY(list);
        if (mouse) {
            QGraphicsProxyWidget* popup = list->window()->graphicsProxyWidget();
            QVERIFY(popup);
            const QRect item = list->visualRect(list->model()->index(choice, 0));
            const QPoint inPopup = list->viewport()->mapTo(list->window(), item.center());
            const QPoint at = view->mapFromScene(popup->mapToScene(inPopup));
            QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        } else {
            QTest::keyClick(view, Qt::Key_Home);
            for (int i = 0; i < choice; ++i) {
                QTest::keyClick(view, Qt::Key_Down);
            }
            QTest::keyClick(view, Qt::Key_Return);
        }
        QTRY_VERIFY(!list->isVisible());
        QCOMPARE(box->currentIndex(), choice);
        QCOMPARE(view->scene()->focusItem(), box->graphicsProxyWidget());
    }

    // WHEN letters follow
    press("hard");

    // THEN they act in the box and the editor keeps the focus
    QCOMPARE(sentCommands(), QStringList{});
    QCOMPARE(view->scene()->focusItem(), box->graphicsProxyWidget());
    QVERIFY(box->hasFocus());
    QVERIFY(!gui->keyboard()->dropArmed());

    // and a click on a line takes the keys back to the surface.
    Line* line = gui->linesController()->line(0);
    // Inside its status box.
    const QPoint onLine = view->mapFromScene(line->linePanel()->mapToScene(QPointF(300, 20)));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, onLine);
    QCOMPARE(gui->linesController()->selected(), 0u);
    QVERIFY(!view->scene()->focusItem());
    press("h");
    QCOMPARE(sentCommands(), QStringList{"change_line_state command=hold line_id=0"});
}

void TestSurfaceKeys::escClosesTheListThenLeaves()
{
    press("v");
    QComboBox* box = gui->callerEditor()->genderChoice();

    // The first Esc closes the list only, at every opening,
    for (int opening = 1; opening <= 2; ++opening) {
        QAbstractItemView* list = openList(box);
        QVERIFY(list);
        QTest::keyClick(view, Qt::Key_Escape);
        QTRY_VERIFY(!list->isVisible());
        QCOMPARE(view->scene()->focusItem(), box->graphicsProxyWidget());
        QVERIFY(box->hasFocus());
        press("h");
        QCOMPARE(sentCommands(), QStringList{});
    }

    // the second goes back to the surface.
    QTest::keyClick(view, Qt::Key_Escape);
    QVERIFY(!view->scene()->focusItem());
    press("h");
    QCOMPARE(sentCommands(), QStringList{"change_line_state command=hold line_id=0"});
}

void TestSurfaceKeys::keysActOnVisibleLinesOnly_data()
{
    QTest::addColumn<uint>("lineCount");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("A answers the last shown line")
        << 4u << ""
        << "a" << QStringList{"change_line_state command=handset line_id=3"};
    QTest::newRow("H holds it") << 4u << ""
                                << "h" << QStringList{"change_line_state command=hold line_id=3"};
    QTest::newRow("R puts it on air")
        << 4u << ""
        << "r" << QStringList{"change_line_state command=air line_id=3"};
    QTest::newRow("D twice drops it")
        << 4u << ""
        << "dd" << QStringList{"change_line_state command=drop line_id=3"};
    QTest::newRow("a D armed on the hidden line counts no more") << 4u << "d"
                                                                 << "d" << QStringList{};
    QTest::newRow("Up moves on from the last shown line")
        << 6u << ""
        << "^h" << QStringList{"change_line_state command=hold line_id=4"};
    QTest::newRow("no lines: nothing is pressed") << 0u << ""
                                                  << "ahrdd" << QStringList{};
}

void TestSurfaceKeys::keysActOnVisibleLinesOnly()
{
    QFETCH(uint, lineCount);
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QStringList, expected);
    Lines* lines = gui->linesController();
    press("vvvvvvvvv");
    QCOMPARE(lines->selected(), 8u);
    press(before);

    // WHEN the unit reports fewer lines than the selected one
    Message status;
    status.name = "system_status";
    status.attributes.set_uint("num_lines", lineCount);
    QVERIFY(unit->send(status));
    QTRY_COMPARE(lines->lineCount(), lineCount);
    QVERIFY(!lines->line(8)->linePanel()->isVisible());

    // THEN the selection is on the last line shown and the keys act there.
    if (lineCount > 0) {
        QCOMPARE(lines->selected(), lineCount - 1);
        QVERIFY(lines->line(lineCount - 1)->linePanel()->isHighlighted());
        QCOMPARE(gui->callerEditor()->shownLine(), int(lineCount - 1));
    }
    press(after);
    QCOMPARE(sent(), expected);
}

void TestSurfaceKeys::helpListsTheKeys()
{
    const KeyHint& help = gui->keyboard()->keyList();
    QSignalSpy said(gui->keyboard(), &SurfaceKeys::hintShown);
    QVERIFY(!help.isVisible());
    QTest::keyClick(view, Qt::Key_F1);
    QVERIFY(help.isVisible());
    QVERIFY(help.shownLines().join('\n').contains("D twice"));
    QVERIFY(view->mapToScene(view->viewport()->rect())
                .boundingRect()
                .contains(help.sceneBoundingRect()));
    QCOMPARE(said.size(), 1);
    QVERIFY(said.at(0).at(0).toStringList().join(' ').contains("D twice drop"));
    // The second F1 says the rest of the keys, the list staying up; the
    // third hides it.
    QTest::keyClick(view, Qt::Key_F1);
    QVERIFY(help.isVisible());
    QCOMPARE(said.size(), 2);
    QVERIFY(said.at(1).at(0).toStringList().join(' ').contains("S Surfaces menu"));
    QTest::keyClick(view, Qt::Key_F1);
    QVERIFY(!help.isVisible());
    QCOMPARE(said.size(), 2);
    // Any other key puts it away too.
    QTest::keyClick(view, Qt::Key_F1);
    press("v");
    QVERIFY(!help.isVisible());
    QCOMPARE(sent(), QStringList{});
}

// The menu bar lies in the scene, out of reach of its own shortcuts: S is
// the keyboard's way to the surfaces.
void TestSurfaceKeys::sOpensTheSurfacesMenu()
{
    QMenu* menu = gui->surfaceController()->surfacesMenuBar()->actions().first()->menu();
    QVERIFY(!menu->isVisible());
    press("s");
    QTRY_VERIFY(menu->isVisible());
    // It opens on the surface the window stands for, under its menu bar.
    QCOMPARE(menu->activeAction(), gui->surfaceController()->surfaceAction(4));
    QTest::keyClick(menu, Qt::Key_Down);
    QCOMPARE(menu->activeAction(), gui->surfaceController()->surfaceAction(5));
    QTest::keyClick(menu, Qt::Key_Return);
    QTRY_VERIFY(!menu->isVisible());
    QVERIFY(gui->surfaceController()->surfaceAction(5)->isChecked());
    QVERIFY(sent().contains("set_config surface=5"));
}

QTEST_MAIN(TestSurfaceKeys)
#include "tst_surfacekeys.moc"
