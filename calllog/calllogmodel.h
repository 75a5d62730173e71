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
    enum Column { Time, Unit, Line, Name, Location, Topic, OnHold, OnAir, Outcome, ColumnCount };
    static constexpr int sortRole = Qt::UserRole;

    // m:ss, or h:mm:ss from an hour on.
    static QString duration(int seconds);
    // h:mm:ss always, which no spreadsheet takes for a time of day.
    static QString clockDuration(int seconds);
    // The default locale's short date with the full year, which two digits
    // would leave to guessing in a log that may span decades.
    static QString dateFormat();
    // A moment as a person reads it in the program's language: that date
    // and the locale's short time with seconds.
    static QString readableTime(qint64 ms);
    // How the call went: in progress, aired, answered or not answered, and
    // whether its end was seen.
    static QString outcome(const CallRecord& call);

    explicit CallLogModel(QObject* parent = nullptr);

    // The same calls in the same order (a running call's totals moving on)
    // change the rows in place, keeping selection and scrolling; others
    // replace them.
    void setCalls(QVector<CallRecord> calls);
    const CallRecord& call(int row) const { return rows.at(row); }
    // Tells the views that every title and text reads anew: the language
    // changed, and with it the dates and the outcomes.
    void retranslate();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QVector<CallRecord> rows;
};
