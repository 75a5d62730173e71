#include "app/mainwindow.h"
#include "app/requestpassworddialog.h"
#include "app/unittablemodel.h"
#include "surface/customgraphicsview.h"
#include "surface/zavigui.h"
#include "tests/support/debugoutput.h"
#include "tests/support/fakeunit.h"
#include "tests/support/storedunits.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

const QString settingsOrg = QStringLiteral("Orvane");
const QString settingsApp = QStringLiteral("ZAVI Zaverid Desktop");

QString keyOf(const FakeUnit& unit)
{
    return QStringLiteral("%1:%2").arg(unit.host()).arg(unit.port());
}

// A debug line that starts with `text` and mentions every one of `values`.
void expectDebug(const QString& text, const QStringList& values)
{
    QString pattern = QLatin1Char('^') + QRegularExpression::escape(text);
    for (const QString& value : values) {
        pattern += QStringLiteral(".*") + QRegularExpression::escape(value) + QStringLiteral("\\b");
    }
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(pattern));
}

// Top-level unit views alive now; each unit window has two.
int unitViewCount()
{
    int n = 0;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        n += qobject_cast<CustomGraphicsView*>(widget) ? 1 : 0;
    }
    return n;
}

std::string loginPassword(const FakeUnit& unit, int i)
{
    return unit.receivedNamed("login").at(i).attributes.get_string("password", "<none>");
}

// Answers the next password prompt with `answer`, polling from the event
// loop the prompt runs; `done` tells whether it ran.
class PromptAnswerer : public QObject
{
public:
    explicit PromptAnswerer(std::function<void(RequestPasswordDialog*)> answer)
        : answer(std::move(answer))
    {
        connect(&poll, &QTimer::timeout, this, [this] {
            auto* dialog = qobject_cast<RequestPasswordDialog*>(QApplication::activeModalWidget());
            if (!dialog) {
                return;
            }
            poll.stop();
            this->answer(dialog);
            ++prompts;
            // A failed check inside the answer must not leave exec() hanging.
            if (QApplication::activeModalWidget() == dialog) {
                dialog->reject();
            }
        });
        poll.start(10);
    }

    int prompts = 0;

private:
    std::function<void(RequestPasswordDialog*)> answer;
    QTimer poll;
};

void fillPrompt(RequestPasswordDialog* dialog, const QString& password, bool save)
{
    dialog->findChild<QLineEdit*>(QStringLiteral("linePassword"))->setText(password);
    dialog->findChild<QCheckBox*>(QStringLiteral("checkSavePassword"))->setChecked(save);
}

} // namespace

class TestMainWindowUnits : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void connectOpensOneWindowPerKey();
    void closingUnitWindowDeletesItAndFreesConnect();
    void keysThatDoNotSplitOpenNothing_data();
    void keysThatDoNotSplitOpenNothing();
    void nonCanonicalKeyWindowStillCloses_data();
    void nonCanonicalKeyWindowStillCloses();
    void emptyPasswordUsesConfiguredDefault_data();
    void emptyPasswordUsesConfiguredDefault();
    void passwordPrompt_data();
    void passwordPrompt();
    void closingUnitWindowDuringPromptIsSafe();
    void declinedPromptOffersTryAgain();
    void doubleClickOrEnterConnectsOrRaises();
    void twoKeysForOneUnitCloseTheirOwnWindow();
    void twoKeysForOneUnitPromptForTheRefusedWindow();
    void refusalsWhilePromptIsOpenOpenNoSecondPrompt();
    // Last: quitting ends every event loop of this process for good.
    void closingMainWindowClosesUnitWindows();

private:
    QPushButton* connectButton() const
    {
        return window->findChild<QPushButton*>(QStringLiteral("buttonConnect"));
    }
    QTableView* table() const
    {
        return window->findChild<QTableView*>(QStringLiteral("tableUnits"));
    }
    QString cellText(int row, int column) const
    {
        return table()->model()->index(row, column).data().toString();
    }
    void showWindow();
    void clickRow(int row);
    void selectRowByKeyboard(int row);
    void connectRow(int row);

    QTemporaryDir home;
    FakeUnit unit;
    std::unique_ptr<MainWindow> window;
};

void TestMainWindowUnits::initTestCase()
{
    QVERIFY(home.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path());
    QVERIFY(unit.listen());
    enableDebugOutput({QStringLiteral("zavi.app"), QStringLiteral("zavi.surface")});
}

void TestMainWindowUnits::init()
{
    seedUnits({});
    unit.ignoreLogins();
    unit.abortClient();
    unit.clearReceived();
}

void TestMainWindowUnits::cleanup()
{
    // Unit windows still open are closed the user's way, so that the main
    // window deletes their controllers before it goes.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<CustomGraphicsView*>(widget)) {
            widget->close();
        }
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    window.reset();
}

void TestMainWindowUnits::showWindow()
{
    window = std::make_unique<MainWindow>();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void TestMainWindowUnits::clickRow(int row)
{
    const QRect cell = table()->visualRect(table()->model()->index(row, 0));
    QVERIFY(cell.isValid());
    QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, cell.center());
}

void TestMainWindowUnits::selectRowByKeyboard(int row)
{
    // Moves the selection the way the arrow keys do: no clicked() signal.
    table()->selectionModel()->setCurrentIndex(table()->model()->index(row, 0),
                                               QItemSelectionModel::ClearAndSelect |
                                                   QItemSelectionModel::Rows);
}

void TestMainWindowUnits::connectRow(int row)
{
    clickRow(row);
    QVERIFY(connectButton()->isEnabled());
    QTest::mouseClick(connectButton(), Qt::LeftButton);
}

void TestMainWindowUnits::connectOpensOneWindowPerKey()
{
    const QString key = keyOf(unit);
    seedUnits({{key, "op", "pw"}, {key, "other", "pw2"}});
    showWindow();

    connectRow(0);
    ZAVIGui* gui = window->unitWindow(key);
    QVERIFY(gui);
    QVERIFY(gui->offlineWindow()->isVisible());
    QVERIFY(!connectButton()->isEnabled());
    QVERIFY(unit.waitForMessage("login"));
    QCOMPARE(unit.receivedNamed("login").first().attributes.get_string("username", ""),
             std::string("op"));
    QCOMPARE(loginPassword(unit, 0), std::string("pw"));

    // A click on the open row keeps Connect off but allows Remove.
    clickRow(0);
    QVERIFY(!connectButton()->isEnabled());
    QVERIFY(window->findChild<QPushButton*>(QStringLiteral("buttonRemove"))->isEnabled());

    // The second row carries the same key: selected by keyboard (Connect
    // still enabled from before) and connected, it opens nothing new.
    clickRow(1);
    QVERIFY(!connectButton()->isEnabled());
    selectRowByKeyboard(1);
    connectButton()->setEnabled(true);
    QTest::mouseClick(connectButton(), Qt::LeftButton);
    QCOMPARE(window->unitWindow(key), gui);
    QCOMPARE(unitViewCount(), 2);
    QVERIFY(!connectButton()->isEnabled());
}

void TestMainWindowUnits::closingUnitWindowDeletesItAndFreesConnect()
{
    const QString key = keyOf(unit);
    seedUnits({{key, "op", "pw"}});
    showWindow();
    connectRow(0);
    QPointer<ZAVIGui> gui = window->unitWindow(key);
    QVERIFY(gui);
    QVERIFY(unit.waitForMessage("login"));

    // WHEN the user closes the unit window (row still selected)
    expectDebug(QStringLiteral("saving geometry"), {});
    expectDebug(QStringLiteral("ZAVI window closed"), {unit.host(), QString::number(unit.port())});
    expectDebug(QStringLiteral("removing id"), {key});
    QVERIFY(gui->offlineWindow()->close());

    // THEN Connect is available again at once, the controller is deleted
    // later and its session ends.
    QVERIFY(!window->unitWindow(key));
    QVERIFY(connectButton()->isEnabled());
    QVERIFY(gui);
    QTRY_VERIFY(gui.isNull());
    QVERIFY(unit.waitForDisconnect());
    QCOMPARE(unitViewCount(), 0);

    // Opening it again gives a fresh window that connects anew.
    QTest::mouseClick(connectButton(), Qt::LeftButton);
    QVERIFY(window->unitWindow(key));
    QVERIFY(unit.waitForMessages("login", 2));
}

void TestMainWindowUnits::keysThatDoNotSplitOpenNothing_data()
{
    QTest::addColumn<QString>("key");
    QTest::newRow("no colon") << "unit.studio";
    QTest::newRow("ipv6 literal") << "::1:8080";
    QTest::newRow("two colons") << "host:80:80";
    QTest::newRow("ipv6 in brackets, no port") << "[::1]";
    QTest::newRow("bracket not closed") << "[::1:8080";
    QTest::newRow("no colon after the bracket") << "[::1]8080";
    QTest::newRow("empty brackets") << "[]:8080";
    QTest::newRow("bracket inside a name") << "ho[st:8080";
}

void TestMainWindowUnits::keysThatDoNotSplitOpenNothing()
{
    QFETCH(QString, key);
    seedUnits({{key, "op", "pw"}});
    showWindow();

    connectRow(0);
    QVERIFY(!window->unitWindow(key));
    QCOMPARE(unitViewCount(), 0);
}

void TestMainWindowUnits::nonCanonicalKeyWindowStillCloses_data()
{
    QTest::addColumn<QString>("portText");
    QTest::addColumn<bool>("reachesUnit");
    QTest::newRow("not a number") << "abc" << false;
    QTest::newRow("leading zero") << "0%1" << true;
}

// A key whose port part is not written the way the window reports it
// ("%1:%2" of its address and port) must still find its entry when the
// window closes; otherwise the controller, its session and its retries
// would outlive the window and Connect would stay off for good.
void TestMainWindowUnits::nonCanonicalKeyWindowStillCloses()
{
    QFETCH(QString, portText);
    QFETCH(bool, reachesUnit);
    const QString key = unit.host() + ":" + portText.arg(unit.port());
    seedUnits({{key, "op", "pw"}});
    showWindow();

    connectRow(0);
    QPointer<ZAVIGui> gui = window->unitWindow(key);
    QVERIFY(gui);
    if (reachesUnit) {
        QVERIFY(unit.waitForMessage("login"));
    } else {
        QTRY_VERIFY(gui->offlineStatus().shownDetailText().startsWith("Error: "));
    }

    QVERIFY(gui->offlineWindow()->close());
    QVERIFY(!window->unitWindow(key));
    QVERIFY(connectButton()->isEnabled());
    QTRY_VERIFY(gui.isNull());
}

void TestMainWindowUnits::emptyPasswordUsesConfiguredDefault_data()
{
    QTest::addColumn<QString>("configured");
    QTest::newRow("configured") << "studio-default";
    QTest::newRow("none configured") << "";
}

void TestMainWindowUnits::emptyPasswordUsesConfiguredDefault()
{
    QFETCH(QString, configured);
    seedUnits({{keyOf(unit), "op", ""}});
    QVERIFY(UnitTableModel().setDefaultUnitPassword(configured));
    showWindow();

    connectRow(0);
    QVERIFY(unit.waitForMessage("login"));
    QCOMPARE(loginPassword(unit, 0), configured.toStdString());
}

void TestMainWindowUnits::passwordPrompt_data()
{
    QTest::addColumn<bool>("accept");
    QTest::addColumn<bool>("save");

    QTest::newRow("accepted and saved") << true << true;
    QTest::newRow("accepted, not saved") << true << false;
    QTest::newRow("cancelled") << false << false;
}

void TestMainWindowUnits::passwordPrompt()
{
    QFETCH(bool, accept);
    QFETCH(bool, save);
    const QString key = keyOf(unit);
    seedUnits({{key, "op", "old"}, {"elsewhere:8080", "op", "kept"}, {key, "op2", ""}});
    unit.refuseLogins();
    showWindow();

    PromptAnswerer answerer([&](RequestPasswordDialog* dialog) {
        unit.ignoreLogins();
        fillPrompt(dialog, QStringLiteral("fresh"), save);
        if (accept) {
            dialog->accept();
        } else {
            dialog->reject();
        }
    });
    expectDebug(QStringLiteral("ZAVI window password request"),
                {unit.host(), QString::number(unit.port())});
    connectRow(0);
    QTRY_COMPARE(answerer.prompts, 1);
    ZAVIGui* gui = window->unitWindow(key);
    QVERIFY(gui);

    // Column 2 of every row with the key, and only when asked to save.
    const QString savedAs = save ? QStringLiteral("fresh") : QString();
    QCOMPARE(cellText(0, 2), save ? savedAs : QStringLiteral("old"));
    QCOMPARE(cellText(1, 2), QStringLiteral("kept"));
    QCOMPARE(cellText(2, 2), savedAs);

    if (accept) {
        QVERIFY(unit.waitForMessages("login", 2));
        QCOMPARE(loginPassword(unit, 1), std::string("fresh"));
        QCOMPARE(gui->connectProgress().value(), 0);
    } else {
        // Refused it stays: full bar, no timer, no new attempt.
        QCOMPARE(gui->offlineStatus().shownStatusText(), QStringLiteral("Incorrect password."));
        QVERIFY(!gui->isRetrying());
        QCOMPARE(unit.count("login"), 1);
    }
}

void TestMainWindowUnits::declinedPromptOffersTryAgain()
{
    const QString key = keyOf(unit);
    seedUnits({{key, "op", ""}});
    unit.refuseLogins();
    showWindow();

    QString prompt;
    PromptAnswerer answerer([&](RequestPasswordDialog* dialog) {
        prompt = dialog->shownPrompt();
        QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel),
                          Qt::LeftButton);
    });
    connectRow(0);
    QTRY_COMPARE(answerer.prompts, 1);
    ZAVIGui* gui = window->unitWindow(key);
    QVERIFY(gui);
    // The prompt names whom it asks for; no password was ever given, so
    // none was wrong.
    QVERIFY2(prompt.contains(QStringLiteral("op")) && prompt.contains(key), qPrintable(prompt));
    QCOMPARE(gui->offlineStatus().shownStatusText(), QStringLiteral("Password required."));
    // After the cancel the window says so and offers another try.
    QTRY_VERIFY(
        gui->offlineStatus().shownDetailText().contains(QStringLiteral("No password was entered")));
    QCOMPARE(gui->retryControl()->text(), QStringLiteral("Try again"));
    QCOMPARE(cellText(0, 3), QStringLiteral("No password entered"));

    // WHEN the user presses Try again THEN the window logs in again and
    // asks again.
    unit.clearReceived();
    PromptAnswerer second([&](RequestPasswordDialog* dialog) {
        fillPrompt(dialog, QStringLiteral("right"), false);
        unit.answerLogins();
        dialog->accept();
    });
    QTest::mouseClick(gui->retryControl(), Qt::LeftButton);
    QTRY_COMPARE(second.prompts, 1);
    QVERIFY(unit.waitForMessages("login", 2));
    QCOMPARE(loginPassword(unit, 1), std::string("right"));
    QTRY_COMPARE(cellText(0, 3), QStringLiteral("Live"));
}

void TestMainWindowUnits::doubleClickOrEnterConnectsOrRaises()
{
    const QString key = keyOf(unit);
    seedUnits({{key, "op", "pw"}});
    unit.answerLogins();
    showWindow();

    // A double-click on the row connects it,
    const QRect cell = table()->visualRect(table()->model()->index(0, 0));
    QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(table()->viewport(), Qt::LeftButton, {}, cell.center());
    ZAVIGui* gui = window->unitWindow(key);
    QVERIFY(gui);
    QCOMPARE(unitViewCount(), 2);
    // and the greyed Connect says why.
    QVERIFY(!connectButton()->isEnabled());
    QVERIFY(connectButton()->toolTip().contains(QStringLiteral("open already")));
    // The list shows how the window stands, in its own column and, for a
    // narrow window, as a mark and a tooltip beside the key.
    QTRY_COMPARE(cellText(0, 3), QStringLiteral("Live"));
    const QModelIndex keyCell = table()->model()->index(0, 0);
    QCOMPARE(keyCell.data(Qt::ToolTipRole).toString(), QStringLiteral("Live"));
    const QImage mark = keyCell.data(Qt::DecorationRole).value<QIcon>().pixmap(12, 12).toImage();
    QVERIFY(!mark.isNull());
    QVERIFY(qGreen(mark.pixel(6, 6)) > 2 * qRed(mark.pixel(6, 6)));

    // Enter on the row of the open window raises it and opens no second.
    window->activateWindow();
    table()->setFocus();
    QTest::keyClick(table(), Qt::Key_Return);
    QCOMPARE(window->unitWindow(key), gui);
    QCOMPARE(unitViewCount(), 2);
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(gui->surfaceWindow()));

    // When the unit goes away the list counts down to the next attempt, and
    // a closed window leaves the state empty.
    unit.abortClient();
    QTRY_VERIFY(cellText(0, 3).startsWith(QStringLiteral("Disconnected, retrying in ")));
    QVERIFY(gui->surfaceWindow()->close());
    QCOMPARE(cellText(0, 3), QString());
}

// Two stored keys naming one unit, as an older or hand-edited store may hold:
// each opens its own window, and each window must be found as itself.
void TestMainWindowUnits::twoKeysForOneUnitCloseTheirOwnWindow()
{
    const QString canonical = keyOf(unit);
    const QString padded = unit.host() + ":0" + QString::number(unit.port());
    seedUnits({{canonical, "op", "pw"}, {padded, "op", "pw"}});
    showWindow();
    connectRow(0);
    connectRow(1);
    QPointer<ZAVIGui> first = window->unitWindow(canonical);
    QPointer<ZAVIGui> second = window->unitWindow(padded);
    QVERIFY(first && second && first != second);

    // WHEN the second one's window is closed
    QVERIFY(second->offlineWindow()->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // THEN the second controller goes and the first stays open and listed.
    QVERIFY(second.isNull());
    QVERIFY(first);
    QCOMPARE(window->unitWindow(canonical), first.data());
    QVERIFY(first->offlineWindow()->isVisible());
    QVERIFY(!window->unitWindow(padded));
    clickRow(1);
    QVERIFY(connectButton()->isEnabled());
    clickRow(0);
    QVERIFY(!connectButton()->isEnabled());
}

void TestMainWindowUnits::twoKeysForOneUnitPromptForTheRefusedWindow()
{
    const QString canonical = keyOf(unit);
    const QString padded = unit.host() + ":0" + QString::number(unit.port());
    seedUnits({{canonical, "op", "first"}, {padded, "op", "second"}});
    showWindow();
    // GIVEN both windows open, the second one logging in (the unit takes the
    // newest connection and drops the first one's)
    connectRow(0);
    QVERIFY(unit.waitForMessage("login"));
    connectRow(1);
    QVERIFY(unit.waitForMessages("login", 2));
    QPointer<ZAVIGui> first = window->unitWindow(canonical);
    QPointer<ZAVIGui> second = window->unitWindow(padded);
    QVERIFY(first && second);
    QTRY_COMPARE(second->ipcSession().currentState(), int(IPCObject::IPC_LOGGING_IN));
    QCOMPARE(loginPassword(unit, 1), std::string("second"));

    // WHEN the unit refuses the second one and the user saves a new password
    PromptAnswerer answerer([](RequestPasswordDialog* dialog) {
        fillPrompt(dialog, QStringLiteral("fresh"), true);
        dialog->accept();
    });
    Message refusal;
    refusal.name = "login";
    refusal.attributes.set_string("success", "false");
    QVERIFY(unit.send(refusal));
    QTRY_COMPARE(answerer.prompts, 1);

    // THEN the password is saved for the second row only and the second
    // window logs in with it, while the first is left alone.
    QCOMPARE(cellText(0, 2), QStringLiteral("first"));
    QCOMPARE(cellText(1, 2), QStringLiteral("fresh"));
    QVERIFY(unit.waitForMessages("login", 3));
    QCOMPARE(loginPassword(unit, 2), std::string("fresh"));
    QCOMPARE(second->ipcSession().currentState(), int(IPCObject::IPC_LOGGING_IN));
    QCOMPARE(second->connectProgress().value(), 0);
    QCOMPARE(first->ipcSession().currentState(), int(IPCObject::IPC_DISCONNECTED));
}

// GIVEN a refused login whose prompt is open, WHEN the user closes that unit
// window and then answers the prompt, THEN the controller is gone, the
// password goes nowhere, and nothing runs on the deleted controller, its
// session or its socket (the prompt must not run inside their frames).
void TestMainWindowUnits::closingUnitWindowDuringPromptIsSafe()
{
    const QString key = keyOf(unit);
    seedUnits({{key, "op", "old"}});
    unit.refuseLogins();
    showWindow();

    QPointer<ZAVIGui> gui;
    bool deletedWhilePromptOpen = false;
    PromptAnswerer answerer([&](RequestPasswordDialog* dialog) {
        QVERIFY(gui);
        QVERIFY(gui->offlineWindow()->close());
        // Let the prompt's own event loop carry out the deferred deletion.
        deletedWhilePromptOpen = QTest::qWaitFor([&] { return gui.isNull(); }, 5000);
        fillPrompt(dialog, QStringLiteral("fresh"), false);
        dialog->accept();
    });
    connectRow(0);
    gui = window->unitWindow(key);
    QVERIFY(gui);

    QTRY_COMPARE(answerer.prompts, 1);
    QVERIFY(deletedWhilePromptOpen);
    QVERIFY(!window->unitWindow(key));
    QVERIFY(connectButton()->isEnabled());
    QVERIFY(unit.waitForDisconnect());
    QCOMPARE(unit.count("login"), 1);
    QCOMPARE(unitViewCount(), 0);
}

// GIVEN a refused login whose prompt is open, WHEN the unit hangs up and the
// window's retries with the old password are refused again, THEN no second
// prompt opens on top of the first, and the one prompt's answer is used.
void TestMainWindowUnits::refusalsWhilePromptIsOpenOpenNoSecondPrompt()
{
    const QString key = keyOf(unit);
    seedUnits({{key, "op", "old"}});
    unit.refuseLogins();
    showWindow();

    RequestPasswordDialog* first = nullptr;
    int extraPrompts = 0;
    QTimer watcher;
    connect(&watcher, &QTimer::timeout, this, [&] {
        auto* dialog = qobject_cast<RequestPasswordDialog*>(QApplication::activeModalWidget());
        if (dialog && first && dialog != first) {
            ++extraPrompts;
            dialog->reject();
        }
    });
    watcher.start(5);

    PromptAnswerer answerer([&](RequestPasswordDialog* dialog) {
        first = dialog;
        const IPCObject& session = window->unitWindow(key)->ipcSession();
        for (int attempt = 2; attempt <= 3; ++attempt) {
            unit.closeClient();
            QVERIFY(QTest::qWaitFor(
                [&] {
                    return unit.count("login") >= attempt &&
                           session.currentState() == IPCObject::IPC_LOGIN_FAILED;
                },
                10000));
            // Delivers the queued password request of this refusal.
            QCoreApplication::sendPostedEvents();
        }
        unit.ignoreLogins();
        fillPrompt(dialog, QStringLiteral("fresh"), false);
        dialog->accept();
    });
    connectRow(0);
    QTRY_COMPARE(answerer.prompts, 1);
    QCOMPARE(extraPrompts, 0);
    QVERIFY(unit.waitForMessages("login", 4));
    QCOMPARE(loginPassword(unit, 2), std::string("old"));
    QCOMPARE(loginPassword(unit, 3), std::string("fresh"));
}

void TestMainWindowUnits::closingMainWindowClosesUnitWindows()
{
    FakeUnit second;
    QVERIFY(second.listen());
    unit.answerLogins();
    second.answerLogins();
    seedUnits({{keyOf(unit), "op", "pw"}, {keyOf(second), "op", "pw"}});
    showWindow();

    connectRow(0);
    connectRow(1);
    QPointer<ZAVIGui> first = window->unitWindow(keyOf(unit));
    QPointer<ZAVIGui> other = window->unitWindow(keyOf(second));
    QVERIFY(first && other && first != other);
    QVERIFY(QTest::qWaitFor([&] {
        return first->ipcSession().currentState() == IPCObject::IPC_READY &&
               other->ipcSession().currentState() == IPCObject::IPC_READY;
    }));
    first->surfaceWindow()->setGeometry(QRect(10, 20, 500, 400));
    other->surfaceWindow()->setGeometry(QRect(60, 70, 420, 300));
    const QByteArray firstGeometry = first->surfaceWindow()->saveGeometry();
    const QByteArray otherGeometry = other->surfaceWindow()->saveGeometry();

    // The controllers go with the deferred deletions at the end of the
    // application's loop; the last state each session reported stays here.
    QObject probe;
    int firstState = -1;
    int otherState = -1;
    connect(&first->ipcSession(), &IPCObject::changedState, &probe,
            [&](IPCObject::IPC_STATE state) { firstState = state; });
    connect(&other->ipcSession(), &IPCObject::changedState, &probe,
            [&](IPCObject::IPC_STATE state) { otherState = state; });

    // WHEN the main window is closed from the program's event loop
    expectDebug(QStringLiteral("deleting"), {keyOf(unit)});
    expectDebug(QStringLiteral("deleting"), {keyOf(second)});
    QObject watchdog;
    QTimer::singleShot(0, window.get(), [this] { window->close(); });
    QTimer::singleShot(10000, &watchdog, [] { QCoreApplication::exit(1); });

    // THEN the program's event loop ends ...
    QCOMPARE(QApplication::exec(), 0);
    // ... both geometries are stored, both sessions ended ...
    QSettings settings(settingsOrg, settingsApp);
    QCOMPARE(settings.value(keyOf(unit) + "/geometry").toByteArray(), firstGeometry);
    QCOMPARE(settings.value(keyOf(second) + "/geometry").toByteArray(), otherGeometry);
    QCOMPARE(firstState, int(IPCObject::IPC_DISCONNECTED));
    QCOMPARE(otherState, int(IPCObject::IPC_DISCONNECTED));
    QVERIFY(!window->unitWindow(keyOf(unit)) && !window->unitWindow(keyOf(second)));
    // ... and both controllers go with the deferred deletions.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(first.isNull());
    QVERIFY(other.isNull());
    QCOMPARE(unitViewCount(), 0);
}

QTEST_MAIN(TestMainWindowUnits)
#include "tst_mainwindow_units.moc"
