/*
 * Turns cells into comma-separated text: field() escapes one cell and record() joins the escaped
 * cells with commas and ends the record with CRLF.
 */
#include "calllog/csvwriter.h"

const char CsvWriter::byteOrderMark[] = "\xEF\xBB\xBF";

QString CsvWriter::field(const QString& cell)
{
    QString text = cell;
    // The apostrophe goes on before the quoting test, so it ends up inside the quotes, e.g. =1,2
    // becomes "'=1,2".
    if (!text.isEmpty() && QStringLiteral("=+-@\t\r").contains(text.at(0))) {
        text.prepend(QLatin1Char('\''));
    }
    const bool quote = text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) ||
                       text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
    if (!quote) {
        return text;
    }
    text.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString CsvWriter::record(const QStringList& cells)
{
    QStringList fields;
    fields.reserve(cells.size());
    for (const QString& cell : cells) {
        fields.append(field(cell));
    }
    return fields.join(QLatin1Char(',')) + QLatin1String("\r\n");
}
