#include "surface/zavigui.h"

#include "calllog/callrecorder.h"
#include "lines/line.h"
#include "lines/lines.h"
#include "settings/usersettings.h"
#include "surface/chat.h"
#include "surface/infoedit.h"
#include "surface/ringalert.h"
#include "surface/surfacekeys.h"
#include "surface/top.h"
#include "surface/unitnotices.h"

#include <QAction>
#include <QBrush>
#include <QColor>
#include <QGraphicsProxyWidget>
#include <QGuiApplication>
#include <QWindow>
#include <QPainter>
#include <QtDebug>

Q_LOGGING_CATEGORY(zaviSurface, "zavi.surface", QtInfoMsg)

namespace {

constexpr int retryIntervalMs = 250;
// Ticks of the connect timer per attempt: the bar fills in 12.5 s and the
// next tick starts a new attempt.
constexpr int ticksPerAttempt = 50;

// How long a view that had the keyboard stays up while the other view
// waits to be made active in its place.
constexpr int handOverLimitMs = 2000;

// Above the lines and the hints laid over them.
constexpr qreal staleMarkZ = 30;

// The visible lines with their buttons, where a stale lamp could mislead.
QRectF linesArea(const Lines& lines)
{
    QRectF area;
    for (uint i = 0; i < Lines::maxLines; ++i) {
        Line* line = lines.line(i);
        if (line->linePanel()->isVisible()) {
            area |= line->linePanel()->sceneBoundingRect();
            area |= line->answerLamp()->sceneBoundingRect();
            area |= line->airLamp()->sceneBoundingRect();
            area |= line->dropItem()->sceneBoundingRect();
        }
    }
    return area;
}

// The header's free stretch between AA and the version, and its twin above
// the offline panel.
const QRectF surfaceBadgeRect(215, 10, 350, 46);
const QRectF offlineBadgeRect(256, 190, 512, 46);
const QRectF retryButtonRect(412, 506, 200, 30);

QString geometryKey(const QString& unitKey)
{
    return QStringLiteral("%1/geometry").arg(unitKey);
}

void fillPalette(QPalette& palette)
{
    struct Entry
    {
        QPalette::ColorGroup group;
        QPalette::ColorRole role;
        QColor colour;
    };
    const Entry entries[] = {
        {QPalette::Active, QPalette::Window, QColor(204, 204, 238)},
        {QPalette::Inactive, QPalette::Window, QColor(204, 204, 238)},
        {QPalette::Disabled, QPalette::Window, QColor(187, 187, 221)},
        {QPalette::Active, QPalette::Button, QColor(221, 221, 255)},
        {QPalette::Disabled, QPalette::Button, QColor(187, 187, 221)},
        {QPalette::Active, QPalette::ButtonText, QColor(0, 0, 0)},
        {QPalette::Disabled, QPalette::ButtonText, QColor(51, 51, 85)},
        {QPalette::Active, QPalette::Light, QColor(238, 238, 255)},
        {QPalette::Active, QPalette::Midlight, QColor(224, 224, 255)},
        {QPalette::Active, QPalette::Dark, QColor(204, 204, 238)},
        {QPalette::Active, QPalette::Mid, QColor(208, 208, 240)},
        {QPalette::Active, QPalette::Shadow, QColor(51, 51, 85)},
        {QPalette::Disabled, QPalette::Light, QColor(221, 221, 238)},
        {QPalette::Disabled, QPalette::Midlight, QColor(208, 208, 224)},
        {QPalette::Disabled, QPalette::Dark, QColor(187, 187, 221)},
        {QPalette::Disabled, QPalette::Mid, QColor(192, 192, 224)},
        {QPalette::Disabled, QPalette::Shadow, QColor(51, 51, 85)},
        {QPalette::Active, QPalette::Base, QColor(255, 255, 255)},
        {QPalette::Disabled, QPalette::Base, QColor(221, 221, 255)},
        {QPalette::Active, QPalette::Highlight, QColor(0, 102, 255)},
        {QPalette::Disabled, QPalette::Highlight, QColor(0, 51, 204)},
        {QPalette::Active, QPalette::NoRole, QColor(255, 255, 0)},
    };
    for (const Entry& entry : entries) {
        palette.setBrush(entry.group, entry.role, QBrush(entry.colour, Qt::SolidPattern));
    }
}

} // namespace

ZAVIGui::ZAVIGui(QString address, int port, QString userName, QString password)
    : address(std::move(address)), port(port), userName(std::move(userName)),
      password(std::move(password)), surfaceScene(0, 0, 1024, 768),
      surfaceView(&surfaceScene, nullptr), offlineScene(0, 0, 1024, 768),
      offlineView(&offlineScene, nullptr), onSurfaceBadge(surfaceBadgeRect.size()),
      onOfflineBadge(offlineBadgeRect.size()), passwordGiven(!this->password.isEmpty()),
      unitKey(keyFor(this->address, port))
{
    setUpView(&offlineView, &offlineScene);
    setUpView(&surfaceView, &surfaceScene);

    fillPalette(palette);
    surfaceScene.setPalette(palette);
    offlineScene.setPalette(palette);

    offlineScene.addItem(&offlinePanel);
    offlinePanel.setZValue(0);

    progressBar.resize(490, 25);
    progressBar.setTextVisible(false);
    progressBar.setRange(0, ticksPerAttempt);
    progressBar.setValue(0);
    QGraphicsProxyWidget* progressItem = offlineScene.addWidget(&progressBar);
    progressItem->setPos(267, 440);
    progressItem->setZValue(1);

    // The header comes last: it subscribes to the session's state before
    // this controller does, so the association goes out on login ahead of
    // anything the window does.
    lines = new Lines(&surfaceScene, &session);
    chat = new Chat(&surfaceScene, &session);
    infoEdit = new InfoEdit(&surfaceScene, &session, lines);
    top = new Top(this, &surfaceScene, &palette, &session, lines);
    keys = new SurfaceKeys(&surfaceView, lines, top, infoEdit, chat);
    ringAlert = new RingAlert(&surfaceView, lines, unitKey);
    notices = new UnitNotices(&surfaceScene, &session);

    retryButton.resize(retryButtonRect.size().toSize());
    QGraphicsProxyWidget* retryItem = offlineScene.addWidget(&retryButton);
    retryItem->setPos(retryButtonRect.topLeft());
    retryItem->setZValue(1);
    connect(&retryButton, &QPushButton::clicked, this, [this] {
        passwordCancelled = false;
        startConnecting();
    });

    onOfflineBadge.setPos(offlineBadgeRect.topLeft());
    offlineScene.addItem(&onOfflineBadge);
    onSurfaceBadge.setPos(surfaceBadgeRect.topLeft());
    onSurfaceBadge.setZValue(1);
    surfaceScene.addItem(&onSurfaceBadge);

    silenceMark.setZValue(staleMarkZ);
    silenceMark.setVisible(false);
    surfaceScene.addItem(&silenceMark);

    retranslateOwnTexts();

    // Offered in both views: a board may be set up before the unit answers.
    connect(&talentBoardAction, &QAction::triggered, this, &ZAVIGui::talentBoardRequested);
    surfaceView.addAction(&talentBoardAction);
    offlineView.addAction(&talentBoardAction);

    offlineView.show();

    connect(&session, &IPCObject::changedState, this, &ZAVIGui::ipcChangedState);
    connect(&session, &IPCObject::error, this, &ZAVIGui::ipcError);
    connect(&session, &IPCObject::unitSilent, this, &ZAVIGui::unitSilent);
    connect(&retryTimer, &QTimer::timeout, this, &ZAVIGui::connectTimer);
    handOverTimer.setSingleShot(true);
    handOverTimer.setInterval(handOverLimitMs);
    connect(&handOverTimer, &QTimer::timeout, this, &ZAVIGui::finishHandOver);
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* focus) {
        CustomGraphicsView* shown = leaving == &surfaceView ? &offlineView : &surfaceView;
        if (leaving && focus && focus == shown->windowHandle()) {
            finishHandOver();
        }
    });
    // After the header has renamed or chosen the surface.
    connect(top, &Top::associationChanged, this, &ZAVIGui::updateSummary);
    connect(&session, &IPCObject::recvSurfaceStatus, this, &ZAVIGui::updateSummary);
    connect(&offlineView, &CustomGraphicsView::closing, this, &ZAVIGui::handleViewClosing);
    connect(&surfaceView, &CustomGraphicsView::closing, this, &ZAVIGui::handleViewClosing);
    // Both views hear of a new language; the surface view's notice serves
    // the pair, so that everything is set again once.
    connect(&surfaceView, &CustomGraphicsView::languageChanged, this, &ZAVIGui::retranslate);

    startConnecting();
}

QString ZAVIGui::keyFor(const QString& address, int port)
{
    // An IPv6 address goes in brackets, so that the last colon is the
    // port's; one typed in brackets keeps them and gets no second pair.
    const bool bracket =
        address.contains(QLatin1Char(':')) && !address.startsWith(QLatin1Char('['));
    const QString form = bracket ? QStringLiteral("[%1]:%2") : QStringLiteral("%1:%2");
    // Both filled at once: an address holding "%2" must stay as typed.
    return form.arg(address, QString::number(port));
}

void ZAVIGui::attach(std::unique_ptr<QObject> part)
{
    attached = std::move(part);
}

ZAVIGui::~ZAVIGui()
{
    // The session outlives every other member; nothing it still reports may
    // reach this half-destroyed controller.
    session.disconnect(this);
    // The scene hands the focus on from a widget being deleted to the next
    // one, which may belong to a controller already gone.
    surfaceScene.setFocusItem(nullptr);
    attached.reset();
    // Ends the calls still open while the lines are there.
    delete recorder;
    recorder = nullptr;
    delete notices;
    notices = nullptr;
    delete ringAlert;
    ringAlert = nullptr;
    delete keys;
    keys = nullptr;
    delete lines;
    lines = nullptr;
    delete chat;
    chat = nullptr;
    delete infoEdit;
    infoEdit = nullptr;
    delete top;
    top = nullptr;
}

void ZAVIGui::setCallLog(CallLogStore* store)
{
    delete recorder;
    recorder = store ? new CallRecorder(lines, &session, unitKey, store) : nullptr;
}

void ZAVIGui::startConnecting()
{
    progressBar.setValue(0);
    retryTimer.setSingleShot(false);
    retryTimer.start(retryIntervalMs);
    session.connectToUnit(address, port, password, userName);
}

void ZAVIGui::reconnectWithPassword(QString password)
{
    this->password = std::move(password);
    passwordGiven = true;
    passwordCancelled = false;
    startConnecting();
}

void ZAVIGui::disconnectFromUnit()
{
    session.closeConnection();
}

void ZAVIGui::passwordDeclined()
{
    if (session.currentState() != IPCObject::IPC_LOGIN_FAILED) {
        return;
    }
    passwordCancelled = true;
    detail = Detail::PasswordDeclined;
    showDetail();
    updateSummary();
}

void ZAVIGui::raiseWindow()
{
    CustomGraphicsView* shown = showsSurface() ? &surfaceView : &offlineView;
    shown->show();
    shown->raise();
    shown->activateWindow();
}

void ZAVIGui::showSurface(bool surface)
{
    CustomGraphicsView* next = surface ? &surfaceView : &offlineView;
    CustomGraphicsView* previous = surface ? &offlineView : &surfaceView;
    // Hidden while it is active, a view leaves the window manager to give
    // the keyboard to some other window (the main window) until the next
    // view takes it, and a screen reader reads both. So the next view is
    // shown and made active first, and the previous one goes once it is.
    const bool handOver = previous->isVisible() && previous->isActiveWindow();
    next->setVisible(true);
    if (handOver) {
        leaving = previous;
        next->raise();
        next->activateWindow();
        // A window manager may never activate it; the view goes anyway.
        handOverTimer.start();
    } else {
        leaving = nullptr;
        handOverTimer.stop();
        previous->setVisible(false);
    }
    surfaceView.viewport()->update();
    offlineView.viewport()->update();
}

void ZAVIGui::finishHandOver()
{
    handOverTimer.stop();
    CustomGraphicsView* gone = leaving;
    leaving = nullptr;
    if (gone) {
        gone->setVisible(false);
    }
}

void ZAVIGui::setUpView(CustomGraphicsView* view, QGraphicsScene* scene)
{
    scene->setBackgroundBrush(QBrush(QColor(85, 85, 119), Qt::SolidPattern));
    view->setRenderHint(QPainter::Antialiasing, true);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Nothing stored (or nothing readable) opens the window at its opening
    // size in the default place.
    if (!view->restoreGeometry(settings.value(geometryKey(unitKey)).toByteArray())) {
        view->applyOpeningGeometry();
    }
}

void ZAVIGui::saveGeometry()
{
    qCDebug(zaviSurface) << "saving geometry";
    settings.setValue(geometryKey(unitKey), surfaceView.saveGeometry());
}

void ZAVIGui::handleViewClosing()
{
    saveGeometry();
    emit closing(address, port);
}

void ZAVIGui::retranslate()
{
    retranslateOwnTexts();
    for (uint i = 0; i < Lines::maxLines; ++i) {
        lines->line(i)->retranslate();
    }
    chat->retranslate();
    infoEdit->retranslate();
    top->retranslate();
    keys->retranslate();
    updateSummary();
    // The painted items call tr() as they paint.
    surfaceScene.update();
    offlineScene.update();
    emit retranslated();
}

void ZAVIGui::retranslateOwnTexts()
{
    for (CustomGraphicsView* view : {&surfaceView, &offlineView}) {
        view->setWindowTitle(tr("Orvane ZAVI Zaverid"));
    }
    progressBar.setAccessibleName(tr("Next connection attempt"));
    //: Context menu entry of a unit window; opens the talent board's settings.
    talentBoardAction.setText(tr("Talent board..."));
    retryButton.setAccessibleDescription(tr("Tries to connect to the unit now"));
    showStateTexts(session.currentState());
    showDetail();
    if (silentSeconds > 0) {
        silenceMark.setText(IPCObject::silenceText(silentSeconds));
    }
}

void ZAVIGui::showStateTexts(int state)
{
    QString status;
    switch (state) {
    case IPCObject::IPC_DISCONNECTED:
        status = tr("Disconnected.");
        break;
    case IPCObject::IPC_CONNECTING:
        status = tr("Connecting...");
        break;
    case IPCObject::IPC_LOGGING_IN:
        status = tr("Logging in...");
        break;
    case IPCObject::IPC_LOGIN_FAILED:
        // Nobody typed a wrong password when none was ever given.
        status = passwordGiven ? tr("Incorrect password.") : tr("Password required.");
        break;
    case IPCObject::IPC_LOGGED_IN:
        status = tr("Logged in.");
        break;
    case IPCObject::IPC_READY:
        status = tr("Ready.");
        break;
    }
    // Empty until the session reports its first state; a state it does not
    // know leaves the text as it was.
    if (stateShown && !status.isNull()) {
        offlinePanel.setStatusText(status);
    }
    retryButton.setText(state == IPCObject::IPC_LOGIN_FAILED ? tr("Try again") : tr("Retry now"));
}

void ZAVIGui::showDetail()
{
    switch (detail) {
    case Detail::None:
        break;
    case Detail::PasswordDeclined:
        offlinePanel.setDetailText(tr("No password was entered. Press Try again to log in."));
        break;
    case Detail::Error:
        // The session's own words stay in the language they came in.
        offlinePanel.setDetailText(tr("Error: %1").arg(errorText));
        break;
    }
}

void ZAVIGui::ipcChangedState(IPCObject::IPC_STATE state)
{
    qCDebug(zaviSurface) << "ipc state=" << static_cast<int>(state);
    stateShown = true;
    showStateTexts(state);
    switch (state) {
    case IPCObject::IPC_DISCONNECTED:
        if (silentSeconds > 0) {
            // The session cut a silent unit: try again on the next tick
            // rather than after what is left of a whole attempt.
            progressBar.setValue(progressBar.maximum());
            unitSilent(0);
        }
        // Counting resumes where it stood: a full bar retries on the next tick.
        retryTimer.start(retryIntervalMs);
        showSurface(false);
        break;
    case IPCObject::IPC_CONNECTING:
    case IPCObject::IPC_LOGGING_IN:
    case IPCObject::IPC_LOGGED_IN:
        showSurface(false);
        break;
    case IPCObject::IPC_LOGIN_FAILED:
        showSurface(false);
        retryTimer.stop();
        progressBar.setValue(progressBar.maximum());
        emit requestPassword(address, port);
        break;
    case IPCObject::IPC_READY:
        retryTimer.stop();
        showSurface(true);
        break;
    }
    updateSummary();
}

void ZAVIGui::ipcError(QString text)
{
    detail = Detail::Error;
    errorText = std::move(text);
    showDetail();
}

void ZAVIGui::connectTimer()
{
    if (progressBar.value() == ticksPerAttempt) {
        startConnecting();
    } else {
        progressBar.setValue(progressBar.value() + 1);
    }
    updateSummary();
}

void ZAVIGui::unitSilent(int seconds)
{
    silentSeconds = seconds;
    if (seconds > 0) {
        silenceMark.setArea(linesArea(*lines));
        silenceMark.setText(IPCObject::silenceText(seconds));
    }
    silenceMark.setVisible(seconds > 0);
    updateSummary();
}

ZAVIGui::Health ZAVIGui::connectionHealth() const
{
    switch (session.currentState()) {
    case IPCObject::IPC_READY:
        return silentSeconds > 0 ? Health::Trouble : Health::Live;
    case IPCObject::IPC_LOGIN_FAILED:
    case IPCObject::IPC_DISCONNECTED:
        return Health::Trouble;
    default:
        return Health::Waiting;
    }
}

int ZAVIGui::secondsToNextAttempt() const
{
    // Ticks left until the next attempt, in whole seconds rounded up.
    const int ticksLeft = progressBar.maximum() - progressBar.value() + 1;
    return (ticksLeft * retryIntervalMs + 999) / 1000;
}

QString ZAVIGui::identityText() const
{
    const QString who = userName.isEmpty() ? unitKey : tr("%1 at %2").arg(userName, unitKey);
    const uint chosen = top->selected();
    if (chosen >= Top::surfaceCount) {
        return who;
    }
    return tr("%1, surface %2").arg(who, top->surfaceAction(chosen)->text());
}

void ZAVIGui::updateSummary()
{
    QString text;
    switch (session.currentState()) {
    case IPCObject::IPC_CONNECTING:
        text = tr("Connecting");
        break;
    case IPCObject::IPC_LOGGING_IN:
        text = tr("Logging in");
        break;
    case IPCObject::IPC_LOGIN_FAILED:
        text = passwordCancelled ? tr("No password entered")
               : passwordGiven   ? tr("Password refused")
                                 : tr("Password required");
        break;
    case IPCObject::IPC_LOGGED_IN:
        text = tr("Logged in");
        break;
    case IPCObject::IPC_READY:
        text = silentSeconds > 0 ? tr("No data for %1 s").arg(silentSeconds) : tr("Live");
        break;
    default:
        text = tr("Disconnected, retrying in %1 s").arg(secondsToNextAttempt());
        break;
    }
    const QString identity = identityText();
    onSurfaceBadge.setIdentity(identity);
    onOfflineBadge.setIdentity(identity);
    onSurfaceBadge.setState(text);
    onOfflineBadge.setState(text);
    if (text != summary) {
        summary = text;
        emit summaryChanged(summary);
    }
}
