#include "surface/surfacekeys.h"

#include "lines/line.h"
#include "lines/lines.h"
#include "surface/chat.h"
#include "surface/infoedit.h"
#include "surface/top.h"

#include <QAction>
#include <QComboBox>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGraphicsWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTextEdit>

#include <algorithm>

namespace {

// Over the status box of the line it is about.
const QPointF dropHintOffset(140, 4);

// The scene embeds the list of a box, or any other popup of an embedded
// widget, through a proxy of its own under the widget's proxy.
bool isPopup(const QGraphicsItem* item)
{
    return item && item->isWidget() &&
           static_cast<const QGraphicsWidget*>(item)->windowType() == Qt::Popup;
}

bool hasOpenPopup(const QGraphicsItem* item)
{
    if (isPopup(item)) {
        return true;
    }
    const QList<QGraphicsItem*> children = item->childItems();
    return std::any_of(children.begin(), children.end(), [](const QGraphicsItem* child) {
        return isPopup(child) && child->isVisible();
    });
}

} // namespace

SurfaceKeys::SurfaceKeys(QGraphicsView* view, Lines* lines, Top* top, InfoEdit* infoEdit,
                         Chat* chat)
    : view(view), lines(lines), top(top), infoEdit(infoEdit), chat(chat),
      dropHint(QSizeF(410, 44), 13), helpHint(QSizeF(520, 360), 13)
{
    dropTimer.setSingleShot(true);
    dropTimer.setInterval(dropConfirmMs);
    connect(&dropTimer, &QTimer::timeout, this, &SurfaceKeys::disarmDrop);

    QGraphicsScene* scene = view->scene();
    dropHint.setZValue(20);
    dropHint.setVisible(false);
    scene->addItem(&dropHint);

    retranslate();
    helpHint.setPos(252, 219);
    helpHint.setZValue(21);
    helpHint.setVisible(false);
    scene->addItem(&helpHint);

    connect(lines, &Lines::lineSelected, this, &SurfaceKeys::lineSelected);
    connect(scene, &QGraphicsScene::focusItemChanged, this, &SurfaceKeys::focusMoved);
    view->installEventFilter(this);
}

void SurfaceKeys::retranslate()
{
    // The buttons' words as the surface writes them, so that a key's line
    // names the button it presses.
    helpHint.setLines({tr("Keys on the surface"), QString(), tr("Up, Down   select a line"),
                       tr("A   ANSWER the selected line"), tr("H   HOLD the selected line"),
                       tr("R   AIR the selected line"), tr("D twice   DROP the selected line"),
                       tr("N   NEXT to air"), tr("S   Surfaces menu"),
                       tr("Tab, Shift+Tab   caller editor and chat"),
                       tr("Esc   back to the surface"), tr("F1   more keys, then hide them")});
    // The list read out whole takes half a minute; a listener hears the
    // keys of a call first and asks for the rest.
    keyPages = QStringList{tr("Keys: Up, Down select a line. A answer, H hold, R air, D twice drop. "
                   "F1 again: more keys"),
                tr("N next to air. S Surfaces menu. Tab caller editor and chat. Esc back to "
                   "the surface. F1 again hides the keys")};
    if (dropTimer.isActive()) {
        showDropHint();
    }
}

void SurfaceKeys::helpKey()
{
    if (!helpHint.isVisible()) {
        keyPage = 0;
        helpHint.setVisible(true);
    } else if (keyPage + 1 < keyPages.size()) {
        ++keyPage;
    } else {
        helpHint.setVisible(false);
        return;
    }
    emit hintShown({keyPages.at(keyPage)});
}

void SurfaceKeys::showDropHint()
{
    dropHint.setLines({tr("Press D again to drop line %1").arg(armedLine + 1)});
}

// The hints are members: their destructors take them off the scene.
SurfaceKeys::~SurfaceKeys() = default;

bool SurfaceKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != view) {
        return QObject::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::KeyRelease:
        heldKeys.released(static_cast<QKeyEvent*>(event));
        return false;
    case QEvent::FocusOut:
    case QEvent::WindowDeactivate:
        // The release of a key held now goes elsewhere.
        heldKeys.forget();
        return false;
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
        break;
    default:
        return QObject::eventFilter(watched, event);
    }
    auto* key = static_cast<QKeyEvent*>(event);
    QGraphicsItem* focus = view->scene()->focusItem();
    const bool inWidget = focus && focus->isWidget();
    if (event->type() == QEvent::ShortcutOverride) {
        // Every key is offered as a shortcut before it is pressed, and a
        // list holding the focus would close on the offer of Esc; the press
        // that follows would then find it closed and leave the box as well.
        // The list closes on the press instead.
        return inWidget && key->key() == Qt::Key_Escape && hasOpenPopup(focus);
    }
    // Every press is seen, so that a held key is known whichever part of
    // the window it started in.
    const bool repeat = heldKeys.pressIsRepeat(key);
    if (inWidget) {
        return widgetKey(key);
    }
    return surfaceKey(key, repeat);
}

bool SurfaceKeys::surfaceKey(QKeyEvent* event, bool repeat)
{
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        return false;
    }
    // A held key repeats about 17 times a second; a held D would drop, a
    // held H or R toggle. Only moving the selection may repeat.
    if (repeat && event->key() != Qt::Key_Up && event->key() != Qt::Key_Down) {
        return true;
    }
    // Any key but F1 puts the list of keys away again.
    if (event->key() != Qt::Key_F1) {
        helpHint.setVisible(false);
    }
    if (event->key() != Qt::Key_D) {
        disarmDrop();
    }
    switch (event->key()) {
    case Qt::Key_Up:
        moveSelection(-1);
        return true;
    case Qt::Key_Down:
        moveSelection(1);
        return true;
    case Qt::Key_A:
        if (Line* line = shownSelection()) {
            line->answerLamp()->click();
        }
        return true;
    case Qt::Key_H:
        if (Line* line = shownSelection()) {
            line->holdLamp()->click();
        }
        return true;
    case Qt::Key_R:
        if (Line* line = shownSelection()) {
            line->airLamp()->click();
        }
        return true;
    case Qt::Key_D:
        dropKey();
        return true;
    case Qt::Key_N:
        // A hidden NEXT (a screener surface) cannot be pressed.
        if (top->nextToAirButton()->isVisible()) {
            top->nextToAirButton()->click();
        }
        return true;
    case Qt::Key_S:
        openSurfacesMenu();
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
        const QList<QWidget*> chain = tabChain();
        if (!chain.isEmpty()) {
            focusWidget(event->key() == Qt::Key_Tab ? chain.first() : chain.last());
        }
        return true;
    }
    case Qt::Key_F1:
        helpKey();
        return true;
    case Qt::Key_Escape:
        return true;
    default:
        return false;
    }
}

bool SurfaceKeys::widgetKey(QKeyEvent* event)
{
    QGraphicsItem* focus = view->scene()->focusItem();
    // An open list takes every key; Esc closes it and leaves the focus on
    // its box, so only a second Esc goes back to the surface.
    if (hasOpenPopup(focus)) {
        return false;
    }
    if (event->key() == Qt::Key_Escape) {
        leaveWidgets();
        return true;
    }
    if (event->key() != Qt::Key_Tab && event->key() != Qt::Key_Backtab) {
        return false;
    }
    const QList<QWidget*> chain = tabChain();
    int at = -1;
    for (int i = 0; i < chain.size(); ++i) {
        if (chain.at(i)->graphicsProxyWidget() == focus) {
            at = i;
        }
    }
    if (at < 0) {
        // The menu bar and the like keep their own Tab.
        return false;
    }
    const int next = at + (event->key() == Qt::Key_Tab ? 1 : -1);
    if (next < 0 || next >= chain.size()) {
        leaveWidgets();
    } else {
        focusWidget(chain.at(next));
    }
    return true;
}

// From the second time a box's list opens, Qt gives the list the scene's
// focus, and closing it leaves the focus nowhere: letters would work the
// selected line right after a choice. The box takes it back instead. A
// list still shown loses the focus with its window (closing, or going to
// the background), and the scene decides where it goes.
void SurfaceKeys::focusMoved(QGraphicsItem* now, QGraphicsItem* before)
{
    if (now || !before || before->isVisible() || !isPopup(before) || !view->scene()->hasFocus()) {
        return;
    }
    QGraphicsItem* owner = before->parentItem();
    if (owner && owner->isWidget() && owner->isVisible() && owner->isEnabled()) {
        owner->setFocus(Qt::PopupFocusReason);
    }
}

void SurfaceKeys::lineSelected(uint index, LineAttributes&)
{
    if (!hasSelection || index != selectedLine) {
        disarmDrop();
    }
    hasSelection = true;
    selectedLine = index;
}

void SurfaceKeys::moveSelection(int step)
{
    const int count = int(std::min(lines->lineCount(), Lines::maxLines));
    if (count == 0) {
        return;
    }
    int next = hasSelection ? int(selectedLine) + step : (step > 0 ? 0 : count - 1);
    next = std::clamp(next, 0, count - 1);
    lines->panelSelected(uint(next));
}

// Lines the unit does not have are hidden; a selection left on one by a
// smaller line count moves on, but with no line shown there is none.
Line* SurfaceKeys::shownSelection() const
{
    if (!hasSelection || selectedLine >= std::min(lines->lineCount(), Lines::maxLines)) {
        return nullptr;
    }
    return lines->line(selectedLine);
}

void SurfaceKeys::dropKey()
{
    Line* line = shownSelection();
    if (!line) {
        return;
    }
    if (dropTimer.isActive() && armedLine == selectedLine) {
        disarmDrop();
        line->dropItem()->click();
        return;
    }
    armedLine = selectedLine;
    dropTimer.start();
    showDropHint();
    dropHint.setPos(line->linePanel()->pos() + dropHintOffset);
    dropHint.setVisible(true);
    emit hintShown(dropHint.shownLines());
}

// The menu bar sits in the scene, where no shortcut reaches it; the menu
// opens under it, on the surface this client stands for.
void SurfaceKeys::openSurfacesMenu()
{
    QMenuBar* bar = top->surfacesMenuBar();
    QMenu* menu = bar->actions().isEmpty() ? nullptr : bar->actions().first()->menu();
    QGraphicsProxyWidget* proxy = bar->graphicsProxyWidget();
    if (!menu || !proxy) {
        return;
    }
    const QPoint below = view->mapFromScene(proxy->sceneBoundingRect().bottomLeft());
    menu->popup(view->viewport()->mapToGlobal(below));
    const QList<QAction*> entries = menu->actions();
    for (QAction* entry : entries) {
        if (entry->isChecked()) {
            menu->setActiveAction(entry);
        }
    }
}

void SurfaceKeys::disarmDrop()
{
    dropTimer.stop();
    dropHint.setVisible(false);
}

QList<QWidget*> SurfaceKeys::tabChain() const
{
    const QList<QWidget*> all =
        infoEdit->fieldsInOrder() +
        QList<QWidget*>{chat->transcriptView(), chat->entryLine(), chat->sendControl()};
    QList<QWidget*> enabled;
    for (QWidget* widget : all) {
        if (widget->isEnabled() && widget->graphicsProxyWidget()) {
            enabled.append(widget);
        }
    }
    return enabled;
}

void SurfaceKeys::focusWidget(QWidget* widget)
{
    view->setFocus(Qt::TabFocusReason);
    widget->graphicsProxyWidget()->setFocus(Qt::TabFocusReason);
    widget->setFocus(Qt::TabFocusReason);
}

void SurfaceKeys::leaveWidgets()
{
    view->scene()->setFocusItem(nullptr);
    view->setFocus(Qt::OtherFocusReason);
}
