/*
 * Translates between a CallRecord and a row of the calls table. columns() names the columns in the
 * order read() takes them from a query, from any starting index. changeableColumns() and
 * changeableValues() give the columns an update may set, paired by position with their values. A
 * time of 0 is written as NULL, a null text as an empty string, and a phase as a word that reads
 * back as the same phase.
 */
#include "calllog/callrow.h"

#include <QSqlQuery>

namespace {

// read() indexes by this order, so a column added or moved here must be matched there;
// columnCount() is the length of this list.
const char* const columnNames[] = {
    "id",          "unit",      "line",       "started",      "rang",        "answered",
    "on_air",      "off_air",   "ended",      "hold_seconds", "air_seconds", "name",
    "location",    "topic",     "notes",      "gender",       "mood",        "phase",
    "phase_since", "last_seen", "end_unseen", "seen_by"};

// Paired by position with changeableValues(). The id, unit, line, started and seen_by columns are
// absent, so an update never moves a call to another unit, line or start. The name_key and
// location_key columns are written but read() does not take them.
const char* const changeable[] = {"rang",       "answered",     "on_air",      "off_air",
                                  "ended",      "hold_seconds", "air_seconds", "name",
                                  "location",   "topic",        "notes",       "gender",
                                  "mood",       "phase",        "phase_since", "last_seen",
                                  "end_unseen", "name_key",     "location_key"};

struct PhaseName
{
    CallRecord::Phase phase;
    const char* name;
};
// Idle is stored as the empty word, and phaseNamed() also reads any unknown word as Idle.
const PhaseName phaseNames[] = {
    {CallRecord::Phase::Idle, ""},           {CallRecord::Phase::Ringing, "ringing"},
    {CallRecord::Phase::Waiting, "waiting"}, {CallRecord::Phase::Talking, "talking"},
    {CallRecord::Phase::Holding, "holding"}, {CallRecord::Phase::OnAir, "on air"},
};

} // namespace

QString CallRow::columns(const QString& prefix)
{
    QStringList out;
    for (const char* name : columnNames) {
        out.append(prefix + QLatin1String(name));
    }
    return out.join(QLatin1String(", "));
}

int CallRow::columnCount()
{
    return int(sizeof columnNames / sizeof columnNames[0]);
}

// `first` is the index of the id column in the query, so a query may select other columns before
// these; with first 3, the phase is value 20.
CallRecord CallRow::read(const QSqlQuery& q, int first)
{
    CallRecord c;
    c.id = q.value(first + 0).toLongLong();
    c.unitKey = q.value(first + 1).toString();
    c.line = q.value(first + 2).toUInt();
    c.started = q.value(first + 3).toLongLong();
    c.rang = q.value(first + 4).toLongLong();
    c.answered = q.value(first + 5).toLongLong();
    c.onAir = q.value(first + 6).toLongLong();
    c.offAir = q.value(first + 7).toLongLong();
    c.ended = q.value(first + 8).toLongLong();
    c.holdSeconds = q.value(first + 9).toInt();
    c.airSeconds = q.value(first + 10).toInt();
    c.name = q.value(first + 11).toString();
    c.location = q.value(first + 12).toString();
    c.topic = q.value(first + 13).toString();
    c.notes = q.value(first + 14).toString();
    c.gender = q.value(first + 15).toString();
    c.mood = q.value(first + 16).toString();
    c.phase = phaseNamed(q.value(first + 17).toString());
    c.phaseSince = q.value(first + 18).toLongLong();
    c.lastSeen = q.value(first + 19).toLongLong();
    c.endUnseen = q.value(first + 20).toInt() != 0;
    c.seenBy = q.value(first + 21).toString();
    return c;
}

QStringList CallRow::changeableColumns()
{
    QStringList out;
    for (const char* name : changeable) {
        out.append(QLatin1String(name));
    }
    return out;
}

QVariantList CallRow::changeableValues(const CallRecord& c)
{
    return {moment(c.rang),
            moment(c.answered),
            moment(c.onAir),
            moment(c.offAir),
            moment(c.ended),
            c.holdSeconds,
            c.airSeconds,
            text(c.name),
            text(c.location),
            text(c.topic),
            text(c.notes),
            text(c.gender),
            text(c.mood),
            text(phaseName(c.phase)),
            moment(c.phaseSince),
            moment(c.lastSeen),
            int(c.endUnseen),
            text(textKey(c.name)),
            text(textKey(c.location))};
}

QString CallRow::phaseName(CallRecord::Phase phase)
{
    for (const PhaseName& p : phaseNames) {
        if (p.phase == phase) {
            return QLatin1String(p.name);
        }
    }
    return QString();
}

CallRecord::Phase CallRow::phaseNamed(const QString& name)
{
    for (const PhaseName& p : phaseNames) {
        if (name == QLatin1String(p.name)) {
            return p.phase;
        }
    }
    return CallRecord::Phase::Idle;
}

QVariant CallRow::moment(qint64 ms)
{
    // NULL reads back through toLongLong() as 0, so a time round-trips unchanged.
    return ms ? QVariant(ms) : QVariant();
}

QVariant CallRow::text(const QString& value)
{
    // A null QString is stored as '' rather than NULL.
    return value.isNull() ? QVariant(QStringLiteral("")) : QVariant(value);
}

// Drops every white-space character and case-folds the rest: "Ann  Lee" and "annlee" give the same
// key "annlee".
QString CallRow::textKey(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (!c.isSpace()) {
            out.append(c);
        }
    }
    return out.toCaseFolded();
}
