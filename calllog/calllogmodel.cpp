#include "calllog/calllogmodel.h"

#include <QDateTime>

QString CallLogModel::duration(int seconds)
{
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
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString CallLogModel::outcome(const CallRecord& call)
{
    if (!call.ended) {
        return tr("In progress");
    }
    const QString how = call.onAir      ? tr("Aired")
                        : call.answered ? tr("Answered")
                                        : tr("Not answered");
    return call.endUnseen ? tr("%1, end not seen").arg(how) : how;
}

CallLogModel::CallLogModel(QObject* parent) : QAbstractTableModel(parent) {}

void CallLogModel::setCalls(QVector<CallRecord> calls)
{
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
    if (!index.isValid() || index.row() >= rows.size() ||
        (role != Qt::DisplayRole && role != sortRole)) {
        return QVariant();
    }
    const CallRecord& c = rows.at(index.row());
    const bool display = role == Qt::DisplayRole;
    switch (index.column()) {
    case Time:
        if (display) {
            return QDateTime::fromMSecsSinceEpoch(c.started).toLocalTime().toString(
                QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        }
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
        return outcome(c);
    default:
        return QVariant();
    }
}

QVariant CallLogModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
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
