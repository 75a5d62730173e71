#pragma once

#include "calllog/callrecord.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

class QSqlQuery;

// How a CallRecord is laid out in a row of a "calls" table: the local file
// and the shared server name the columns alike, so that one set of queries
// reads either. Times are bigint milliseconds (NULL for 0), durations
// seconds, phases fixed words, texts '' for nothing.
class CallRow
{
public:
    // The columns readCall() reads, in its order.
    static QString columns(const QString& prefix = QString());
    // How many columns() names: where a query's own columns after them
    // begin.
    static int columnCount();
    // Reads a call whose columns start at `first`.
    static CallRecord read(const QSqlQuery& q, int first = 0);
    // What a window changes in a call, names and values in one order.
    static QStringList changeableColumns();
    static QVariantList changeableValues(const CallRecord& c);

    static QString phaseName(CallRecord::Phase phase);
    static CallRecord::Phase phaseNamed(const QString& name);
    // 0 ("did not happen") as NULL.
    static QVariant moment(qint64 ms);
    // A null QString as '': Qt binds it as NULL.
    static QVariant text(const QString& value);
    // A name or a location without case or white space.
    static QString textKey(const QString& text);
};
