/*
 * Shows call records as a table model with one row per call. Text comes from static helpers that
 * format durations, local times with seconds, and outcomes, while sortRole returns raw numbers.
 * setCalls() updates the rows in place when the ids match the current rows one for one, and resets
 * the model otherwise. retranslate() only signals the views, which then read the headers and
 * display texts again in the current locale.
 */
#include "calllog/calllogmodel.h"

#include <QDateTime>
#include <QLocale>

QString CallLogModel::duration(int seconds)
{
    // For 3725 seconds: h = 1, m = 2, s = 5, giving "1:02:05". For 125 seconds the result is
    // "2:05".
    const int s = seconds % 60;
    const int m = seconds / 60 % 60;
    const int h = seconds / 3600;
    if (h > 0) {
        return QStringLiteral("%1:%2:%3")
            .arg(h)
            .arg(m, 2, 10, QLatin1Char('0'))
            .arg(s, 2, 10, QLatin1Char('0'));
    }
    return QStringLiteral("%1:%2").arg(m).arg(s, 2, 10, QLatin1Char('0'));
}

QString CallLogModel::clockDuration(int seconds)
{
    // The hours field is never dropped: 125 seconds gives "0:02:05".
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString CallLogModel::dateFormat()
{
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    // "M/d/yy" becomes "M/d/yyyy"; a format that already holds yyyy is left as it is.
    if (!format.contains(QLatin1String("yyyy"))) {
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    }
    return format;
}

QString CallLogModel::readableTime(qint64 ms)
{
    // The default locale is the language the program shows; the seconds
    // tell apart the calls of one busy minute, which its short time omits.
    const QLocale locale;
    QString timeFormat = locale.timeFormat(QLocale::ShortFormat);
    if (!timeFormat.contains(QLatin1Char('s'))) {
        // "h:mm AP" becomes "h:mm:ss AP"; a format that already shows seconds is kept.
        timeFormat.replace(QLatin1String("mm"), QLatin1String("mm:ss"));
    }
    // Milliseconds since the epoch, shown in the machine's local time.
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(ms).toLocalTime();
    return locale.toString(time.date(), dateFormat()) + QLatin1Char(' ') +
           locale.toString(time.time(), timeFormat);
}

QString CallLogModel::outcome(const CallRecord& call)
{
    if (!call.ended) {
        return tr("In progress");
    }
    // On air is checked first, so a call that aired reads "Aired" even though it was also
    // answered.
    const QString how = call.onAir      ? tr("Aired")
                        : call.answered ? tr("Answered")
                                        : tr("Not answered");
    return call.endUnseen ? tr("%1, end not seen").arg(how) : how;
}

CallLogModel::CallLogModel(QObject* parent) : QAbstractTableModel(parent) {}

void CallLogModel::setCalls(QVector<CallRecord> calls)
{
    // Same means the same ids in the same places: [4,5] against [4,5] updates in place, while
    // [4,5,6] or [5,4] resets the model.
    bool same = calls.size() == rows.size();
    for (int i = 0; same && i < rows.size(); ++i) {
        same = calls.at(i).id == rows.at(i).id;
    }
    if (!same) {
        beginResetModel();
        rows = std::move(calls);
        endResetModel();
        return;
    }
    rows = std::move(calls);
    if (!rows.isEmpty()) {
        // Every cell is marked changed, since any total of a running call may have moved.
        emit dataChanged(index(0, 0), index(rows.size() - 1, ColumnCount - 1));
    }
}

int CallLogModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows.size();
}

int CallLogModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant CallLogModel::data(const QModelIndex& index, int role) const
{
    // Only the display role and sortRole get answers; other roles return an empty value.
    if (!index.isValid() || index.row() >= rows.size() ||
        (role != Qt::DisplayRole && role != sortRole)) {
        return QVariant();
    }
    const CallRecord& c = rows.at(index.row());
    const bool display = role == Qt::DisplayRole;
    switch (index.column()) {
    case Time:
        if (display) {
            return readableTime(c.started);
        }
        // Times sort by their millisecond value, not by the locale text.
        return c.started;
    case Unit:
        return c.unitKey;
    case Line:
        // Shown one-based, as on the surface.
        return display ? QVariant(QString::number(c.line + 1)) : QVariant(c.line);
    case Name:
        return c.name;
    case Location:
        return c.location;
    case Topic:
        return c.topic;
    case OnHold:
        return display ? QVariant(duration(c.holdSeconds)) : QVariant(c.holdSeconds);
    case OnAir:
        return display ? QVariant(duration(c.airSeconds)) : QVariant(c.airSeconds);
    case Outcome:
        // The outcome is text for both roles, so it sorts alphabetically.
        return outcome(c);
    default:
        return QVariant();
    }
}

QVariant CallLogModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        // Vertical headers and other roles are left to the base class.
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    switch (section) {
    case Time:
        return tr("Time");
    case Unit:
        return tr("Unit");
    case Line:
        return tr("Line");
    case Name:
        return tr("Name");
    case Location:
        return tr("Location");
    case Topic:
        return tr("Topic");
    case OnHold:
        return tr("On Hold");
    case OnAir:
        return tr("On Air");
    case Outcome:
        return tr("Outcome");
    default:
        return QVariant();
    }
}

void CallLogModel::retranslate()
{
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
    if (!rows.isEmpty()) {
        // Only the display role changes with the language; the sort values stay as they were.
        emit dataChanged(index(0, 0), index(int(rows.size()) - 1, ColumnCount - 1),
                         {Qt::DisplayRole});
    }
}
