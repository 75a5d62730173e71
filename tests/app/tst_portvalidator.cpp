/*
 * Checks PortValidator::validate against a table of inputs. validate_data lists each text with the
 * QValidator state it must give, and QtTest runs validate once per row with those two values
 * fetched. Each run puts the cursor at the end of the text, as after typing, and also checks that
 * validate leaves both the text and the cursor unchanged.
 */
#include "app/portvalidator.h"

#include <QtTest>

class TestPortValidator : public QObject
{
    Q_OBJECT

private slots:
    void validate_data();
    void validate();
};

void TestPortValidator::validate_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QValidator::State>("expected");
    QTest::newRow("empty") << QString() << QValidator::Intermediate;
    QTest::newRow("lowest port") << QStringLiteral("1") << QValidator::Acceptable;
    QTest::newRow("default port") << QStringLiteral("8080") << QValidator::Acceptable;
    QTest::newRow("highest port") << QStringLiteral("65535") << QValidator::Acceptable;
    QTest::newRow("leading zero") << QStringLiteral("080") << QValidator::Acceptable;
    QTest::newRow("zero") << QStringLiteral("0") << QValidator::Intermediate;
    QTest::newRow("minus one") << QStringLiteral("-1") << QValidator::Invalid;
    QTest::newRow("minus sign alone") << QStringLiteral("-") << QValidator::Invalid;
    QTest::newRow("one past the highest") << QStringLiteral("65536") << QValidator::Intermediate;
    // Together with the next row, this fixes the length at which an over-large number stops being
    // Intermediate and becomes Invalid.
    QTest::newRow("six digits") << QStringLiteral("700000") << QValidator::Intermediate;
    QTest::newRow("seven digits") << QStringLiteral("7000000") << QValidator::Invalid;
    QTest::newRow("beyond int") << QStringLiteral("99999999999") << QValidator::Invalid;
    QTest::newRow("letter") << QStringLiteral("a") << QValidator::Invalid;
    QTest::newRow("digits then letter") << QStringLiteral("80a") << QValidator::Invalid;
    QTest::newRow("hex") << QStringLiteral("0x50") << QValidator::Invalid;
    QTest::newRow("fraction") << QStringLiteral("80.5") << QValidator::Invalid;
}

void TestPortValidator::validate()
{
    QFETCH(QString, input);
    QFETCH(QValidator::State, expected);
    PortValidator validator;
    // validate takes the text and cursor by reference, so it gets a copy and input stays as the
    // original for the comparison below.
    QString text = input;
    int pos = text.size();
    QCOMPARE(validator.validate(text, pos), expected);
    // Neither the text nor the cursor is touched.
    QCOMPARE(text, input);
    QCOMPARE(pos, input.size());
}

QTEST_GUILESS_MAIN(TestPortValidator)
#include "tst_portvalidator.moc"
