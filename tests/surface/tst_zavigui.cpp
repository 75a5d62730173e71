#include "lines/line.h"
#include "lines/lines.h"
#include "session/ipcobject.h"
#include "surface/customgraphicsview.h"
#include "surface/top.h"
#include "surface/zavigui.h"
#include "tests/support/debugoutput.h"
#include "tests/support/fakeunit.h"

#include "ipc/ipcqt.h"

#include <QAction>
#include <QGraphicsProxyWidget>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QWindow>

#include <memory>

using State = IPCObject::IPC_STATE;

class TestZAVIGui : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void startsOnOfflineView();
    void offlineSceneLayout();
    void palette();
    void stateTable_data();
    void stateTable();
    void textsAreTranslatedAsZAVIGui();
    void retriesOnFiftyFirstTick();
    void readyShowsSurfaceAtStoredGeometry();
    void fallbackToDisconnectedResumesCounting();
    void refusedLoginWaitsForPassword();
    void refusedLoginRetriesAfterUnitHangsUp();
    void connectionErrorIsShown();
    void closingOfflineViewStoresSurfaceGeometry();
    void keysKeepSeparateGeometries();
    void disconnectFromUnitShowsOfflineView();
    void lossKeepsTheKeyboardInTheUnitWindow();
    void unitThatStopsReadingIsRetried();
    void silentUnitIsMarkedThenRetriedAtOnce();
    void badgesTellWhichWindowIsWhich();

private:
    QTemporaryDir configDir;
    FakeUnit unit;
};

namespace {

const QString settingsOrg = QStringLiteral("Orvane");
const QString settingsApp = QStringLiteral("ZAVI Zaverid Desktop");

bool waitForState(ZAVIGui& gui, State state)
{
    return QTest::qWaitFor([&] { return gui.ipcSession().currentState() == state; }, 5000);
}

QByteArray storedGeometry(const QString& key)
{
    return QSettings(settingsOrg, settingsApp)
        .value(key + QStringLiteral("/geometry"))
        .toByteArray();
}

// The geometry bytes a view placed at `rect` would store.
QByteArray geometryBytes(const QRect& rect)
{
    QGraphicsScene scene;
    CustomGraphicsView view(&scene, nullptr);
    view.setGeometry(rect);
    return view.saveGeometry();
}

// Where a widget ends up when restored from `bytes`.
QRect restoredRect(const QByteArray& bytes)
{
    QGraphicsScene scene;
    CustomGraphicsView view(&scene, nullptr);
    if (!view.restoreGeometry(bytes)) {
        return QRect();
    }
    return view.geometry();
}

// Drives the connect timer by hand up to a full bar without an event loop
// in between, so the real timer cannot add ticks of its own.
void tickUntilFull(ZAVIGui& gui)
{
    while (gui.connectProgress().value() < gui.connectProgress().maximum()) {
        gui.connectTimer();
    }
}

} // namespace

void TestZAVIGui::initTestCase()
{
    QVERIFY(configDir.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, configDir.path());
    QVERIFY(unit.listen());
    enableDebugOutput({QStringLiteral("zavi.surface")});
}

void TestZAVIGui::init()
{
    QSettings(settingsOrg, settingsApp).clear();
    unit.ignoreLogins();
    unit.abortClient();
    unit.clearReceived();
}

void TestZAVIGui::startsOnOfflineView()
{
    ZAVIGui gui(unit.host(), unit.port(), QStringLiteral("op"), QStringLiteral("pw"));

    QVERIFY(gui.offlineWindow()->isVisible());
    QVERIFY(!gui.surfaceWindow()->isVisible());
    QCOMPARE(gui.offlineStatus().shownStatusText(), QStringLiteral("Connecting..."));
    QCOMPARE(gui.offlineStatus().shownDetailText(), QString());
    QCOMPARE(gui.connectProgress().value(), 0);
    QVERIFY(gui.isRetrying());
    QCOMPARE(gui.key(), QStringLiteral("127.0.0.1:%1").arg(unit.port()));

    for (CustomGraphicsView* view : {gui.offlineWindow(), gui.surfaceWindow()}) {
        QCOMPARE(view->windowTitle(), QStringLiteral("Orvane ZAVI Zaverid"));
        QCOMPARE(view->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(view->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QVERIFY(view->renderHints().testFlag(QPainter::Antialiasing));
        QCOMPARE(view->scene()->sceneRect(), QRectF(0, 0, 1024, 768));
        QCOMPARE(view->scene()->backgroundBrush().color(), QColor(85, 85, 119));
    }

    // The first attempt goes out with the given credentials.
    QVERIFY(unit.waitForMessage("login"));
    const Message login = unit.receivedNamed("login").first();
    QCOMPARE(login.attributes.get_string("username", ""), std::string("op"));
    QCOMPARE(login.attributes.get_string("password", ""), std::string("pw"));
}

void TestZAVIGui::offlineSceneLayout()
{
    ZAVIGui gui(unit.host(), unit.port(), QStringLiteral("op"), QStringLiteral("pw"));

    const QProgressBar& bar = gui.connectProgress();
    QCOMPARE(bar.minimum(), 0);
    QCOMPARE(bar.maximum(), 50);
    QVERIFY(!bar.isTextVisible());
    QGraphicsProxyWidget* proxy = bar.graphicsProxyWidget();
    QVERIFY(proxy);
    QCOMPARE(proxy->scene(), gui.offlineGraphicsScene());
    QCOMPARE(proxy->geometry(), QRectF(267, 440, 490, 25));
    QVERIFY(proxy->zValue() > gui.offlineStatus().zValue());

    // The widgets embedded in the scenes take the window's palette.
    QCOMPARE(bar.palette().color(QPalette::Active, QPalette::Window), QColor(204, 204, 238));
    QCOMPARE(bar.palette().color(QPalette::Disabled, QPalette::Button), QColor(187, 187, 221));
    QCOMPARE(gui.surfaceGraphicsScene()->palette(), gui.widgetPalette());

    // Rendered: background around the panel, the panel itself in the middle.
    QImage image(1024, 768, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    gui.offlineGraphicsScene()->render(&painter);
    painter.end();
    QCOMPARE(image.pixelColor(10, 10), QColor(85, 85, 119));
    QVERIFY(image.pixelColor(300, 420) != QColor(85, 85, 119));
}

void TestZAVIGui::palette()
{
    ZAVIGui gui(unit.host(), unit.port(), QStringLiteral("op"), QStringLiteral("pw"));
    const QPalette& palette = gui.widgetPalette();
    const struct
    {
        QPalette::ColorGroup group;
        QPalette::ColorRole role;
        QColor colour;
    } table[] = {
        {QPalette::Active, QPalette::Window, {204, 204, 238}},
        {QPalette::Inactive, QPalette::Window, {204, 204, 238}},
        {QPalette::Disabled, QPalette::Window, {187, 187, 221}},
        {QPalette::Active, QPalette::Button, {221, 221, 255}},
        {QPalette::Disabled, QPalette::Button, {187, 187, 221}},
        {QPalette::Active, QPalette::ButtonText, {0, 0, 0}},
        {QPalette::Disabled, QPalette::ButtonText, {51, 51, 85}},
        {QPalette::Active, QPalette::Light, {238, 238, 255}},
        {QPalette::Active, QPalette::Midlight, {224, 224, 255}},
        {QPalette::Active, QPalette::Dark, {204, 204, 238}},
        {QPalette::Active, QPalette::Mid, {208, 208, 240}},
        {QPalette::Active, QPalette::Shadow, {51, 51, 85}},
        {QPalette::Disabled, QPalette::Light, {221, 221, 238}},
        {QPalette::Disabled, QPalette::Midlight, {208, 208, 224}},
        {QPalette::Disabled, QPalette::Dark, {187, 187, 221}},
        {QPalette::Disabled, QPalette::Mid, {192, 192, 224}},
        {QPalette::Disabled, QPalette::Shadow, {51, 51, 85}},
        {QPalette::Active, QPalette::Base, {255, 255, 255}},
        {QPalette::Disabled, QPalette::Base, {221, 221, 255}},
        {QPalette::Active, QPalette::Highlight, {0, 102, 255}},
        {QPalette::Disabled, QPalette::Highlight, {0, 51, 204}},
        {QPalette::Active, QPalette::NoRole, {255, 255, 0}},
    };
    for (const auto& entry : table) {
        const QBrush& brush = palette.brush(entry.group, entry.role);
        const QByteArray where =
            QByteArray::number(entry.group) + '/' + QByteArray::number(entry.role);
        QVERIFY2(brush.style() == Qt::SolidPattern, where);
        QVERIFY2(brush.color() == entry.colour, where);
    }
    // Entries outside the table keep the default palette's.
    QCOMPARE(palette.color(QPalette::Active, QPalette::Text),
             QPalette().color(QPalette::Active, QPalette::Text));
    QCOMPARE(palette.color(QPalette::Inactive, QPalette::Button),
             QPalette().color(QPalette::Inactive, QPalette::Button));
    QCOMPARE(gui.offlineGraphicsScene()->palette(), palette);
    QCOMPARE(gui.surfaceGraphicsScene()->palette(), palette);
}

void TestZAVIGui::stateTable_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("timerBefore");
    QTest::addColumn<QString>("text"); // null: unchanged
    QTest::addColumn<int>("shown");    // 1 surface, 0 offline, -1 unchanged
    QTest::addColumn<bool>("timerAfter");
    QTest::addColumn<int>("progress"); // -1: unchanged
    QTest::addColumn<int>("requests");

    const QString unchanged;
    QTest::newRow("disconnected, timer stopped")
        << 0 << false << "Disconnected." << 0 << true << -1 << 0;
    QTest::newRow("disconnected, timer running")
        << 0 << true << "Disconnected." << 0 << true << -1 << 0;
    QTest::newRow("connecting, timer stopped")
        << 1 << false << "Connecting..." << 0 << false << -1 << 0;
    QTest::newRow("connecting, timer running")
        << 1 << true << "Connecting..." << 0 << true << -1 << 0;
    QTest::newRow("logging in, timer stopped")
        << 2 << false << "Logging in..." << 0 << false << -1 << 0;
    QTest::newRow("logging in, timer running")
        << 2 << true << "Logging in..." << 0 << true << -1 << 0;
    QTest::newRow("login failed") << 3 << true << "Incorrect password." << 0 << false << 50 << 1;
    QTest::newRow("logged in, timer stopped")
        << 4 << false << "Logged in." << 0 << false << -1 << 0;
    QTest::newRow("logged in, timer running") << 4 << true << "Logged in." << 0 << true << -1 << 0;
    QTest::newRow("ready") << 5 << true << "Ready." << 1 << false << -1 << 0;
    QTest::newRow("unknown, timer stopped") << 7 << false << unchanged << -1 << false << -1 << 0;
    QTest::newRow("unknown, timer running") << 7 << true << unchanged << -1 << true << -1 << 0;
}

// Each state's text, view, timer, progress and password request, starting
// from a running timer (an attempt under way) or a stopped one (ready).
void TestZAVIGui::stateTable()
{
    QFETCH(int, state);
    QFETCH(bool, timerBefore);
    QFETCH(QString, text);
    QFETCH(int, shown);
    QFETCH(bool, timerAfter);
    QFETCH(int, progress);
    QFETCH(int, requests);

    ZAVIGui gui(unit.host(), unit.port(), QStringLiteral("op"), QStringLiteral("pw"));
    QSignalSpy requested(&gui, &ZAVIGui::requestPassword);
    for (int i = 0; i < 10; ++i) {
        gui.connectTimer();
    }
    if (!timerBefore) {
        gui.ipcChangedState(IPCObject::IPC_READY);
    }
    QCOMPARE(gui.isRetrying(), timerBefore);
    const QString textBefore = gui.offlineStatus().shownStatusText();
    const bool surfaceBefore = gui.surfaceWindow()->isVisible();

    QTest::ignoreMessage(QtDebugMsg,
                         QRegularExpression(QStringLiteral("^ipc state=\\s*%1$").arg(state)));
    gui.ipcChangedState(static_cast<State>(state));

    QCOMPARE(gui.offlineStatus().shownStatusText(), text.isNull() ? textBefore : text);
    const bool surface = shown < 0 ? surfaceBefore : shown == 1;
    QCOMPARE(gui.surfaceWindow()->isVisible(), surface);
    QCOMPARE(gui.offlineWindow()->isVisible(), !surface);
    QCOMPARE(gui.isRetrying(), timerAfter);
    QCOMPARE(gui.connectProgress().value(), progress < 0 ? 10 : progress);
    QCOMPARE(requested.count(), requests);
    if (requests > 0) {
        QCOMPARE(requested.first().at(0).toString(), unit.host());
        QCOMPARE(requested.first().at(1).toInt(), int(unit.port()));
    }
}

// Records the translation context of every text looked up while installed.
class RecordingTranslator : public QTranslator
{
public:
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char* = nullptr,
                      int = -1) const override
    {
        looked.append(QString::fromUtf8(context) + QLatin1Char('|') +
                      QString::fromUtf8(sourceText));
        return QString();
    }
    mutable QStringList looked;
};

void TestZAVIGui::textsAreTranslatedAsZAVIGui()
{
    RecordingTranslator translator;
    QCoreApplication::installTranslator(&translator);
    {
        ZAVIGui gui(unit.host(), unit.port(), QStringLiteral("op"), QStringLiteral("pw"));
        for (State state :
             {IPCObject::IPC_DISCONNECTED, IPCObject::IPC_CONNECTING, IPCObject::IPC_LOGGING_IN,
              IPCObject::IPC_LOGIN_FAILED, IPCObject::IPC_LOGGED_IN, IPCObject::IPC_READY}) {
            gui.ipcChangedState(state);
        }
        gui.ipcError(QStringLiteral("refused"));
        QCOMPARE(gui.offlineStatus().shownDetailText(), QStringLiteral("Error: refused"));
    }
    QCoreApplication::removeTranslator(&translator);

    for (const char* text :
         {"Orvane ZAVI Zaverid", "Disconnected.", "Connecting...", "Logging in...",
          "Incorrect password.", "Logged in.", "Ready.", "Error: %1"}) {
        QVERIFY2(translator.looked.contains(QStringLiteral("ZAVIGui|") + QLatin1String(text)),
                 text);
    }
}

void TestZAVIGui::retriesOnFiftyFirstTick()
{
    ZAVIGui gui(unit.host(), unit.port(), QStringLiteral("op"), QStringLiteral("pw"));
    QVERIFY(unit.waitForMessage("login"));
    QSignalSpy states(&gui.ipcSession(), &IPCObject::changedState);

    // GIVEN an attempt waiting for its login answer, WHEN the bar fills up,
    // THEN no new attempt starts yet ...
    tickUntilFull(gui);
    QCOMPARE(gui.connectProgress().value(), 50);
    QCOMPARE(states.count(), 0);

    // ... AND the next tick starts one, from an empty bar.
    gui.connectTimer();
    QCOMPARE(gui.connectProgress().value(), 0);
    QVERIFY(states.count() >= 1);
    QCOMPARE(states.first().at(0).value<State>(), IPCObject::IPC_CONNECTING);
    QVERIFY(gui.isRetrying());
    QVERIFY(unit.waitForMessages("login", 2));
}

void TestZAVIGui::readyShowsSurfaceAtStoredGeometry()
{
    const QRect place(40, 50, 600, 420);
    const QString key = QStringLiteral("127.0.0.1:%1").arg(unit.port());
    QSettings(settingsOrg, settingsApp).setValue(key + "/geometry", geometryBytes(place));
    unit.answerLogins();

    ZAVIGui gui(unit.host(), unit.port(), QStringLiteral("op"), QStringLiteral("pw"));
    QVERIFY(waitForState(gui, IPCObject::IPC_READY));

    QVERIFY(gui.surfaceWindow()->isVisible());
    // The view left goes once the next one is active.
    QTRY_VERIFY(!gui.offlineWindow()->isVisible());
    QCOMPARE(gui.surfaceWindow()->geometry(), place);
    QCOMPARE(gui.offlineStatus().shownStatusText(), QStringLiteral("Ready."));
    QVERIFY(!gui.isRetrying());
    QVERIFY(unit.waitForMessage("resync"));
}

void TestZAVIGui::fallbackToDisconnectedResumesCounting()
{
    ZAVIGui gui(unit.host(), unit.port(), QStringLiteral("op"), QStringLiteral("pw"));
    QVERIFY(unit.waitForMessage("login"));
    // GIVEN a session that became ready with part of the bar filled
    for (int i = 0; i < 10; ++i) {
        gui.connectTimer();
    }
    Message accepted;
    accepted.name = "login";
    accepted.attributes.set_string("success", "true");
    QVERIFY(unit.send(accepted));
    QVERIFY(waitForState(gui, IPCObject::IPC_READY));
    const int progressAtReady = gui.connectProgress().value();
    QVERIFY(progressAtReady >= 10);

    // WHEN the unit drops the connection
    unit.closeClient();
    QVERIFY(waitForState(gui, IPCObject::IPC_DISCONNECTED));

    // THEN the offline view is back and the timer counts on from where it
    // stood rather than from an empty bar.
    QVERIFY(gui.offlineWindow()->isVisible());
    QTRY_VERIFY(!gui.surfaceWindow()->isVisible());
    QCOMPARE(gui.offlineStatus().shownStatusText(), QStringLiteral("Disconnected."));
    QVERIFY(gui.isRetrying());
    QVERIFY(gui.connectProgress().value() >= progressAtReady);
}

void TestZAVIGui::refusedLoginWaitsForPassword()
{
    unit.refuseLogins();
    ZAVIGui gui(unit.host(), unit.port(), QStringLiteral("op"), QStringLiteral("old"));
    QSignalSpy requests(&gui, &ZAVIGui::requestPassword);

    QVERIFY(requests.wait());
    QCOMPARE(requests.count(), 1);
    QCOMPARE(requests.first().at(0).toString(), unit.host());
    QCOMPARE(requests.first().at(1).toInt(), int(unit.port()));
    QCOMPARE(gui.offlineStatus().shownStatusText(), QStringLiteral("Incorrect password."));
    QCOMPARE(gui.connectProgress().value(), 50);
    QVERIFY(!gui.isRetrying());
    QVERIFY(gui.offlineWindow()->isVisible());

    // A new password restarts at once, from an empty bar.
    unit.ignoreLogins();
    gui.reconnectWithPassword(QStringLiteral("new"));
    QCOMPARE(gui.connectProgress().value(), 0);
    QVERIFY(gui.isRetrying());
    QVERIFY(unit.waitForMessages("login", 2));
    QCOMPARE(unit.receivedNamed("login").last().attributes.get_string("password", ""),
             std::string("new"));
    QCOMPARE(requests.count(), 1);
}

void TestZAVIGui::refusedLoginRetriesAfterUnitHangsUp()
{
    unit.refuseLogins();
    ZAVIGui gui(unit.host(), unit.port(), QStringLiteral("op"), QStringLiteral("old"));
    QVERIFY(waitForState(gui, IPCObject::IPC_LOGIN_FAILED));

    // GIVEN a refused login, WHEN the unit closes the connection, THEN the
    // timer runs again and, the bar being full, its next tick retries with
    // the same password.
    unit.ignoreLogins();
    unit.closeClient();
    QVERIFY(waitForState(gui, IPCObject::IPC_DISCONNECTED));
    QVERIFY(gui.isRetrying());
    QCOMPARE(gui.connectProgress().value(), 50);

    gui.connectTimer();
    QCOMPARE(gui.connectProgress().value(), 0);
    QVERIFY(unit.waitForMessages("login", 2));
    QCOMPARE(unit.receivedNamed("login").last().attributes.get_string("password", ""),
             std::string("old"));
}

void TestZAVIGui::connectionErrorIsShown()
{
    // A port that was just free and nobody listens on.
    FakeUnit gone;
    QVERIFY(gone.listen());
    const quint16 port = gone.port();
    gone.stop();

    ZAVIGui gui(gone.host(), port, QStringLiteral("op"), QStringLiteral("pw"));
    QSignalSpy errors(&gui.ipcSession(), &IPCObject::error);
    QVERIFY(errors.wait());

    const QString expected = QStringLiteral("Error: %1").arg(errors.first().at(0).toString());
    QCOMPARE(gui.offlineStatus().shownDetailText(), expected);
    QVERIFY(!errors.first().at(0).toString().isEmpty());
    // The state text stays as the session left it; the timer keeps counting.
    QCOMPARE(gui.offlineStatus().shownStatusText(), QStringLiteral("Connecting..."));
    QVERIFY(gui.isRetrying());
}

void TestZAVIGui::closingOfflineViewStoresSurfaceGeometry()
{
    ZAVIGui gui(unit.host(), unit.port(), QStringLiteral("op"), QStringLiteral("pw"));
    QSignalSpy closing(&gui, &ZAVIGui::closing);
    const QRect surfacePlace(30, 40, 500, 380);
    gui.surfaceWindow()->setGeometry(surfacePlace);
    gui.offlineWindow()->setGeometry(QRect(100, 120, 300, 200));

    QVERIFY(gui.offlineWindow()->close());

    QCOMPARE(closing.count(), 1);
    QCOMPARE(closing.first().at(0).toString(), unit.host());
    QCOMPARE(closing.first().at(1).toInt(), int(unit.port()));
    QVERIFY(!gui.offlineWindow()->isVisible());
    QCOMPARE(restoredRect(storedGeometry(gui.key())), surfacePlace);
}

void TestZAVIGui::keysKeepSeparateGeometries()
{
    FakeUnit second;
    QVERIFY(second.listen());
    const QRect firstPlace(10, 20, 520, 390);
    const QRect secondPlace(200, 150, 400, 300);

    {
        ZAVIGui first(unit.host(), unit.port(), QStringLiteral("op"), QString());
        ZAVIGui other(second.host(), second.port(), QStringLiteral("op"), QString());
        first.surfaceWindow()->setGeometry(firstPlace);
        other.surfaceWindow()->setGeometry(secondPlace);
        first.saveGeometry();
        other.saveGeometry();
        QCOMPARE(restoredRect(storedGeometry(first.key())), firstPlace);
        QCOMPARE(restoredRect(storedGeometry(other.key())), secondPlace);
    }

    // A window opened again for a key comes back where it was, both views.
    ZAVIGui again(second.host(), second.port(), QStringLiteral("op"), QString());
    QCOMPARE(again.surfaceWindow()->geometry(), secondPlace);
    QCOMPARE(again.offlineWindow()->geometry(), secondPlace);
}

void TestZAVIGui::disconnectFromUnitShowsOfflineView()
{
    unit.answerLogins();
    ZAVIGui gui(unit.host(), unit.port(), QStringLiteral("op"), QStringLiteral("pw"));
    QVERIFY(waitForState(gui, IPCObject::IPC_READY));

    gui.disconnectFromUnit();
    QCOMPARE(gui.ipcSession().currentState(), int(IPCObject::IPC_DISCONNECTED));
    QCOMPARE(gui.offlineStatus().shownStatusText(), QStringLiteral("Disconnected."));
    QVERIFY(gui.offlineWindow()->isVisible());
    QVERIFY(unit.waitForDisconnect());
}

// A view hidden while it is active leaves the keyboard to whatever window
// the window manager picks (the main window) until the other view takes
// it: a screen reader reads the main window between the two. So a view
// may only go once the other one is active.
void TestZAVIGui::lossKeepsTheKeyboardInTheUnitWindow()
{
    // Notes each view hidden while the other was not active yet.
    struct HideWatch : QObject
    {
        QWidget* successor = nullptr;
        int early = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Hide && !successor->isActiveWindow()) {
                ++early;
            }
            return false;
        }
    };
    // GIVEN another window of the program behind, and the surface active
    QWidget mainWindow;
    mainWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
    unit.answerLogins();
    ZAVIGui gui(unit.host(), unit.port(), QStringLiteral("op"), QStringLiteral("pw"));
    QVERIFY(waitForState(gui, IPCObject::IPC_READY));
    gui.raiseWindow();
    QVERIFY(QTest::qWaitForWindowActive(gui.surfaceWindow()));
    QTRY_VERIFY(!gui.offlineWindow()->isVisible());
    HideWatch surfaceGoes;
    surfaceGoes.successor = gui.offlineWindow();
    gui.surfaceWindow()->installEventFilter(&surfaceGoes);
    HideWatch offlineGoes;
    offlineGoes.successor = gui.surfaceWindow();
    gui.offlineWindow()->installEventFilter(&offlineGoes);
    qRegisterMetaType<QWindow*>();
    QSignalSpy moves(qApp, &QGuiApplication::focusWindowChanged);

    // WHEN the connection is lost, and later back
    unit.abortClient();
    QTRY_VERIFY(gui.offlineWindow()->isActiveWindow());
    QTRY_VERIFY(!gui.surfaceWindow()->isVisible());
    gui.startConnecting();
    QVERIFY(waitForState(gui, IPCObject::IPC_READY));
    QTRY_VERIFY(gui.surfaceWindow()->isActiveWindow());
    QTRY_VERIFY(!gui.offlineWindow()->isVisible());

    // THEN each view went only once the other had the keyboard, which
    // went from view to view and nowhere else
    QCOMPARE(surfaceGoes.early, 0);
    QCOMPARE(offlineGoes.early, 0);
    QVERIFY(!moves.isEmpty());
    for (const QList<QVariant>& move : std::as_const(moves)) {
        auto* to = move.at(0).value<QWindow*>();
        QVERIFY2(to == gui.offlineWindow()->windowHandle() ||
                     to == gui.surfaceWindow()->windowHandle(),
                 qPrintable(to ? to->title() : QStringLiteral("no window")));
    }
}

void TestZAVIGui::unitThatStopsReadingIsRetried()
{
    unit.answerLogins();
    ZAVIGui gui(unit.host(), unit.port(), QStringLiteral("op"), QStringLiteral("pw"));
    QVERIFY(waitForState(gui, IPCObject::IPC_READY));
    // GIVEN a bar that was nearly full when the session became ready, so the
    // retry timer's next attempt follows soon after a fall back
    while (gui.connectProgress().value() < gui.connectProgress().maximum() - 2) {
        gui.connectTimer();
    }
    // and a unit that stops reading what it is sent
    unit.stopReading();

    // WHEN commands pile up until one cannot be queued any more
    const QString bulk(256 * 1024, QLatin1Char('x'));
    int sent = 0;
    while (gui.ipcSession().sendChat(QStringLiteral("console"), bulk)) {
        QVERIFY(++sent < 100);
    }

    // THEN the session falls back instead of waiting on the backlog for good,
    QVERIFY(waitForState(gui, IPCObject::IPC_DISCONNECTED));
    QVERIFY(gui.offlineWindow()->isVisible());
    // and the retry timer connects and logs in again.
    QVERIFY(unit.waitForMessages("login", 2, 10000));
    QVERIFY(waitForState(gui, IPCObject::IPC_READY));
}

void TestZAVIGui::silentUnitIsMarkedThenRetriedAtOnce()
{
    unit.answerLogins();
    ZAVIGui gui(unit.host(), unit.port(), QStringLiteral("op"), QStringLiteral("pw"));
    QVERIFY(waitForState(gui, IPCObject::IPC_READY));
    const QRectF firstLine = gui.linesController()->line(0)->linePanel()->sceneBoundingRect();
    const QRectF lastDrop = gui.linesController()->line(11)->dropItem()->sceneBoundingRect();
    for (int i = 0; i < 3; ++i) {
        Message tick;
        tick.name = "timer_tick";
        unit.send(tick);
        QTest::qWait(1000);
    }
    QVERIFY(!gui.staleMark().isVisible());

    // WHEN the unit hangs without closing the connection
    QSignalSpy states(&gui.ipcSession(), &IPCObject::changedState);
    unit.stopReading();

    // THEN the lines are covered by the mark, which counts the seconds,
    QTRY_VERIFY_WITH_TIMEOUT(gui.staleMark().isVisible(), 8000);
    QVERIFY(gui.surfaceWindow()->isVisible());
    QVERIFY(gui.staleMark().sceneBoundingRect().contains(firstLine));
    QVERIFY(gui.staleMark().sceneBoundingRect().contains(lastDrop));
    QVERIFY(gui.staleMark().shownText().startsWith(QStringLiteral("No data from the unit for ")));
    const QString first = gui.staleMark().shownText();
    QTRY_VERIFY_WITH_TIMEOUT(gui.staleMark().shownText() != first, 3000);
    // and once the session cuts it, the window logs in again on the next
    // tick of its retry timer instead of a whole attempt later.
    QTRY_VERIFY_WITH_TIMEOUT(!states.isEmpty(), 8000);
    QCOMPARE(states.first().at(0).value<State>(), IPCObject::IPC_DISCONNECTED);
    QVERIFY(!gui.staleMark().isVisible());
    QVERIFY(
        gui.offlineStatus().shownDetailText().contains(QStringLiteral("No data from the unit")));
    QVERIFY(unit.waitForMessages("login", 2, 3000));
    QVERIFY(waitForState(gui, IPCObject::IPC_READY));
    QVERIFY(!gui.staleMark().isVisible());
}

void TestZAVIGui::badgesTellWhichWindowIsWhich()
{
    unit.answerLogins();
    ZAVIGui gui(unit.host(), unit.port(), QStringLiteral("op"), QStringLiteral("pw"));
    const QString key = QStringLiteral("%1:%2").arg(unit.host()).arg(unit.port());
    QVERIFY(gui.offlineBadge().shownIdentity().startsWith(QStringLiteral("op at ") + key));
    QVERIFY(waitForState(gui, IPCObject::IPC_READY));
    QCOMPARE(gui.surfaceBadge().shownState(), QStringLiteral("Live"));
    QCOMPARE(gui.connectionSummary(), QStringLiteral("Live"));
    // The surface the window stands for is named beside the unit.
    QCOMPARE(gui.surfaceBadge().shownIdentity(),
             QStringLiteral("op at %1, surface NONE: Studio").arg(key));
    gui.surfaceController()->surfaceAction(5)->trigger();
    QCOMPARE(gui.surfaceBadge().shownIdentity(),
             QStringLiteral("op at %1, surface %2").arg(key, QStringLiteral("NONE: Screener")));

    // A lost unit shows the countdown to the next attempt.
    unit.abortClient();
    QVERIFY(waitForState(gui, IPCObject::IPC_DISCONNECTED));
    QVERIFY(
        gui.offlineBadge().shownState().startsWith(QStringLiteral("Disconnected, retrying in ")));
}

QTEST_MAIN(TestZAVIGui)
#include "tst_zavigui.moc"
