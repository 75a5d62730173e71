#pragma once

#include "lines/lineattributes.h"
#include "lines/surface.h"
#include "session/ipcobject.h"
#include "surface/items/colorbutton.h"
#include "surface/items/miscbutton.h"
#include "surface/items/toppanel.h"

#include <QObject>

#include <array>
#include <memory>

class Lines;
class Message;
class QAction;
class QActionGroup;
class QGraphicsScene;
class QMenu;
class QMenuBar;
class QPalette;
class ZAVIGui;

// The header of a unit window: the header panel, the system buttons NEXT,
// BUSY, PRIO and AA, and the "Surfaces" menu choosing which of the unit's
// surfaces this client stands for. It keeps the unit's six surface records,
// sends the association on login and on every change and hands it to the
// lines. Must be destroyed before its scene: its items and the embedded menu
// bar are members and leave the scene with it.
class Top : public QObject
{
    Q_OBJECT

public:
    static constexpr uint surfaceCount = 6;
    // Index of selectedSurface meaning no surface at all.
    static constexpr uint noSurface = surfaceCount;

    // `window` is not kept; the other pointers must outlive this object.
    Top(ZAVIGui* window, QGraphicsScene* scene, QPalette* palette, IPCObject* session,
        Lines* lines);
    ~Top() override;

    // Read access for the unit window and tests.
    QAction* surfaceAction(uint index) const { return surfaceActions.at(index).get(); }
    QMenuBar* surfacesMenuBar() const { return menuBar.get(); }
    MiscButton* nextToAirButton() { return &nextButton; }
    MiscButton* busyOutButton() { return &busyButton; }
    MiscButton* priorityButton() { return &prioButton; }
    ColorButton* autoAttendantButton() { return &aaButton; }
    TopPanel* headerPanel() { return &panel; }
    uint selected() const { return selectedSurface; }
    bool isAssociated() const { return associated; }
    bool isBusiedOut() const { return busiedOut; }

    // Every text of the header in the language now installed: button
    // labels and tooltips, the menu and its entries.
    void retranslate();

signals:
    // The association as sent to the unit. The pointer points into this
    // object's surface table and stays valid for its life; null means none.
    void associationChanged(bool assoc, Surface* surf);

public slots:
    void setLineNum(uint line, LineAttributes& attributes);
    void ipcRecvSystemStatus(const Message& message);
    void ipcRecvSurfaceStatus(const Message& message);
    void ipcRecvSetConfig(const Message& message);
    void ipcChangedState(IPCObject::IPC_STATE state);
    void toggleAA();
    void toggleBusy();
    void toPriority();
    void nextToAir();
    void assocSurfaceChanged();

private:
    void sendAssociation();
    void updateButtons();
    // The selected surface; index noSurface reads as offline, unknown type.
    Surface selectedRecord() const;
    // A Surfaces menu entry as the unit last reported that surface.
    QString surfaceText(uint index) const;

    QGraphicsScene* scene;
    IPCObject* session;
    QPalette* palette;
    Lines* lines;
    std::array<Surface, surfaceCount> surfaces;
    std::array<bool, surfaceCount> surfaceReported{};
    TopPanel panel;
    uint selectedSurface = 4;
    bool associated = true;
    bool hasSelectedLine = false;
    uint selectedLine = 0;
    bool aaEnabled = false;
    bool busiedOut = false;
    // The AA tooltip says what a press does once the unit told its state.
    bool systemReported = false;
    MiscButton nextButton;
    MiscButton busyButton;
    MiscButton prioButton;
    ColorButton aaButton{false};
    // Destroyed in reverse order: the menu bar (and with it its proxy in the
    // scene) first, then the menu, the actions and the group, then the
    // buttons and the panel above.
    std::unique_ptr<QActionGroup> surfaceGroup;
    std::array<std::unique_ptr<QAction>, surfaceCount> surfaceActions;
    std::unique_ptr<QMenu> menu;
    std::unique_ptr<QMenuBar> menuBar;
};
