#include "board/boardgate.h"

#include <QtTest>

class TestBoardGate : public QObject
{
    Q_OBJECT

private slots:
    void withoutPasswordNobodyIsAsked();
    void rightPasswordGivesAToken();
    void triesOfOneAddressComeASecondApart();
};

void TestBoardGate::withoutPasswordNobodyIsAsked()
{
    BoardGate gate;
    QVERIFY(!gate.needsPassword());
    // No password, no tokens: a token is proof of a password.
    QVERIFY(gate.tryPassword(QString()).isEmpty());
    QVERIFY(!gate.isValidToken(QString()));
}

void TestBoardGate::rightPasswordGivesAToken()
{
    BoardGate gate(QStringLiteral("Studio 7"));
    QVERIFY(gate.needsPassword());
    QVERIFY(gate.tryPassword(QStringLiteral("studio 7")).isEmpty());
    QVERIFY(gate.tryPassword(QStringLiteral("Studio 7 ")).isEmpty());
    QVERIFY(gate.tryPassword(QString()).isEmpty());
    const QString token = gate.tryPassword(QStringLiteral("Studio 7"));
    QCOMPARE(token.size(), 64);
    QVERIFY(gate.isValidToken(token));
    // Each admission its own token.
    const QString second = gate.tryPassword(QStringLiteral("Studio 7"));
    QVERIFY(second != token);
    QVERIFY(gate.isValidToken(second));
    QVERIFY(!gate.isValidToken(token.left(63) + QLatin1Char(token.endsWith('0') ? '1' : '0')));
    QVERIFY(!gate.isValidToken(QString()));
    // A new gate (the board started again) knows none of the old tokens.
    QVERIFY(!BoardGate(QStringLiteral("Studio 7")).isValidToken(token));
}

void TestBoardGate::triesOfOneAddressComeASecondApart()
{
    BoardGate gate(QStringLiteral("pw"));
    const QString guesser = QStringLiteral("192.0.2.7");
    const QString other = QStringLiteral("192.0.2.8");
    // Three tries at once, as from three tabs: one turn a second.
    QCOMPARE(gate.bookTry(guesser, 10000), qint64(10000));
    QCOMPARE(gate.bookTry(guesser, 10000), qint64(11000));
    QCOMPARE(gate.bookTry(guesser, 10200), qint64(12000));
    // Another address does not wait for the guesser.
    QCOMPARE(gate.bookTry(other, 10300), qint64(10300));
    // Once its turns are past, an address tries at once again.
    QCOMPARE(gate.bookTry(guesser, 20000), qint64(20000));
    QCOMPARE(gate.bookTry(guesser, 20999), qint64(21000));
}

QTEST_GUILESS_MAIN(TestBoardGate)
#include "tst_boardgate.moc"
