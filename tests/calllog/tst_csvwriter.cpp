/*
 * Checks CsvWriter's static field() and record() against expected text, one data row per cell run
 * through fields(). By these rows, a cell holding a comma, quote, carriage return or line feed is
 * wrapped in double quotes with inner quotes doubled. A cell starting with =, +, -, @, tab or
 * carriage return gets an apostrophe in front first, and is then quoted if it still needs it.
 */
#include "calllog/csvwriter.h"

#include <QtTest>

// What a spreadsheet reads back from the call log's export.
class TestCsvWriter : public QObject
{
    Q_OBJECT

private slots:
    void fields_data();
    void fields();
    void records();
};

void TestCsvWriter::fields_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("field");

    QTest::newRow("plain") << "Ann Smith"
                           << "Ann Smith";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("comma") << "Tulsa, OK"
                           << "\"Tulsa, OK\"";
    QTest::newRow("quote") << "the \"levy\""
                           << "\"the \"\"levy\"\"\"";
    QTest::newRow("line feed") << "a\nb"
                               << "\"a\nb\"";
    QTest::newRow("carriage return") << "a\rb"
                                     << "\"a\rb\"";
    QTest::newRow("blank kept") << " padded "
                                << " padded ";
    QTest::newRow("non-ASCII") << "Zoë Ångström"
                               << "Zoë Ångström";
    // The leading = adds the apostrophe, and the inner quotes then force quoting and doubling.
    QTest::newRow("formula") << "=HYPERLINK(\"x\")"
                             << "\"'=HYPERLINK(\"\"x\"\")\"";
    QTest::newRow("plus") << "+1 555"
                          << "'+1 555";
    QTest::newRow("minus") << "-2+3"
                           << "'-2+3";
    QTest::newRow("at") << "@SUM(A1)"
                        << "'@SUM(A1)";
    // A leading tab or carriage return is read past by some spreadsheets,
    // which then see the formula after it.
    QTest::newRow("tab first") << "\t=1"
                               << "'\t=1";
    // Gets the apostrophe for its leading carriage return, then quotes because it still holds one.
    QTest::newRow("CR first") << "\r=1"
                              << "\"'\r=1\"";
    // A tab or sign after the first character changes nothing.
    QTest::newRow("tab inside") << "a\tb"
                                << "a\tb";
    QTest::newRow("formula with comma") << "=1,2"
                                        << "\"'=1,2\"";
    QTest::newRow("sign inside") << "a=b-c"
                                 << "a=b-c";
    // An apostrophe already in front is kept as it is, not doubled.
    QTest::newRow("apostrophe first") << "'quoted"
                                      << "'quoted";
}

void TestCsvWriter::fields()
{
    QFETCH(QString, cell);
    QFETCH(QString, field);
    QCOMPARE(CsvWriter::field(cell), field);
}

void TestCsvWriter::records()
{
    QCOMPARE(CsvWriter::record({"Time", "Name", "Topic"}), QStringLiteral("Time,Name,Topic\r\n"));
    // Each cell is escaped as field() does, joined by commas, and the line ends in CR LF.
    QCOMPARE(CsvWriter::record({"", "x,y", "=z"}), QStringLiteral(",\"x,y\",'=z\r\n"));
    // An empty list still gives the line ending.
    QCOMPARE(CsvWriter::record({}), QStringLiteral("\r\n"));
}

QTEST_GUILESS_MAIN(TestCsvWriter)
#include "tst_csvwriter.moc"
