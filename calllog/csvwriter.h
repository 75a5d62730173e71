#pragma once

#include <QString>
#include <QStringList>

// Text for comma-separated files as RFC 4180 writes them: CRLF after every
// record, a field quoted when it holds a comma, a quote, CR or LF, quotes
// doubled. A cell that a spreadsheet would take for a formula (one that
// starts with =, +, -, @, a tab or a carriage return) gets a leading
// apostrophe, so that opening an export never runs what a caller's name or
// topic contained.
class CsvWriter
{
public:
    // Starts a file: a spreadsheet reads UTF-8 only after its byte order mark.
    static const char byteOrderMark[];

    static QString field(const QString& cell);
    static QString record(const QStringList& cells);
};
