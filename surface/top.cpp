#include "surface/top.h"

#include "lines/lines.h"
#include "message/message.h"
#include "session/unitvocabulary.h"

#include <QAction>
#include <QActionGroup>
#include <QFont>
#include <QGraphicsScene>
#include <QMenu>
#include <QMenuBar>
#include <QMetaType>
#include <QPalette>

namespace {

// The two entries standing for no real surface: as a studio, as a screener.
constexpr uint noneStudio = 4;
constexpr uint noneScreener = 5;
// The highest id a handset can be set to; 4 and 5 are no real handset.
constexpr uint lastHandset = 3;

} // namespace

Top::Top(ZAVIGui*, QGraphicsScene* scene, QPalette* palette, IPCObject* session, Lines* lines)
    : scene(scene), session(session), palette(palette), lines(lines)
{
    for (uint i = 0; i < surfaceCount; ++i) {
        surfaces[i] = Surface{false, Surface::Unknown, int32_t(i)};
    }

    qRegisterMetaType<Surface>("Surface");
    qRegisterMetaType<Surface*>();

    panel.setPos(5, 5);
    scene->addItem(&panel);

    nextButton.setPos(15, 10);
    nextButton.setZValue(1);
    scene->addItem(&nextButton);

    busyButton.setPos(70, 10);
    busyButton.setZValue(1);
    scene->addItem(&busyButton);

    prioButton.setWidth(38);
    prioButton.setPos(125, 14);
    prioButton.setZValue(1);
    scene->addItem(&prioButton);

    aaButton.setSize(30, 30);
    aaButton.setPos(175, 18);
    aaButton.setZValue(1);
    scene->addItem(&aaButton);

    menuBar = std::make_unique<QMenuBar>();
    menu = std::make_unique<QMenu>();
    // Parented as well as held, so it is gone in the order of the members.
    surfaceGroup = std::make_unique<QActionGroup>(this);

    for (uint i = 0; i < surfaceCount; ++i) {
        surfaceActions[i] = std::make_unique<QAction>();
        QAction* action = surfaceActions[i].get();
        action->setCheckable(true);
        action->setEnabled(false);
        menu->addAction(action);
        surfaceGroup->addAction(action);
    }

    menu->setPalette(*palette);
    surfaces[noneStudio] = Surface{true, Surface::Studio, int32_t(noneStudio)};
    surfaceActions[noneStudio]->setEnabled(true);
    surfaceActions[noneStudio]->setChecked(true);
    surfaces[noneScreener] = Surface{true, Surface::Screener, int32_t(noneScreener)};
    surfaceActions[noneScreener]->setEnabled(true);
    retranslate();

    menuBar->addMenu(menu.get());
    const QFont font(QStringLiteral("Arial"), 10);
    menuBar->setFont(font);
    menu->setFont(font);
    menuBar->move(700, 20);
    menuBar->setPalette(*palette);
    menuBar->setStyleSheet(QStringLiteral("background-color: #ccccee;"));
    scene->addWidget(menuBar.get());

    // Connected only now, so that checking "NONE: Studio" above sent nothing.
    connect(lines, &Lines::lineSelected, this, &Top::setLineNum);
    connect(session, &IPCObject::recvSystemStatus, this, &Top::ipcRecvSystemStatus);
    connect(session, &IPCObject::recvSurfaceStatus, this, &Top::ipcRecvSurfaceStatus);
    connect(session, &IPCObject::recvSetConfig, this, &Top::ipcRecvSetConfig);
    connect(session, &IPCObject::changedState, this, &Top::ipcChangedState);
    connect(&nextButton, &SurfaceButton::buttonPressed, this, &Top::nextToAir);
    connect(&busyButton, &SurfaceButton::buttonPressed, this, &Top::toggleBusy);
    connect(&prioButton, &SurfaceButton::buttonPressed, this, &Top::toPriority);
    connect(&aaButton, &SurfaceButton::buttonPressed, this, &Top::toggleAA);
    for (const auto& action : surfaceActions) {
        connect(action.get(), &QAction::toggled, this, &Top::assocSurfaceChanged);
    }
    connect(this, &Top::associationChanged, lines, &Lines::changeAssociation);
}

Top::~Top() = default;

void Top::retranslate()
{
    //: Surface header button: a round face about 38 px wide in Arial 10 bold; two lines fit
    nextButton.setText(tr("NEXT"));
    nextButton.setToolTip(tr("NEXT: put the priority caller on air"));
    //: Surface header button: a round face about 33 px wide in Arial 10 bold
    prioButton.setText(tr("PRIO"));
    prioButton.setToolTip(
        tr("PRIO: make the selected line the priority caller, the one NEXT puts on air"));
    //: Surface header lamp: a round face about 25 px wide in Arial 8 bold
    aaButton.setText(tr("AA"));
    if (!systemReported) {
        aaButton.setToolTip(tr("AA: auto attendant off"));
    } else {
        aaButton.setToolTip(aaEnabled ? tr("AA: auto attendant on; press to turn it off")
                                      : tr("AA: auto attendant off; press to turn it on"));
    }
    //: Surface header button while the lines are busied out: 38 px wide, Arial 10 bold
    busyButton.setText(busiedOut ? tr("UN-\nBUSY")
                                 //: Surface header button: a round face about 38 px wide in
                                 //: Arial 10 bold; two lines fit
                                 : tr("BUSY"));
    busyButton.setToolTip(busiedOut ? tr("UN-BUSY: the idle lines are busied out; press to "
                                         "take calls again")
                                    : tr("BUSY: busy out the idle lines, so new callers hear "
                                         "busy"));
    //: Unit window menu: which of the unit's surfaces (studio or screener desks) this window
    //: stands for
    menu->setTitle(tr("Surfaces"));
    for (uint i = 0; i < surfaceCount; ++i) {
        surfaceActions[i]->setText(surfaceText(i));
    }
}

QString Top::surfaceText(uint index) const
{
    const Surface& surface = surfaces[index];
    if (!surfaceReported[index]) {
        if (index == noneStudio) {
            //: Surfaces menu entry: no surface of the unit, acting as a studio desk
            return tr("NONE: Studio");
        }
        if (index == noneScreener) {
            //: Surfaces menu entry: no surface of the unit, acting as a screener desk
            return tr("NONE: Screener");
        }
        // Not reported yet: numbered as the unit counts.
        return tr("%1: Unknown", "Surfaces menu entry: a desk of this number").arg(index);
    }
    const uint shownId = index + 1;
    switch (surface.type) {
    case Surface::Studio:
        return tr("%1: Studio", "Surfaces menu entry: a desk of this number").arg(shownId);
    case Surface::Screener:
        return tr("%1: Screener", "Surfaces menu entry: a desk of this number").arg(shownId);
    default:
        return surface.online
                   ? tr("%1: Unknown", "Surfaces menu entry: a desk of this number").arg(shownId)
                   : tr("%1: Offline", "Surfaces menu entry: a desk of this number").arg(shownId);
    }
}

Surface Top::selectedRecord() const
{
    if (selectedSurface < surfaceCount) {
        return surfaces[selectedSurface];
    }
    return Surface{false, Surface::Unknown, int32_t(noSurface)};
}

void Top::sendAssociation()
{
    if (selectedSurface <= lastHandset) {
        session->setHandsetId(selectedSurface);
    } else {
        session->clearHandsetId();
    }

    session->setSurface(selectedSurface);

    Surface* surface = selectedSurface < surfaceCount ? &surfaces[selectedSurface] : nullptr;
    emit associationChanged(associated, surface);
}

void Top::updateButtons()
{
    const Surface surface = selectedRecord();
    const bool studio = surface.online && surface.type == Surface::Studio;
    const bool screener = surface.online && surface.type == Surface::Screener;
    nextButton.setVisible(studio);
    busyButton.setVisible(studio || screener);
    prioButton.setVisible(studio || screener);
    aaButton.setVisible(true);
}

void Top::setLineNum(uint line, LineAttributes&)
{
    hasSelectedLine = true;
    selectedLine = line;
}

void Top::ipcRecvSystemStatus(const Message& message)
{
    aaEnabled = message.attributes.get_bool(UnitAttribute::aaEnabled, false);
    if (aaEnabled) {
        aaButton.setState(ColorButton::Steady, ColorButton::Red, ColorButton::Pale);
    } else {
        aaButton.setState(ColorButton::Steady, ColorButton::Pale, ColorButton::Pale);
    }
    busiedOut = message.attributes.get_bool(UnitAttribute::busiedOut, false);
    systemReported = true;
    retranslate();
}

void Top::ipcRecvSurfaceStatus(const Message& message)
{
    if (message.attributes.get_string(UnitAttribute::id, std::string()) == UnitValue::none) {
        return;
    }
    const uint id = message.attributes.get_uint(UnitAttribute::id, 0);
    if (id >= surfaceCount) {
        return;
    }

    Surface& surface = surfaces[id];
    QAction* action = surfaceActions[id].get();
    surface.online = message.attributes.get_bool(UnitAttribute::online, false);

    if (!surface.online && id == selectedSurface) {
        // The group's notification sends the association, still naming the
        // old surface but no longer associated.
        action->setChecked(false);
        selectedSurface = noSurface;
    }
    action->setEnabled(surface.online);

    const QString type = message.attributes.get_string(UnitAttribute::type, QString());
    if (type == QLatin1String(UnitValue::studio)) {
        surface.type = Surface::Studio;
    } else if (type == QLatin1String(UnitValue::screener)) {
        surface.type = Surface::Screener;
    } else {
        surface.type = Surface::Unknown;
    }
    surfaceReported[id] = true;
    action->setText(surfaceText(id));

    updateButtons();
}

void Top::ipcRecvSetConfig(const Message& message)
{
    uint surface = message.attributes.get_uint(UnitAttribute::surface, 0);
    if (surface >= surfaceCount) {
        surface = noneStudio;
    }
    selectedSurface = surface;
    surfaceActions[surface]->setChecked(true);
    sendAssociation();
    updateButtons();
}

void Top::ipcChangedState(IPCObject::IPC_STATE state)
{
    if (state == IPCObject::IPC_LOGGED_IN) {
        sendAssociation();
    }
}

void Top::toggleAA()
{
    session->setAutoAttendant(!aaEnabled);
}

void Top::toggleBusy()
{
    session->setBusiedOut(!busiedOut);
}

void Top::toPriority()
{
    if (!hasSelectedLine) {
        return;
    }
    session->setPriorityLine(selectedLine);
}

void Top::nextToAir()
{
    if (!associated || selectedRecord().type != Surface::Studio) {
        return;
    }
    session->airPriorityLine();
}

void Top::assocSurfaceChanged()
{
    associated = false;
    for (uint i = 0; i < surfaceCount; ++i) {
        if (surfaceActions[i]->isChecked()) {
            selectedSurface = i;
            associated = true;
        }
    }
    sendAssociation();
    updateButtons();
}
