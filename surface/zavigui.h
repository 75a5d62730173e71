#pragma once

#include "session/ipcobject.h"
#include "settings/usersettings.h"
#include "surface/customgraphicsview.h"
#include "surface/items/offlinepanel.h"
#include "surface/items/stalemark.h"
#include "surface/items/unitbadge.h"

#include <QAction>
#include <QGraphicsScene>
#include <QLoggingCategory>
#include <QObject>
#include <QPalette>
#include <QProgressBar>
#include <QPushButton>
#include <QString>
#include <QTimer>

#include <memory>

// The unit windows' debug lines; off by default like the session's.
Q_DECLARE_LOGGING_CATEGORY(zaviSurface)

class CallLogStore;
class CallRecorder;
class Chat;
class InfoEdit;
class Lines;
class RingAlert;
class SurfaceKeys;
class Top;
class UnitNotices;

// The controller of one unit window: owns the unit's session and two
// top-level views, the offline view (progress, state and last error) while
// the session is not ready and the surface view once it is. It retries the
// connection on a timer, asks for a password through requestPassword() when
// the login is refused, and keeps the surface view's geometry per unit.
//
// It has no parent: the main window creates it and deletes it later with
// deleteLater(). Members are declared in construction order so that views go
// before their scenes and embedded items before the scene holding them.
class ZAVIGui : public QObject
{
    Q_OBJECT

public:
    // Shows the offline view and starts connecting at once.
    ZAVIGui(QString address, int port, QString userName, QString password);
    ~ZAVIGui() override;

    // The key a unit's window and settings are stored under: "address:port".
    static QString keyFor(const QString& address, int port);

    void startConnecting();
    void reconnectWithPassword(QString password);
    // The user cancelled the password prompt: say so and offer to try again.
    void passwordDeclined();
    // Brings the window the user sees now (surface or offline) to the front.
    void raiseWindow();
    void disconnectFromUnit();
    void showSurface(bool surface);
    // The surface view is the one shown (or being handed over to).
    bool showsSurface() const { return surfaceView.isVisible() && leaving != &surfaceView; }
    void setUpView(CustomGraphicsView* view, QGraphicsScene* scene);
    // Records this window's calls in `store` from now on. Without a store
    // nothing is recorded.
    void setCallLog(CallLogStore* store);

    // Access for the main window, the controllers on the surface and tests.
    IPCObject& ipcSession() { return session; }
    QString key() const { return unitKey; }
    QString connectionUserName() const { return userName; }
    QString unitAddress() const { return address; }
    int unitPort() const { return port; }
    QGraphicsScene* surfaceGraphicsScene() { return &surfaceScene; }
    QGraphicsScene* offlineGraphicsScene() { return &offlineScene; }
    CustomGraphicsView* surfaceWindow() { return &surfaceView; }
    CustomGraphicsView* offlineWindow() { return &offlineView; }
    const OfflinePanel& offlineStatus() const { return offlinePanel; }
    const QProgressBar& connectProgress() const { return progressBar; }
    QProgressBar* progressControl() { return &progressBar; }
    const StaleMark& staleMark() const { return silenceMark; }
    const UnitBadge& surfaceBadge() const { return onSurfaceBadge; }
    const UnitBadge& offlineBadge() const { return onOfflineBadge; }
    QPushButton* retryControl() { return &retryButton; }
    QAction* talentBoardControl() { return &talentBoardAction; }
    // How the connection stands, in a few words: what the badges and the
    // main window's list show.
    QString connectionSummary() const { return summary; }
    // The summary's gist, for a mark beside the unit's name in a list.
    enum class Health { Live, Waiting, Trouble };
    Health connectionHealth() const;
    bool isRetrying() const { return retryTimer.isActive(); }
    // Whole seconds, rounded up, until the countdown starts the next attempt.
    int secondsToNextAttempt() const;
    const QPalette& widgetPalette() const { return palette; }
    Lines* linesController() const { return lines; }
    Chat* chatController() const { return chat; }
    InfoEdit* callerEditor() const { return infoEdit; }
    Top* surfaceController() const { return top; }
    SurfaceKeys* keyboard() const { return keys; }
    RingAlert* ringing() const { return ringAlert; }
    UnitNotices* unitNotices() const { return notices; }
    CallRecorder* callRecorder() const { return recorder; }
    // Takes a part built on top of this window from a layer above it (its
    // accessibility), which reads the controllers and is deleted first.
    void attach(std::unique_ptr<QObject> part);

signals:
    // One of the unit's windows was closed by the user.
    void closing(QString addr, int port);
    // The unit refused the login; answer with reconnectWithPassword().
    void requestPassword(QString addr, int port);
    void summaryChanged(const QString& summary);
    // The user asked to set up this window's talent board ("Talent
    // board..." in the window's context menu).
    void talentBoardRequested();
    // Every text above is in the language now installed; what lies above
    // this layer (screen-reader support) names its parts again.
    void retranslated();

public slots:
    void saveGeometry();
    void handleViewClosing();
    void ipcChangedState(IPCObject::IPC_STATE state);
    void ipcError(QString);
    void connectTimer();
    void unitSilent(int seconds);
    // Every text of the unit window in the language now installed: its
    // own, its controllers', the painted items' and what screen readers
    // read. Run when the surface view hears of a new language.
    void retranslate();

private:
    void retranslateOwnTexts();
    // The offline panel's status and the retry button for `state`, an
    // IPC_STATE or -1 before the session has reported one.
    void showStateTexts(int state);
    void showDetail();
    // Hides the view that was handed over from, once the other is active.
    void finishHandOver();
    void updateSummary();
    QString identityText() const;

    IPCObject session;
    QString address;
    int port;
    QString userName;
    QString password;
    QGraphicsScene surfaceScene;
    CustomGraphicsView surfaceView;
    QGraphicsScene offlineScene;
    CustomGraphicsView offlineView;
    OfflinePanel offlinePanel;
    // Embedded in offlineScene; destroyed before it, which removes its proxy.
    QProgressBar progressBar;
    QTimer retryTimer;
    // The view being left while the one shown in its place is not active
    // yet (see showSurface()); null otherwise.
    CustomGraphicsView* leaving = nullptr;
    QTimer handOverTimer;
    // Over the lines while the unit is silent; added to the surface scene
    // after the lines so that it lies above them.
    StaleMark silenceMark;
    int silentSeconds = 0;
    UnitBadge onSurfaceBadge;
    UnitBadge onOfflineBadge;
    // Embedded in offlineScene, like the progress bar.
    QPushButton retryButton;
    // In both views' context menus; gone before the views.
    QAction talentBoardAction;
    // A password was typed or stored: a refusal then means a wrong one.
    bool passwordGiven = false;
    bool passwordCancelled = false;
    // What the offline panel's second line says, kept so that it can be
    // said again in another language.
    enum class Detail { None, Error, PasswordDeclined };
    Detail detail = Detail::None;
    bool stateShown = false;
    QString errorText;
    QString summary;
    QPalette palette;
    // The controllers of the surface scene. Owned; deleted first in the
    // destructor, in this order, while the surface scene lives.
    Lines* lines = nullptr;
    Chat* chat = nullptr;
    InfoEdit* infoEdit = nullptr;
    Top* top = nullptr;
    // Keyboard control beside the mouse; deleted before the controllers.
    SurfaceKeys* keys = nullptr;
    RingAlert* ringAlert = nullptr;
    UnitNotices* notices = nullptr;
    // Beside the surface too; deleted before the lines it listens to.
    CallRecorder* recorder = nullptr;
    // What screen readers find and hear; deleted first, as it reads
    // everything else.
    std::unique_ptr<QObject> attached;
    UserSettings settings;
    QString unitKey;
};
