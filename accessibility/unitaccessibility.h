#pragma once

#include "accessibility/spokentext.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QRect>
#include <QString>

#include <memory>

class Line;
class QGraphicsItem;
class QWidget;
class SurfaceAnnouncer;
class SurfaceButton;
class ZAVIGui;

// What a screen reader finds in a unit window, whose surface is painted on
// a graphics scene that assistive technology cannot look into: every shown
// line, named by its number and described by its state, caller and timer,
// with its ANSWER, HOLD, AIR and DROP as buttons; the header's buttons and
// the Surfaces menu; the chat and caller editor widgets; the connection's
// state; and the announcements of SurfaceAnnouncer. The interfaces that
// installFactory() registers ask it for their parts and texts, so there is
// one wording of everything; refresh() tells assistive technology what
// changed since it last looked.
//
// Created by the unit window after its controllers and destroyed before
// them; its texts are children of the window's views.
class UnitAccessibility : public QObject
{
    Q_OBJECT

public:
    explicit UnitAccessibility(ZAVIGui* window);
    ~UnitAccessibility() override;

    // Builds the accessibility of a unit window once its controllers are
    // there and hands it to the window, which deletes it before them.
    static UnitAccessibility* attachTo(ZAVIGui* window);

    // Registers the interfaces of the unit windows' parts, of the widgets
    // embedded in their views (placed in the view), and of the application,
    // whose top-level list leaves those widgets out. Called before the
    // application exists, for its own interface, and again by every unit
    // window, so that it is asked before Qt's factory of its widgets.
    static void installFactory();
    // The accessibility of the unit window a view (or its countdown) or a
    // scene item belongs to; null for anything else.
    static UnitAccessibility* of(const QWidget* view);
    static UnitAccessibility* of(const QGraphicsItem* item);

    // What a view holds, in reading order: the header, the lines, the chat,
    // the caller editor, then the notices. Hidden parts are left out.
    QList<QObject*> viewParts(const QWidget* view) const;
    // A shown line's ANSWER, HOLD, AIR and DROP; none for a hidden line.
    QList<QObject*> lineParts(const Line* line) const;
    // The line or the view a part belongs to.
    QObject* holder(const QObject* part) const;
    QWidget* surfaceView() const;
    // Where the surface view shows `item` now, in screen coordinates.
    QRect screenRect(const QGraphicsItem* item) const;

    // "demo, surface 2: Screener, Live, unit 10 dot 0 dot 0 dot 5 port 8080".
    QString viewName(const QWidget* view) const;
    // An address and port as a listener can follow them.
    static QString addressWords(const QString& address, int port);
    QString viewDescription(const QWidget* view) const;
    // How long until the next connection attempt: "in 4 seconds".
    QString countdownText() const;
    bool isShown(const Line* line) const;
    // The selected line while it holds the keyboard: the surface view has
    // the focus and no embedded widget has it. Null otherwise.
    const Line* focusedLine() const;
    // "Line 4".
    QString lineName(const Line* line) const;
    // Its state, caller and how long, e.g. "On Air, red channel, Margaret
    // Hill, Dayton, School board vote, 13 minutes".
    QString lineDescription(const Line* line) const;
    bool isShown(const SurfaceButton* button) const;
    // "Answer line 4"; the header's by their labels.
    QString buttonName(const SurfaceButton* button) const;
    // Its lamp in words, if it has one, and what a press does.
    QString buttonDescription(const SurfaceButton* button) const;
    // AA is on or off; no other button keeps a state.
    bool isToggle(const SurfaceButton* button) const;
    bool isOn(const SurfaceButton* button) const;

    const SpokenText& connectionState() const { return connection; }
    const SpokenText& offlineState() const { return offline; }
    SurfaceAnnouncer* announcer() const { return announcements.get(); }

public slots:
    // Tells assistive technology what changed since it was last told:
    // shown or hidden, names, descriptions, AA's state, the selected line.
    // That is a few dozen texts, so it is done once the events queued now
    // are handled: a burst of reports costs one round, not one per frame.
    void refresh();
    // Names the parts again in the language now installed and tells
    // assistive technology what changed with it.
    void retranslate();

private:
    enum class Kind { Answer, Hold, Air, Drop, Next, Busy, Prio, AutoAttendant };
    struct ButtonRole
    {
        Kind kind;
        // The line of a line's button; null for the header's.
        const Line* line;
    };
    struct Reported
    {
        bool shown = false;
        QString name;
        QString description;
        bool on = false;
        bool selected = false;
    };

    bool eventFilter(QObject* watched, QEvent* event) override;
    void focusMoved();
    void tellChanges();
    // Tells what differs from what was told; with `quietTexts`, the name
    // and description are taken as told.
    void report(QObject* part, const Reported& now, bool quietTexts);
    // Replaces the interfaces Qt made for the embedded widgets before they
    // were embedded, which place them in no view.
    void placeEmbeddedWidgets();
    QString durationWords(uint seconds) const;

    ZAVIGui* window;
    QHash<const QObject*, ButtonRole> buttons;
    QHash<const QObject*, Reported> reported;
    bool refreshPending = false;
    // The line assistive technology was last told has the focus.
    const Line* toldFocus = nullptr;
    SpokenText connection;
    SpokenText offline;
    std::unique_ptr<SurfaceAnnouncer> announcements;
};
