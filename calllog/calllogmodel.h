#pragma once

#include "calllog/callrecord.h"

#include <QAbstractTableModel>
#include <QVector>

// Calls as a producer reads them: one row a call, the columns below. The
// display role gives the texts, sortRole the values to sort by (times in
// milliseconds, durations in seconds).
class CallLogModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { Time, Unit, Line, Name, Location, Topic, OnHold, OnAir, ColumnCount };
    static constexpr int sortRole = Qt::UserRole;

    // m:ss, or h:mm:ss from an hour on.
    static QString duration(int seconds);

    explicit CallLogModel(QObject* parent = nullptr);

    void setCalls(QVector<CallRecord> calls);
    const CallRecord& call(int row) const { return rows.at(row); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QVector<CallRecord> rows;
};
