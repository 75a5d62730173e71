/*
 * Maps the unit's raw line-status words to how a line shows them, through one constant table of
 * rows. A LineStatus keeps the raw text and a pointer to the row it matched when it was built.
 * Every accessor reads that row, and falls back to off lamps, no lamp rule, colour code 5 and the
 * Idle phase when no row matched, so an unknown status still shows. Titles and names are only
 * marked for translation in the table and are translated when asked for, so a language change
 * shows without rebuilding the status.
 */
#include "lines/linestatus.h"

#include <QCoreApplication>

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
    // Selects the lamp logic Line applies beyond the fixed answer and air lamps: hold blinking,
    // the air channel and lock, or whose handset.
    LampRule rule;
    // Line treats codes 1 to 4 as calls that carry a caller. Own "on air" has 0 here; Line
    // replaces it with 1 or 4 on air channel 0 or 1.
    int colorCode;
    // When set, Line sends its line's caller-attribute reset after applying the status.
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

// The one table of the unit's line states. The first column is the unit's
// own word and stays as it is; the titles and names are shown and
// translated. A title is the line panel's headline: 275 px in Arial 12 bold
// (420 px in 18 bold on a double-height line).
const LineStatus::Row rows[] = {
    {"on hook (idle)", QT_TRANSLATE_NOOP("LineStatus", "Idle"), nullptr, lampOff, lampOff, R::None,
     0, true, P::Idle},
    {"disabled (loop thru)", QT_TRANSLATE_NOOP("LineStatus", "Line In Use"), nullptr, lampOff,
     lampOff, R::None, 5, true, P::Idle},
    {"disabled (busied out)", QT_TRANSLATE_NOOP("LineStatus", "Line Busied Out"), nullptr, lampOff,
     lampOff, R::None, 5, true, P::Idle},
    {"ringing", QT_TRANSLATE_NOOP("LineStatus", "Ringing"), nullptr, greenSlow, lampOff, R::None, 3,
     true, P::Ringing},
    {"on hold", nullptr, QT_TRANSLATE_NOOP("LineStatus", "On Hold"), lampOff, lampOff, R::Hold, 2,
     false, P::Holding},
    {"on screened hold", nullptr, QT_TRANSLATE_NOOP("LineStatus", "On Screened Hold"), lampOff,
     lampOff, R::ScreenedHold, 2, false, P::Holding},
    {"remote (on hold)", QT_TRANSLATE_NOOP("LineStatus", "On Hold (Remote)"), nullptr, lampOff,
     lampOff, R::Hold, 2, true, P::Holding},
    {"remote (on screened hold)", QT_TRANSLATE_NOOP("LineStatus", "On Screened Hold (Remote)"),
     nullptr, lampOff, lampOff, R::ScreenedHold, 2, true, P::Holding},
    {"on auto attendant", QT_TRANSLATE_NOOP("LineStatus", "Auto Attendant"), nullptr, greenFast,
     lampOff, R::None, 3, true, P::Waiting},
    {"remote (on auto attendant)", QT_TRANSLATE_NOOP("LineStatus", "Auto Attendant (Remote)"),
     nullptr, greenFast, lampOff, R::None, 3, true, P::Waiting},
    {"on handset", nullptr, QT_TRANSLATE_NOOP("LineStatus", "On Handset"), yellow, lampOff,
     R::Handset, 3, false, P::Talking},
    {"remote (on handset)", QT_TRANSLATE_NOOP("LineStatus", "On Handset (Remote)"), nullptr, yellow,
     lampOff, R::None, 3, true, P::Talking},
    {"on air", nullptr, QT_TRANSLATE_NOOP("LineStatus", "On Air"), lampOff, lampOff, R::Air, 0,
     false, P::OnAir},
    {"remote (on air)", QT_TRANSLATE_NOOP("LineStatus", "On Air (Remote)"), nullptr, lampOff, red,
     R::None, 1, false, P::OnAir},
    {"remote (busied out)", QT_TRANSLATE_NOOP("LineStatus", "Busied Out (Remote)"), nullptr,
     lampOff, lampOff, R::None, 5, true, P::Idle},
    {"not installed", QT_TRANSLATE_NOOP("LineStatus", "Not Installed"), nullptr, lampOff, lampOff,
     R::None, 5, true, P::Idle},
};

// Uses the same "LineStatus" context as the QT_TRANSLATE_NOOP marks; a text without a translation
// comes back as written.
QString shown(const char* text)
{
    return QCoreApplication::translate("LineStatus", text);
}

} // namespace

LineStatus::LineStatus(const QString& text) : statusText(text)
{
    for (const Row& candidate : rows) {
        // Exact, case-sensitive match, first row wins: "on hold" finds its row, "On Hold" finds
        // none and becomes an unknown status.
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
    return row && row->title ? shown(row->title) : QString();
}

QString LineStatus::stateName() const
{
    if (!row) {
        // An unmatched "foo" reads "Unknown Status (foo)", so the raw word is never lost.
        return QCoreApplication::translate("LineStatus", "Unknown Status (%1)").arg(statusText);
    }
    // Every row has a title or an own name, so the text passed to translation is never null.
    return shown(row->title ? row->title : row->ownName);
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
    // The same code as the disabled and not-installed rows, which carry no caller.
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
