#include "lines/linestatus.h"

struct LineStatus::Row
{
    const char* text;
    // No title: a call of ours.
    const char* title;
    // A call of ours in words, where only colours tell its state on the
    // surface; titled states are named by their title.
    const char* ownName;
    Lamp answer;
    Lamp air;
    LampRule rule;
    int colorCode;
    bool reset;
    CallPhase phase;
};

namespace {

using Lamp = LineStatus::Lamp;
using R = LineStatus::LampRule;
using P = LineStatus::CallPhase;

constexpr Lamp lampOff{ColorButton::Steady, ColorButton::Pale, ColorButton::Pale};
constexpr Lamp greenSlow{ColorButton::SlowBlink, ColorButton::Green, ColorButton::Pale};
constexpr Lamp greenFast{ColorButton::FastBlink, ColorButton::Green, ColorButton::Pale};
constexpr Lamp yellow{ColorButton::Steady, ColorButton::Yellow, ColorButton::Pale};
constexpr Lamp red{ColorButton::Steady, ColorButton::Red, ColorButton::Pale};

// The one table of the unit's line states.
const LineStatus::Row rows[] = {
    {"on hook (idle)", "Idle", nullptr, lampOff, lampOff, R::None, 0, true, P::Idle},
    {"disabled (loop thru)", "Line In Use", nullptr, lampOff, lampOff, R::None, 5, true, P::Idle},
    {"disabled (busied out)", "Line Busied Out", nullptr, lampOff, lampOff, R::None, 5, true,
     P::Idle},
    {"ringing", "Ringing", nullptr, greenSlow, lampOff, R::None, 3, true, P::Ringing},
    {"on hold", nullptr, "On Hold", lampOff, lampOff, R::Hold, 2, false, P::Holding},
    {"on screened hold", nullptr, "On Screened Hold", lampOff, lampOff, R::ScreenedHold, 2, false,
     P::Holding},
    {"remote (on hold)", "On Hold (Remote)", nullptr, lampOff, lampOff, R::Hold, 2, true,
     P::Holding},
    {"remote (on screened hold)", "On Screened Hold (Remote)", nullptr, lampOff, lampOff,
     R::ScreenedHold, 2, true, P::Holding},
    {"on auto attendant", "Auto Attendant", nullptr, greenFast, lampOff, R::None, 3, true,
     P::Waiting},
    {"remote (on auto attendant)", "Auto Attendant (Remote)", nullptr, greenFast, lampOff, R::None,
     3, true, P::Waiting},
    {"on handset", nullptr, "On Handset", yellow, lampOff, R::Handset, 3, false, P::Talking},
    {"remote (on handset)", "On Handset (Remote)", nullptr, yellow, lampOff, R::None, 3, true,
     P::Talking},
    {"on air", nullptr, "On Air", lampOff, lampOff, R::Air, 0, false, P::OnAir},
    {"remote (on air)", "On Air (Remote)", nullptr, lampOff, red, R::None, 1, false, P::OnAir},
    {"remote (busied out)", "Busied Out (Remote)", nullptr, lampOff, lampOff, R::None, 5, true,
     P::Idle},
    {"not installed", "Not Installed", nullptr, lampOff, lampOff, R::None, 5, true, P::Idle},
};

} // namespace

LineStatus::LineStatus(const QString& text) : statusText(text)
{
    for (const Row& candidate : rows) {
        if (text == QLatin1String(candidate.text)) {
            row = &candidate;
            break;
        }
    }
}

QStringList LineStatus::knownTexts()
{
    QStringList texts;
    for (const Row& candidate : rows) {
        texts.append(QString::fromLatin1(candidate.text));
    }
    return texts;
}

QString LineStatus::title() const
{
    return row && row->title ? QString::fromLatin1(row->title) : QString();
}

QString LineStatus::stateName() const
{
    if (!row) {
        return QStringLiteral("Unknown Status (%1)").arg(statusText);
    }
    return QString::fromLatin1(row->title ? row->title : row->ownName);
}

bool LineStatus::isCallOfOurs() const
{
    return row && !row->title;
}

LineStatus::Lamp LineStatus::answerLamp() const
{
    return row ? row->answer : lampOff;
}

LineStatus::Lamp LineStatus::airLamp() const
{
    return row ? row->air : lampOff;
}

LineStatus::LampRule LineStatus::lampRule() const
{
    return row ? row->rule : LampRule::None;
}

int LineStatus::colorCode() const
{
    return row ? row->colorCode : 5;
}

bool LineStatus::resetsCaller() const
{
    return row && row->reset;
}

LineStatus::CallPhase LineStatus::callPhase() const
{
    // Idle, disabled, busied out, not installed, and anything unknown.
    return row ? row->phase : CallPhase::Idle;
}
