/*
 * Tests that Exception formats its message printf-style, keeps at most the first 4095 characters
 * and keeps its text in a copy that outlives the original.
 */
#include "message/exception.h"

#include <QtTest>
#include <cstring>

class TestException : public QObject
{
    Q_OBJECT

private slots:
    void formatsPrintfStyle();
    void keepsAtMost4095Characters_data();
    void keepsAtMost4095Characters();
    void copiesKeepTheirText();
};

void TestException::formatsPrintfStyle()
{
    try {
        // Caught as std::exception, so what() must work through the base class.
        throw Exception("%s: message too short (%d of %u)", "get_ushort", -1, 2u);
    } catch (const std::exception& e) {
        QCOMPARE(QString::fromLatin1(e.what()), QString("get_ushort: message too short (-1 of 2)"));
    }
}

void TestException::keepsAtMost4095Characters_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("kept");

    QTest::newRow("4094") << 4094 << 4094;
    QTest::newRow("4095") << 4095 << 4095;
    // Past 4095 the text is cut, and what remains is its first 4095 characters.
    QTest::newRow("4096") << 4096 << 4095;
    QTest::newRow("100000") << 100000 << 4095;
}

void TestException::keepsAtMost4095Characters()
{
    QFETCH(int, length);
    QFETCH(int, kept);

    const std::string text(size_t(length), 'x');
    const Exception e("%s", text.c_str());
    QCOMPARE(int(std::strlen(e.what())), kept);
    QCOMPARE(std::string(e.what()), text.substr(0, size_t(kept)));
}

void TestException::copiesKeepTheirText()
{
    Exception copy("x");
    {
        const Exception original("%s: %s", "outgoing_data", "tx buffer overflow");
        copy = original;
    }
    // The original died at the closing brace, so this reads text that the assignment must have
    // copied into the copy itself.
    QCOMPARE(QString::fromLatin1(copy.what()), QString("outgoing_data: tx buffer overflow"));
}

QTEST_GUILESS_MAIN(TestException)
#include "tst_exception.moc"
