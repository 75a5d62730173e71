#include "lines/line.h"

#include "lines/surface.h"
#include "message/message.h"
#include "session/ipcobject.h"

#include <QDateTime>
#include <QGraphicsScene>

#include <cstdlib>
#include <initializer_list>
#include <tuple>
#include <utility>

namespace {

using Lamp = LineStatus::Lamp;
using LampRule = LineStatus::LampRule;

constexpr Lamp lampOff{ColorButton::Steady, ColorButton::Pale, ColorButton::Pale};

void setLamp(ColorButton& button, const Lamp& lamp)
{
    button.setState(lamp.mode, lamp.color, lamp.alt);
}

void putTwoDigits(QChar* out, uint value)
{
    out[0] = QLatin1Char(char('0' + value / 10 % 10));
    out[1] = QLatin1Char(char('0' + value % 10));
}

} // namespace

QStringList Line::knownStatuses()
{
    return LineStatus::knownTexts();
}

Line::Line(QGraphicsScene* scene, IPCObject* session, uint index)
    : scene(scene), session(session), index(index)
{
    layOut();

    panel.setLineNumber(static_cast<int>(index) + 1);
    panel.setZValue(0);
    scene->addItem(&panel);

    for (ColorButton* lamp : {&answerButton, &holdButton, &airButton}) {
        lamp->setZValue(1);
        scene->addItem(lamp);
    }
    setButtonTexts();
    dropButton.setZValue(1);
    scene->addItem(&dropButton);

    connect(&answerButton, &SurfaceButton::buttonPressed, this, &Line::answerPressed);
    connect(&holdButton, &SurfaceButton::buttonPressed, this, &Line::holdPressed);
    connect(&airButton, &SurfaceButton::buttonPressed, this, &Line::airPressed);
    connect(&dropButton, &SurfaceButton::buttonPressed, this, &Line::dropPressed);
    for (SurfaceButton* button : std::initializer_list<SurfaceButton*>{&answerButton, &holdButton,
                                                                       &airButton, &dropButton}) {
        connect(button, &SurfaceButton::buttonPressed, this, &Line::panelSelected);
    }
    connect(&panel, &LinePanel::selected, this, &Line::panelSelected);
}

// The items are members: their destructors take them off the scene.
Line::~Line() = default;

void Line::setButtonTexts()
{
    // The tooltips say what a press does; the lamps' colours are the unit's.
    const std::tuple<ColorButton*, QString, QString> lamps[] = {
        //: Lamp button on each line of the surface: an oval face about 46 px wide, Arial 8 bold
        {&answerButton, tr("ANSWER", "lamp button"),
         tr("ANSWER: take line %1's call on the handset of the surface you stand for")},
        //: Lamp button on each line of the surface: an oval face about 46 px wide, Arial 8 bold
        {&holdButton, tr("HOLD", "lamp button"),
         tr("HOLD: put line %1's call on hold at the surface you stand for")},
        //: Lamp button on each line of the surface: an oval face about 46 px wide, Arial 8 bold;
        //: the studio's word for a call being broadcast, not the chat's Send
        {&airButton, tr("AIR", "lamp button"),
         tr("AIR: put line %1's call on air (studio surfaces only); pressed on a call on air, "
            "lock or unlock it there")}};
    for (const auto& [lamp, label, tip] : lamps) {
        lamp->setText(label);
        lamp->setToolTip(tip.arg(index + 1));
    }
    dropButton.setToolTip(tr("DROP: end line %1's call").arg(index + 1));
    // DROP is painted with the language of the moment.
    dropButton.update();
}

void Line::retranslate()
{
    setButtonTexts();
    // Nothing to say again before the unit's first report.
    if (status.text().isEmpty()) {
        return;
    }
    if (!status.isKnown()) {
        showLiteral(status.stateName());
    } else if (!status.isCallOfOurs()) {
        showLiteral(status.title());
    } else {
        updateCallerText();
    }
    panel.setStateTag(stateTag());
    // Built anew even though its inputs are the same.
    toolTipInputs = ToolTipInputs();
    updateToolTip();
    panel.update();
}

void Line::updateStatus(const QString& newStatus, bool newLocked, bool newOverrideFlag,
                        bool newPriority, uint newRingNum, uint newCallTime, bool newUtility,
                        int newLocationId)
{
    status = LineStatus(newStatus);
    locked = newLocked;
    overrideFlag = newOverrideFlag;
    priority = newPriority;
    ringNum = newRingNum;
    callTime = newCallTime;
    utility = newUtility;
    locationId = newLocationId;

    panel.setUtility(utility);

    if (!status.isKnown()) {
        setLamp(answerButton, lampOff);
        setLamp(holdButton, lampOff);
        setLamp(airButton, lampOff);
        showLiteral(status.stateName());
        panel.setColorCode(5);
        panel.setStateTag(QString());
        updateToolTip();
        return;
    }

    const LampRule rule = status.lampRule();
    Lamp answer = status.answerLamp();
    handsetHere = rule == LampRule::Handset && associated && surface && locationId == surface->id;
    if (handsetHere) {
        answer = {ColorButton::Steady, ColorButton::Green, ColorButton::Pale};
    }
    setLamp(answerButton, answer);
    if (rule == LampRule::Hold || rule == LampRule::ScreenedHold) {
        applyHoldRule(rule == LampRule::ScreenedHold);
    } else {
        setLamp(holdButton, lampOff);
    }
    const bool airRule = rule == LampRule::Air;
    if (!airRule) {
        setLamp(airButton, status.airLamp());
    } else if (onAirChannel()) {
        airButton.setState(locked ? ColorButton::Steady : ColorButton::FastBlink,
                           locationId == 0 ? ColorButton::Red : ColorButton::Blue,
                           ColorButton::Pale);
    }

    if (!status.isCallOfOurs()) {
        showLiteral(status.title());
    } else {
        updateCallerText();
    }

    if (!airRule) {
        panel.setColorCode(status.colorCode());
    } else if (onAirChannel()) {
        panel.setColorCode(locationId == 0 ? 1 : 4);
    }

    panel.setStateTag(stateTag());
    showRemoteMood();
    updateToolTip();
    if (status.resetsCaller()) {
        sendAttributeReset();
    }
}

void Line::applyHoldRule(bool screened)
{
    if (priority) {
        holdButton.setState(ColorButton::FastBlink, ColorButton::Green, ColorButton::Yellow);
    } else if (screened) {
        holdButton.setState(ColorButton::FastBlink, ColorButton::Yellow, ColorButton::Pale);
    } else {
        holdButton.setState(ColorButton::Steady, ColorButton::Yellow, ColorButton::Pale);
    }
}

// Air channel 0 is red, channel 1 blue; on any other location a call on air
// leaves the AIR lamp and the colour as they were.
bool Line::onAirChannel() const
{
    return locationId == 0 || locationId == 1;
}

void Line::showLiteral(const QString& text)
{
    panel.setAllTexts(text, QString(), QString(), QString());
}

void Line::sendAttributeReset()
{
    if (attributeReset.name.empty()) {
        attributeReset = CallerInfo::resetMessage(index);
    }
    session->sendMessage(attributeReset);
}

QString Line::stateWords() const
{
    QString words = status.stateName();
    switch (status.lampRule()) {
    case LampRule::Hold:
    case LampRule::ScreenedHold:
        if (priority) {
            words = tr("%1, priority caller").arg(words);
        }
        break;
    case LampRule::Air:
        if (onAirChannel()) {
            words = tr("%1, %2", "a state in words, then its air channel")
                        .arg(words, locationId == 0 ? tr("red channel") : tr("blue channel"));
            if (locked) {
                words = tr("%1, locked").arg(words);
            }
        }
        break;
    case LampRule::Handset:
        words = handsetHere ? tr("%1 here").arg(words)
                            : tr("%1 at surface %2").arg(words).arg(locationId + 1);
        break;
    case LampRule::None:
        break;
    }
    return words;
}

// Only what the box's colour or a lamp's colour would otherwise tell alone:
// titled states say what they are already.
QString Line::stateTag() const
{
    QStringList words;
    // The tags begin the panel's detail row in Arial 9 bold and push the
    // caller's topic aside: translations keep them as short.
    switch (status.lampRule()) {
    case LampRule::Hold:
    case LampRule::ScreenedHold:
        if (status.isCallOfOurs()) {
            words.append(status.lampRule() == LampRule::Hold ? tr("HOLD", "state tag")
                                                             : tr("SCREENED", "state tag"));
        }
        if (priority) {
            words.append(tr("PRIO", "state tag"));
        }
        break;
    case LampRule::Air:
        if (!onAirChannel()) {
            words.append(tr("ON AIR", "state tag"));
            break;
        }
        words.append(locationId == 0 ? tr("AIR RED", "state tag") : tr("AIR BLUE", "state tag"));
        if (locked) {
            words.append(tr("LOCKED", "state tag"));
        }
        break;
    case LampRule::Handset:
        words.append(handsetHere ? tr("HANDSET", "state tag")
                                 : tr("HANDSET %1", "state tag").arg(locationId + 1));
        break;
    case LampRule::None:
        break;
    }
    return words.join(QLatin1Char(' '));
}

void Line::setAttributes(const LineAttributes& caller)
{
    attributes = caller;
    updateCallerText();
    showRemoteMood();
    updateToolTip();
}

void Line::showRemoteMood()
{
    // A remote call shows its status text, not the caller, but its box still
    // carries the emoticon: it must be this caller's, not the one of the last
    // call of ours on the line.
    const int code = panel.shownColorCode();
    if (!hasCall() && code >= 1 && code <= 4) {
        panel.setMood(static_cast<int>(attributes.moodidx % 10));
    }
}

void Line::updateToolTip()
{
    // Colour codes 1-4 are calls, ours or remote; the rest carry no caller.
    const int code = panel.shownColorCode();
    const bool call = code >= 1 && code <= 4;
    ToolTipInputs inputs{status.text(), code, QString(), QString(), QString(), 0};
    if (call) {
        inputs.name = attributes.name;
        inputs.location = attributes.location;
        inputs.topic = attributes.topic;
        inputs.sinceMs = QDateTime::currentMSecsSinceEpoch() - qint64(callTime) * 1000;
        // A report comes at any moment of the unit's second: the same state
        // keeps the clock time it showed rather than jitter by a second.
        if (toolTipInputs.colorCode == code && toolTipInputs.status == inputs.status &&
            std::abs(inputs.sinceMs - toolTipInputs.sinceMs) < 2000) {
            inputs.sinceMs = toolTipInputs.sinceMs;
        }
    }
    if (inputs == toolTipInputs) {
        return;
    }
    toolTipInputs = inputs;

    // A call of ours has no title: its state's name, translated as the rest.
    const QString shown = status.text().isEmpty() ? tr("Idle") : status.stateName();
    QStringList rows{tr("Line %1: %2").arg(index + 1).arg(shown)};
    if (call) {
        if (!attributes.name.isEmpty()) {
            rows.append(attributes.location.isEmpty()
                            ? attributes.name
                            : tr("%1, %2", "line tooltip: the caller's name, then location")
                                  .arg(attributes.name, attributes.location));
        }
        if (!attributes.topic.isEmpty()) {
            rows.append(tr("Topic: %1").arg(attributes.topic));
        }
        // A clock time, so the text need not change with every tick.
        rows.append(tr("In this state since %1")
                        .arg(QDateTime::fromMSecsSinceEpoch(inputs.sinceMs)
                                 .toString(QStringLiteral("HH:mm:ss"))));
    }
    panel.setLineToolTip(rows.join(QLatin1Char('\n')));
}

bool Line::hasCall() const
{
    return status.isCallOfOurs();
}

void Line::updateCallerText()
{
    if (!hasCall()) {
        return;
    }
    const QString headline =
        attributes.location.isEmpty()
            ? attributes.name
            : QStringLiteral("%1 (%2)").arg(attributes.name, attributes.location);
    const QString detail = attributes.notes.isEmpty()
                               ? attributes.topic
                               : QStringLiteral("%1 (%2)").arg(attributes.topic, attributes.notes);
    panel.setTexts(headline, detail);

    //: One-letter mark on the line panel: the caller's gender is not given
    QString mark = tr("?");
    QString meaning = tr("Caller's gender not given");
    if (attributes.genderidx == 1) {
        //: One-letter mark on the line panel for a male caller
        mark = tr("M");
        meaning = tr("Male caller");
    } else if (attributes.genderidx == 2) {
        //: One-letter mark on the line panel for a female caller
        mark = tr("F");
        meaning = tr("Female caller");
    }
    panel.setGenderMark(mark);
    panel.setGenderToolTip(meaning);
    panel.setMood(static_cast<int>(attributes.moodidx % 10));
    updateTimerText();
}

void Line::updateTimerText()
{
    if (!hasCall()) {
        return;
    }
    const uint t = callTime;
    uint hours = 0;
    uint minutes = 0;
    uint seconds = t;
    if (t >= 60) {
        seconds = t % 60;
        minutes = t / 60;
        if (minutes > 59) {
            hours = t / 3600;
            minutes %= 60;
        }
    }
    // Twelve lines every second: written in place, not through arg().
    QString text;
    if (hours > 23) {
        text = QString::number(t / 86400) + QLatin1String("d ");
        hours %= 24;
    }
    const int start = text.size();
    text.resize(start + 8);
    QChar* out = text.data() + start;
    putTwoDigits(out, hours);
    out[2] = QLatin1Char(':');
    putTwoDigits(out + 3, minutes);
    out[5] = QLatin1Char(':');
    putTwoDigits(out + 6, seconds);
    panel.setTimerText(text);
}

void Line::tick()
{
    ++callTime;
    updateTimerText();
}

void Line::layOut()
{
    const qreal b = 58 * static_cast<int>(index) * rows;
    panel.setPos(5, b + 65);
    if (large) {
        answerButton.setPos(5, b + 155);
        holdButton.setPos(75, b + 155);
        airButton.setPos(575, b + 155);
        dropButton.setPos(630, b + 145);
    } else {
        answerButton.setPos(5, b + 101);
        holdButton.setPos(75, b + 101);
        airButton.setPos(575, b + 101);
        dropButton.setPos(630, b + 90);
    }
}

void Line::setVisible(bool visible)
{
    answerButton.setVisible(visible);
    holdButton.setVisible(visible);
    airButton.setVisible(visible);
    dropButton.setVisible(visible);
    panel.setVisible(visible);
}

void Line::setLarge(bool on)
{
    large = on;
    rows = on ? 2 : 1;
}

void Line::setAssociation(bool assoc, Surface* surf)
{
    associated = assoc;
    surface = surf;
}

void Line::blink(int tick)
{
    answerButton.blink(tick);
    holdButton.blink(tick);
    airButton.blink(tick);
}

void Line::answerPressed()
{
    if (associated) {
        session->answerLine(index);
    }
    emit selected(index);
}

void Line::holdPressed()
{
    session->holdLine(index);
    emit selected(index);
}

// Only a studio surface puts calls on air; on a line already on air the
// button toggles its lock instead.
void Line::airPressed()
{
    if (associated && surface && surface->type == Surface::Studio) {
        // Only our own "on air" follows the air rule.
        if (status.lampRule() == LampRule::Air) {
            session->setLineLocked(index, !locked);
        } else {
            session->airLine(index);
        }
    }
    emit selected(index);
}

void Line::dropPressed()
{
    session->dropLine(index);
}

void Line::panelSelected()
{
    emit selected(index);
}
