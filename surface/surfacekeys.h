#pragma once

#include "lines/lineattributes.h"
#include "surface/heldkeys.h"
#include "surface/items/keyhint.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

class Chat;
class InfoEdit;
class Line;
class Lines;
class QGraphicsItem;
class QGraphicsView;
class QKeyEvent;
class QWidget;
class Top;

// Keyboard control of a unit window's surface view, beside the mouse: Up and
// Down select a line, A, H and R press its ANSWER, HOLD and AIR, D pressed
// twice within a second presses DROP, N presses NEXT, S opens the Surfaces
// menu, Tab and Shift+Tab move into and out of the caller editor and the
// chat, F1 lists the keys (and, pressed again, says the rest of them for
// those who listen, then hides the list). Every
// key presses the very scene button a click would, so the same rules apply
// and the same messages go out; a held key is one press (only Up and Down
// repeat, see HeldKeys) and keys act only on a line that is shown. Keys typed into an
// embedded widget are left to it, and a widget keeps them after a choice
// from its list, until Esc or a click elsewhere. Must be destroyed before
// the scene holding its hints and the widgets it watches.
class SurfaceKeys : public QObject
{
    Q_OBJECT

public:
    static constexpr int dropConfirmMs = 1000;

    SurfaceKeys(QGraphicsView* view, Lines* lines, Top* top, InfoEdit* infoEdit, Chat* chat);
    ~SurfaceKeys() override;

    bool dropArmed() const { return dropTimer.isActive(); }
    const KeyHint& dropReminder() const { return dropHint; }
    const KeyHint& keyList() const { return helpHint; }
    // The hints' texts in the language now installed.
    void retranslate();

signals:
    // A hint was laid over the surface (the drop reminder, the list of
    // keys), for those who cannot see it. For the list of keys, the lines
    // are one page of it in short, a few seconds of speech each.
    void hintShown(const QStringList& lines);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showDropHint();
    void helpKey();
    bool surfaceKey(QKeyEvent* event, bool repeat);
    bool widgetKey(QKeyEvent* event);
    void focusMoved(QGraphicsItem* now, QGraphicsItem* before);
    void lineSelected(uint index, LineAttributes& attributes);
    void moveSelection(int step);
    // The selected line if it is shown, else null.
    Line* shownSelection() const;
    void dropKey();
    void openSurfacesMenu();
    void disarmDrop();
    // The embedded widgets Tab walks through, enabled ones only, in order.
    QList<QWidget*> tabChain() const;
    void focusWidget(QWidget* widget);
    void leaveWidgets();

    QGraphicsView* view;
    Lines* lines;
    Top* top;
    InfoEdit* infoEdit;
    Chat* chat;
    // The keys in short, for the ear: the everyday ones first.
    QStringList keyPages;
    int keyPage = 0;
    bool hasSelection = false;
    uint selectedLine = 0;
    uint armedLine = 0;
    HeldKeys heldKeys;
    QTimer dropTimer;
    KeyHint dropHint;
    KeyHint helpHint;
};
