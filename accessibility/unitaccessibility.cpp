#include "accessibility/unitaccessibility.h"

#include "lines/line.h"
#include "lines/lines.h"
#include "accessibility/accessibleapplication.h"
#include "accessibility/accessiblecountdown.h"
#include "accessibility/accessibleembeddedwidget.h"
#include "accessibility/accessibleline.h"
#include "accessibility/accessiblespokentext.h"
#include "accessibility/accessiblesurfacebutton.h"
#include "accessibility/accessibleunitview.h"
#include "surface/chat.h"
#include "surface/infoedit.h"
#include "accessibility/surfaceannouncer.h"
#include "surface/top.h"
#include "surface/zavigui.h"

#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QMenuBar>
#include <QPolygon>
#include <QProgressBar>

namespace {

// The dynamic property by which a view names the accessibility of its
// window: Qt's factory hands over nothing but the object.
const char* const contextProperty = "zaviUnitAccessibility";

// Set while Qt's own factories make the interface an embedded widget's
// stands in for.
bool askingQt = false;

QAccessibleInterface* createInterface(const QString& className, QObject* object)
{
    if (!askingQt && AccessibleEmbeddedWidget::isEmbedded(object)) {
        askingQt = true;
        QAccessibleInterface* own = QAccessible::queryAccessibleInterface(object);
        askingQt = false;
        return own ? new AccessibleEmbeddedWidget(static_cast<QWidget*>(object), own) : nullptr;
    }
    // Qt asks once per class of the object's ancestry, most derived first,
    // so the base classes cover every button and view.
    if (className == QLatin1String("CustomGraphicsView")) {
        return new AccessibleUnitView(static_cast<QWidget*>(object));
    }
    if (className == QLatin1String("SurfaceButton")) {
        return new AccessibleSurfaceButton(static_cast<SurfaceButton*>(object));
    }
    if (className == QLatin1String("Line")) {
        return new AccessibleLine(static_cast<Line*>(object));
    }
    if (className == QLatin1String("SpokenText")) {
        return new AccessibleSpokenText(static_cast<SpokenText*>(object));
    }
    // The unit window's countdown, which names its window as the views do.
    if (className == QLatin1String("QProgressBar") &&
        object->property(contextProperty).isValid()) {
        return new AccessibleCountdown(static_cast<QProgressBar*>(object));
    }
    if (className == QLatin1String("QApplication") && object == qApp) {
        return new AccessibleApplication;
    }
    return nullptr;
}

QString lampColourWord(int colour)
{
    switch (colour) {
    case ColorButton::Blue:
        return UnitAccessibility::tr("blue");
    case ColorButton::Red:
        return UnitAccessibility::tr("red");
    case ColorButton::Green:
        return UnitAccessibility::tr("green");
    case ColorButton::Yellow:
        return UnitAccessibility::tr("yellow");
    default:
        return UnitAccessibility::tr("off");
    }
}

// What the lamp shows, in the words its colours and blinking stand for.
QString lampWords(const ColorButton& lamp)
{
    const QString colour = lampColourWord(lamp.primaryColor());
    const QString alternate = lampColourWord(lamp.alternateColor());
    switch (lamp.blinkMode()) {
    case ColorButton::SlowBlink:
    case ColorButton::FastBlink: {
        const QString how = lamp.blinkMode() == ColorButton::SlowBlink
                                ? UnitAccessibility::tr("blinking slowly")
                                : UnitAccessibility::tr("blinking fast");
        return lamp.alternateColor() == ColorButton::Pale
                   ? UnitAccessibility::tr("lamp %1 %2").arg(how, colour)
                   : UnitAccessibility::tr("lamp %1 %2 and %3").arg(how, colour, alternate);
    }
    default:
        return lamp.primaryColor() == ColorButton::Pale
                   ? UnitAccessibility::tr("lamp off")
                   : UnitAccessibility::tr("lamp steady %1").arg(colour);
    }
}

QString buttonLabel(const SurfaceButton* button)
{
    // BUSY reads "UN-" over "BUSY" while the lines are busied out.
    return button->label().replace(QLatin1Char('\n'), QString());
}

} // namespace

UnitAccessibility::UnitAccessibility(ZAVIGui* window)
    : window(window), connection(SpokenText::Kind::Status, window->surfaceWindow()),
      offline(SpokenText::Kind::Status, window->offlineWindow()),
      announcements(std::make_unique<SurfaceAnnouncer>(window))
{
    installFactory();
    for (QWidget* view : {static_cast<QWidget*>(window->surfaceWindow()),
                          static_cast<QWidget*>(window->offlineWindow()),
                          static_cast<QWidget*>(window->progressControl())}) {
        view->setProperty(contextProperty, QVariant::fromValue(static_cast<QObject*>(this)));
    }
    placeEmbeddedWidgets();

    Lines* lines = window->linesController();
    for (uint i = 0; i < Lines::maxLines; ++i) {
        Line* line = lines->line(i);
        buttons.insert(line->answerLamp(), {Kind::Answer, line});
        buttons.insert(line->holdLamp(), {Kind::Hold, line});
        buttons.insert(line->airLamp(), {Kind::Air, line});
        buttons.insert(line->dropItem(), {Kind::Drop, line});
    }
    Top* top = window->surfaceController();
    buttons.insert(top->nextToAirButton(), {Kind::Next, nullptr});
    buttons.insert(top->busyOutButton(), {Kind::Busy, nullptr});
    buttons.insert(top->priorityButton(), {Kind::Prio, nullptr});
    buttons.insert(top->autoAttendantButton(), {Kind::AutoAttendant, nullptr});

    retranslate();
    connect(window, &ZAVIGui::retranslated, this, &UnitAccessibility::retranslate);

    // After the controllers, which this reads, have taken each change.
    IPCObject* session = &window->ipcSession();
    connect(lines, &Lines::lineStatusReported, this, &UnitAccessibility::refresh);
    connect(lines, &Lines::ancillaryChanged, this, &UnitAccessibility::refresh);
    connect(lines, &Lines::lineSelected, this, &UnitAccessibility::refresh);
    connect(session, &IPCObject::recvTimerTick, this, &UnitAccessibility::refresh);
    connect(session, &IPCObject::recvSystemStatus, this, &UnitAccessibility::refresh);
    connect(session, &IPCObject::recvSurfaceStatus, this, &UnitAccessibility::refresh);
    connect(session, &IPCObject::recvSetConfig, this, &UnitAccessibility::refresh);
    connect(session, &IPCObject::changedState, this, &UnitAccessibility::refresh);
    connect(session, &IPCObject::error, this, &UnitAccessibility::refresh);
    connect(top, &Top::associationChanged, this, &UnitAccessibility::refresh);
    connect(window, &ZAVIGui::summaryChanged, this, &UnitAccessibility::refresh);
    // The focus moving between the surface and its widgets, or leaving the
    // window, moves it to or from the selected line.
    connect(window->surfaceGraphicsScene(), &QGraphicsScene::focusItemChanged, this,
            &UnitAccessibility::focusMoved);
    window->surfaceWindow()->installEventFilter(this);
    tellChanges();
}

bool UnitAccessibility::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        focusMoved();
    }
    return QObject::eventFilter(watched, event);
}

void UnitAccessibility::focusMoved()
{
    // Qt tells of the view or the widget that took the focus; the line, if
    // the focus is back on it, is told again, however soon that is.
    toldFocus = nullptr;
    refresh();
}

void UnitAccessibility::placeEmbeddedWidgets()
{
    for (QGraphicsScene* scene :
         {window->surfaceGraphicsScene(), window->offlineWindow()->scene()}) {
        const QList<QGraphicsItem*> items = scene->items();
        for (QGraphicsItem* item : items) {
            auto* proxy = item->isWidget() ? dynamic_cast<QGraphicsProxyWidget*>(item) : nullptr;
            QWidget* widget = proxy ? proxy->widget() : nullptr;
            if (!widget) {
                continue;
            }
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
            // The countdown's may stand for Qt's progress bar, made before
            // it was known as the countdown.
            if (iface && (!dynamic_cast<AccessibleEmbeddedWidget*>(iface) ||
                          widget == window->progressControl())) {
                QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
            }
        }
    }
}

UnitAccessibility::~UnitAccessibility()
{
    for (QWidget* view : {static_cast<QWidget*>(window->surfaceWindow()),
                          static_cast<QWidget*>(window->offlineWindow()),
                          static_cast<QWidget*>(window->progressControl())}) {
        view->setProperty(contextProperty, QVariant());
    }
}

UnitAccessibility* UnitAccessibility::attachTo(ZAVIGui* window)
{
    auto made = std::make_unique<UnitAccessibility>(window);
    UnitAccessibility* access = made.get();
    window->attach(std::move(made));
    return access;
}

void UnitAccessibility::installFactory()
{
    // Qt asks the factory installed last first; QApplication installs the
    // one for Qt's widgets as it starts.
    QAccessible::removeFactory(&createInterface);
    QAccessible::installFactory(&createInterface);
}

UnitAccessibility* UnitAccessibility::of(const QWidget* view)
{
    return view
               ? qobject_cast<UnitAccessibility*>(view->property(contextProperty).value<QObject*>())
               : nullptr;
}

UnitAccessibility* UnitAccessibility::of(const QGraphicsItem* item)
{
    const QGraphicsScene* scene = item ? item->scene() : nullptr;
    if (!scene) {
        return nullptr;
    }
    for (QGraphicsView* view : scene->views()) {
        if (UnitAccessibility* found = of(view)) {
            return found;
        }
    }
    return nullptr;
}

QWidget* UnitAccessibility::surfaceView() const
{
    return window->surfaceWindow();
}

QList<QObject*> UnitAccessibility::viewParts(const QWidget* view) const
{
    QList<QObject*> parts;
    const auto addWidget = [&parts](QWidget* widget) {
        if (widget->isVisible()) {
            parts.append(widget);
        }
    };
    if (view == window->offlineWindow()) {
        parts.append(const_cast<SpokenText*>(&offline));
        addWidget(window->progressControl());
        addWidget(window->retryControl());
        parts.append(announcements->offlineNotice());
        return parts;
    }
    if (view != window->surfaceWindow()) {
        return parts;
    }
    Top* top = window->surfaceController();
    for (SurfaceButton* button : {static_cast<SurfaceButton*>(top->nextToAirButton()),
                                  static_cast<SurfaceButton*>(top->busyOutButton()),
                                  static_cast<SurfaceButton*>(top->priorityButton()),
                                  static_cast<SurfaceButton*>(top->autoAttendantButton())}) {
        if (button->isVisible()) {
            parts.append(button);
        }
    }
    parts.append(const_cast<SpokenText*>(&connection));
    addWidget(top->surfacesMenuBar());
    Lines* lines = window->linesController();
    for (uint i = 0; i < Lines::maxLines; ++i) {
        if (isShown(lines->line(i))) {
            parts.append(lines->line(i));
        }
    }
    Chat* chat = window->chatController();
    addWidget(chat->transcriptView());
    addWidget(chat->entryLine());
    addWidget(chat->sendControl());
    InfoEdit* editor = window->callerEditor();
    for (QWidget* widget : editor->fieldsInOrder()) {
        addWidget(widget);
    }
    parts.append(announcements->surfaceNotice());
    return parts;
}

QList<QObject*> UnitAccessibility::lineParts(const Line* line) const
{
    if (!isShown(line)) {
        return {};
    }
    auto* shown = const_cast<Line*>(line);
    return {shown->answerLamp(), shown->holdLamp(), shown->airLamp(), shown->dropItem()};
}

QObject* UnitAccessibility::holder(const QObject* part) const
{
    const auto found = buttons.constFind(part);
    if (found != buttons.constEnd() && found->line) {
        return const_cast<Line*>(found->line);
    }
    return window->surfaceWindow();
}

QRect UnitAccessibility::screenRect(const QGraphicsItem* item) const
{
    CustomGraphicsView* view = window->surfaceWindow();
    // A tilted lamp covers its rotated rectangle; the bounds hold it.
    const QPolygon shown = view->mapFromScene(item->mapToScene(item->boundingRect()));
    const QRect local = shown.boundingRect();
    return QRect(view->viewport()->mapToGlobal(local.topLeft()), local.size());
}

// Every unit window carries the same title, so the name tells them apart
// instead: who, where, how the connection stands, then the unit. It is
// read at each activation, so it says each of these once, and the address
// in words: "127.0.0.1:8080" is read digit by digit.
QString UnitAccessibility::viewName(const QWidget*) const
{
    QStringList words;
    if (!window->connectionUserName().isEmpty()) {
        words.append(window->connectionUserName());
    }
    const uint chosen = window->surfaceController()->selected();
    if (chosen < Top::surfaceCount) {
        words.append(tr("surface %1", "the surface a unit window stands for, read by screen "
                                      "readers, e.g. \"surface 2: Screener\"")
                         .arg(window->surfaceController()->surfaceAction(chosen)->text()));
    }
    words.append(window->connectionSummary());
    words.append(tr("unit %1", "which unit, read by screen readers, e.g. \"unit 10 dot 0 dot 0 "
                               "dot 5 port 8080\"")
                     .arg(addressWords(window->unitAddress(), window->unitPort())));
    return words.join(QStringLiteral(", "));
}

QString UnitAccessibility::addressWords(const QString& address, int port)
{
    QString host = address;
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']'))) {
        host = host.mid(1, host.size() - 2);
    }
    // Spaced out, each number is read as a number.
    host.replace(QLatin1Char('.'), QLatin1Char(' ') + tr("dot") + QLatin1Char(' '));
    host.replace(QLatin1Char(':'), QLatin1Char(' ') + tr("colon") + QLatin1Char(' '));
    return tr("%1 port %2", "a unit's address read by screen readers: the host in words, then "
                            "the port")
        .arg(host.simplified())
        .arg(port);
}

QString UnitAccessibility::viewDescription(const QWidget* view) const
{
    // The surface view's name says it all; the offline view tells why it
    // is offline.
    if (view == window->offlineWindow()) {
        return offline.text();
    }
    return QString();
}

QString UnitAccessibility::countdownText() const
{
    //: How long until the unit window tries to connect again, read by
    //: screen readers after "Next connection attempt"
    return tr("in %n seconds", nullptr, window->secondsToNextAttempt());
}

bool UnitAccessibility::isShown(const Line* line) const
{
    return const_cast<Line*>(line)->linePanel()->isVisible();
}

const Line* UnitAccessibility::focusedLine() const
{
    CustomGraphicsView* view = window->surfaceWindow();
    if (!view->hasFocus() || view->scene()->focusItem()) {
        return nullptr;
    }
    Lines* lines = window->linesController();
    for (uint i = 0; i < Lines::maxLines; ++i) {
        const Line* line = lines->line(i);
        if (const_cast<Line*>(line)->linePanel()->isHighlighted()) {
            return isShown(line) ? line : nullptr;
        }
    }
    return nullptr;
}

QString UnitAccessibility::lineName(const Line* line) const
{
    return tr("Line %1").arg(line->lineIndex() + 1);
}

QString UnitAccessibility::lineDescription(const Line* line) const
{
    auto* shown = const_cast<Line*>(line);
    QStringList words{line->stateWords()};
    // Colour codes 1-4 are calls, ours or remote; the others have no caller.
    const int code = shown->linePanel()->shownColorCode();
    if (code >= 1 && code <= 4) {
        const LineAttributes& caller = shown->callerAttributes();
        for (const QString& text : {caller.name, caller.location, caller.topic}) {
            if (!text.isEmpty()) {
                words.append(text);
            }
        }
        if (caller.genderidx == 1) {
            words.append(tr("male"));
        } else if (caller.genderidx == 2) {
            words.append(tr("female"));
        }
        if (caller.moodidx % 10 != 0) {
            words.append(tr("mood %1").arg(CallerInfo::moodName(caller.moodidx).toLower()));
        }
        // A ringing line is new anyway; a call says how long it has lasted.
        if (line->currentStatus().callPhase() != LineStatus::CallPhase::Ringing) {
            words.append(durationWords(line->elapsedSeconds()));
        }
    }
    if (shown->linePanel()->showsUtility()) {
        words.append(tr("utility line"));
    }
    return words.join(QStringLiteral(", "));
}

// Whole minutes: a text that changed every second would keep a screen
// reader's cache busy for nothing.
QString UnitAccessibility::durationWords(uint seconds) const
{
    const uint minutes = seconds / 60;
    if (minutes == 0) {
        return tr("less than a minute");
    }
    const uint hours = minutes / 60;
    const uint rest = minutes % 60;
    //: How long a call has lasted, read by screen readers
    const QString minuteWords = tr("%n minutes", nullptr, int(rest));
    if (hours == 0) {
        return minuteWords;
    }
    //: How long a call has lasted, read by screen readers
    const QString hourWords = tr("%n hours", nullptr, int(hours));
    return rest == 0
               ? hourWords
               : tr("%1 %2", "a duration: the hours, then the minutes").arg(hourWords, minuteWords);
}

bool UnitAccessibility::isShown(const SurfaceButton* button) const
{
    return button->isVisible();
}

QString UnitAccessibility::buttonName(const SurfaceButton* button) const
{
    const auto found = buttons.constFind(button);
    if (found == buttons.constEnd()) {
        return buttonLabel(button);
    }
    const uint number = found->line ? found->line->lineIndex() + 1 : 0;
    switch (found->kind) {
    case Kind::Answer:
        return tr("Answer line %1").arg(number);
    case Kind::Hold:
        return tr("Hold line %1").arg(number);
    case Kind::Air:
        return tr("Air line %1").arg(number);
    case Kind::Drop:
        return tr("Drop line %1").arg(number);
    case Kind::Next:
        return tr("Next");
    case Kind::Busy:
        return window->surfaceController()->isBusiedOut() ? tr("Un-busy") : tr("Busy");
    case Kind::Prio:
        return tr("Priority");
    case Kind::AutoAttendant:
        return tr("AA, auto attendant");
    }
    return buttonLabel(button);
}

QString UnitAccessibility::buttonDescription(const SurfaceButton* button) const
{
    const QString does = button->toolTip();
    const auto found = buttons.constFind(button);
    const bool lamp = found != buttons.constEnd() && found->line && found->kind != Kind::Drop;
    if (!lamp) {
        return does;
    }
    return tr("%1; %2", "accessible description of a lamp button: its lamp, then what it does")
        .arg(lampWords(*static_cast<const ColorButton*>(button)), does);
}

bool UnitAccessibility::isToggle(const SurfaceButton* button) const
{
    const auto found = buttons.constFind(button);
    return found != buttons.constEnd() && found->kind == Kind::AutoAttendant;
}

bool UnitAccessibility::isOn(const SurfaceButton* button) const
{
    return isToggle(button) &&
           static_cast<const ColorButton*>(button)->primaryColor() != ColorButton::Pale;
}

void UnitAccessibility::retranslate()
{
    // The bar holds the one menu; the menu's items name themselves.
    window->surfaceController()->surfacesMenuBar()->setAccessibleName(tr("Surfaces"));
    // What was announced, or waits to be, is in the language before.
    announcements->forget();
    refresh();
}

void UnitAccessibility::refresh()
{
    if (refreshPending) {
        return;
    }
    refreshPending = true;
    QMetaObject::invokeMethod(this, &UnitAccessibility::tellChanges, Qt::QueuedConnection);
}

void UnitAccessibility::tellChanges()
{
    refreshPending = false;
    const OfflinePanel& panel = window->offlineStatus();
    offline.setText(panel.shownDetailText().isEmpty()
                        ? panel.shownStatusText()
                        : tr("%1 %2", "connection state read by screen readers: the status, "
                                      "then its detail")
                              .arg(panel.shownStatusText(), panel.shownDetailText()));
    // The window's name says which unit and user this is.
    connection.setText(tr("Connection: %1", "connection state read by screen readers")
                           .arg(window->surfaceBadge().shownState()));
    // Qt passes no event on while no assistive technology listens; what
    // was reported is compared again once one does.
    if (!QAccessible::isActive()) {
        return;
    }
    Lines* lines = window->linesController();
    const Line* focus = focusedLine();
    for (uint i = 0; i < Lines::maxLines; ++i) {
        Line* line = lines->line(i);
        Reported now;
        now.shown = isShown(line);
        now.name = lineName(line);
        now.description = lineDescription(line);
        now.selected = line->linePanel()->isHighlighted();
        // The focused line's changes are said by the announcements; a
        // screen reader would read its new text as well, every minute of a
        // call. A line taking the focus is read afresh anyway.
        report(line, now, line == focus && line == toldFocus);
    }
    for (auto it = buttons.constBegin(); it != buttons.constEnd(); ++it) {
        auto* button = static_cast<SurfaceButton*>(const_cast<QObject*>(it.key()));
        Reported now;
        now.shown = isShown(button);
        now.name = buttonName(button);
        now.description = buttonDescription(button);
        now.on = isOn(button);
        report(button, now, false);
    }
    if (focus != toldFocus) {
        toldFocus = focus;
        if (focus) {
            QAccessibleEvent event(const_cast<Line*>(focus), QAccessible::Focus);
            QAccessible::updateAccessibility(&event);
        }
    }
}

void UnitAccessibility::report(QObject* part, const Reported& now, bool quietTexts)
{
    const auto found = reported.find(part);
    if (found == reported.end()) {
        // Nothing was said of it yet, so nothing has changed.
        reported.insert(part, now);
        return;
    }
    Reported& was = *found;
    if (quietTexts) {
        was.name = now.name;
        was.description = now.description;
    }
    if (now.shown != was.shown) {
        QAccessibleEvent event(part, now.shown ? QAccessible::ObjectShow : QAccessible::ObjectHide);
        QAccessible::updateAccessibility(&event);
    }
    if (now.name != was.name) {
        QAccessibleEvent event(part, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
    if (now.description != was.description) {
        QAccessibleEvent event(part, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&event);
    }
    if (now.on != was.on || now.selected != was.selected) {
        QAccessible::State changed;
        changed.checked = now.on != was.on;
        changed.selected = now.selected != was.selected;
        QAccessibleStateChangeEvent event(part, changed);
        QAccessible::updateAccessibility(&event);
    }
    was = now;
}
