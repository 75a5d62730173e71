/*
 * Table-driven tests of UnitAddress. parse splits text into a host and port text, with IPv6 hosts
 * in brackets, and judges whether it is valid; key builds the stored text from a host and a port.
 * The rows show that a port is kept as text without being checked as a number, and that an
 * unbracketed IPv6 address is taken whole as the host. Invalid input still reports whatever parts
 * were found. keyReadsBack checks that each built key parses back to its host and port. No
 * application object is needed, hence the appless main.
 */
#include "app/unitaddress.h"

#include <QtTest>

// Keys and --connect targets split into address and port, IPv6 in brackets.
class TestUnitAddress : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void keyReadsBack_data();
    void keyReadsBack();
};

void TestUnitAddress::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("hasPort");
    QTest::addColumn<QString>("portText");

    QTest::newRow("name and port") << "studio:8080" << true << "studio" << true << "8080";
    QTest::newRow("name alone") << "studio" << true << "studio" << false << "";
    // The port is not judged: "http" is accepted as port text, and an empty port after a colon
    // still counts as a port.
    QTest::newRow("port not judged") << "studio:http" << true << "studio" << true << "http";
    QTest::newRow("empty port") << "studio:" << true << "studio" << true << "";
    QTest::newRow("ipv6 and port") << "[::1]:8080" << true << "::1" << true << "8080";
    QTest::newRow("ipv6 alone") << "[fe80::1%eth0]" << true << "fe80::1%eth0" << false << "";
    // Without brackets the colons cannot be told apart, so all of the text is the host and there
    // is no port.
    QTest::newRow("bare ipv6 is all address") << "::1:8080" << true << "::1:8080" << false << "";
    QTest::newRow("nothing") << "" << false << "" << false << "";
    // Invalid rows still report the parts they found: here a port of 8080 with an empty host.
    QTest::newRow("port alone") << ":8080" << false << "" << true << "8080";
    QTest::newRow("empty brackets") << "[]:8080" << false << "" << true << "8080";
    QTest::newRow("bracket not closed") << "[::1:8080" << false << "" << false << "";
    QTest::newRow("junk after the bracket") << "[::1]8080" << false << "::1" << false << "";
    QTest::newRow("second colon after the bracket")
        << "[::1]:80:80" << false << "::1" << true << "80:80";
    // A closing bracket inside a name makes the text invalid, although host and port are still
    // split at the colon.
    QTest::newRow("bracket in a name") << "ho]st:80" << false << "ho]st" << true << "80";
}

void TestUnitAddress::parse()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QString, host);
    QFETCH(bool, hasPort);
    QFETCH(QString, portText);

    const UnitAddress address = UnitAddress::parse(text);
    QCOMPARE(address.isValid(), valid);
    QCOMPARE(address.host(), host);
    QCOMPARE(address.hasPort(), hasPort);
    QCOMPARE(address.portText(), portText);
}

void TestUnitAddress::keyReadsBack_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("readHost");

    QTest::newRow("name") << "studio"
                          << "studio:9000"
                          << "studio";
    QTest::newRow("ipv4") << "10.0.0.5"
                          << "10.0.0.5:9000"
                          << "10.0.0.5";
    // key adds brackets around an IPv6 host and does not double them when they are already there.
    QTest::newRow("ipv6 gets brackets") << "::1"
                                        << "[::1]:9000"
                                        << "::1";
    QTest::newRow("ipv6 in brackets keeps one pair") << "[::1]"
                                                     << "[::1]:9000"
                                                     << "::1";
    // The percent sign passes through as typed in both directions.
    QTest::newRow("placeholder kept") << "a%2b"
                                      << "a%2b:9000"
                                      << "a%2b";
}

void TestUnitAddress::keyReadsBack()
{
    QFETCH(QString, host);
    QFETCH(QString, key);
    QFETCH(QString, readHost);

    QCOMPARE(UnitAddress::key(host, 9000), key);
    const UnitAddress back = UnitAddress::parse(key);
    QVERIFY(back.isValid());
    QCOMPARE(back.host(), readHost);
    QCOMPARE(back.portText(), QStringLiteral("9000"));
}

QTEST_APPLESS_MAIN(TestUnitAddress)
#include "tst_unitaddress.moc"
