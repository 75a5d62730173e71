/*
 * Tests MessageAttributes, a map from byte-string names to AttributeValue with typed setters and
 * getters. A getter returns its default only when the name is absent, or, for get_bool, when the
 * kind is none; otherwise it converts what is stored as its text would parse, so a uint of
 * 4294967295 reads as int 2147483647 and float 2.75, text 2.750000, reads as 2. get_bool is true
 * only where the text is exactly true. Setters replace the whole value, kind included, and
 * iteration runs in unsigned byte order of the names.
 */
#include "message/messageattributes.h"

#include <QtTest>

// Registers AttributeValue so it can be a data-table column read with QFETCH.
Q_DECLARE_METATYPE(AttributeValue)

class TestMessageAttributes : public QObject
{
    Q_OBJECT

private slots:
    void getters_data();
    void getters();
    void missingNameGivesDefault();
    void settersReplaceKindEntirely();
    void qstringIsStoredAsUtf8();
    void iterationIsByteWiseNameOrder();
    void rawInsertionReplaces();
};

void TestMessageAttributes::getters_data()
{
    QTest::addColumn<AttributeValue>("value");
    QTest::addColumn<bool>("asBool");
    QTest::addColumn<int>("asInt");
    QTest::addColumn<uint>("asUInt");
    QTest::addColumn<QString>("asString");

    // Defaults passed by getters() are true / 99 / 99 / "default": none of
    // these rows may produce them, because the name is present.
    const auto s = [](const char* text) { return AttributeValue::from_string(text); };
    QTest::newRow("12abc") << s("12abc") << false << 12 << 12u << "12abc";
    QTest::newRow("abc") << s("abc") << false << 0 << 0u << "abc";
    // -7 read as uint wraps to 2^32 - 7 = 4294967289.
    QTest::newRow("blanks -7") << s("  -7") << false << -7 << 4294967289u << "  -7";
    // get_bool is case-sensitive and accepts no numeric or yes form: only true itself gives true.
    QTest::newRow("TRUE") << s("TRUE") << false << 0 << 0u << "TRUE";
    QTest::newRow("1") << s("1") << false << 1 << 1u << "1";
    QTest::newRow("yes") << s("yes") << false << 0 << 0u << "yes";
    QTest::newRow("true") << s("true") << true << 0 << 0u << "true";
    QTest::newRow("-1") << s("-1") << false << -1 << 4294967295u << "-1";
    QTest::newRow("empty string") << s("") << false << 0 << 0u << "";
    QTest::newRow("set_uint 1") << AttributeValue::from_uint(1) << false << 1 << 1u << "1";
    // 4294967295 does not fit int, so get_int clamps to 2147483647.
    QTest::newRow("set_uint max") << AttributeValue::from_uint(4294967295u) << false << 2147483647
                                  << 4294967295u << "4294967295";
    QTest::newRow("set_bool true") << AttributeValue::from_bool(true) << true << 0 << 0u << "true";
    QTest::newRow("set_bool false")
        << AttributeValue::from_bool(false) << false << 0 << 0u << "false";
    QTest::newRow("int -3") << AttributeValue::from_int(-3) << false << -3 << 4294967293u << "-3";
    QTest::newRow("float 2.75") << AttributeValue::from_float(2.75f) << false << 2 << 2u
                                << "2.750000";
    // An unknown code reads like an empty text, never like a missing name.
    QTest::newRow("unknown kind") << AttributeValue(7, "\x05") << false << 0 << 0u << "";
}

void TestMessageAttributes::getters()
{
    QFETCH(AttributeValue, value);
    QFETCH(bool, asBool);
    QFETCH(int, asInt);
    QFETCH(uint, asUInt);
    QFETCH(QString, asString);

    MessageAttributes attributes;
    attributes.set("v", value);
    // The default is !asBool, so a wrongly returned default gives the opposite of the expected
    // value and fails.
    QCOMPARE(attributes.get_bool("v", !asBool), asBool);
    QCOMPARE(attributes.get_int("v", 99), asInt);
    QCOMPARE(attributes.get_uint("v", 99), asUInt);
    // The std::string, const char* and QString default overloads of get_string must all agree.
    QCOMPARE(QString::fromStdString(attributes.get_string("v", std::string("default"))), asString);
    QCOMPARE(QString::fromStdString(attributes.get_string("v", "default")), asString);
    QCOMPARE(attributes.get_string("v", QString("default")), asString);
}

void TestMessageAttributes::missingNameGivesDefault()
{
    MessageAttributes attributes;
    attributes.set_string("line_id", "3");
    // A present value of kind none, in contrast to names that are absent.
    attributes.set("nothing", AttributeValue());

    // Lookups are exact and case-sensitive: line, Line_id and line_id_ all miss line_id.
    QCOMPARE(attributes.get_int("line", -5), -5);
    QCOMPARE(attributes.get_uint("Line_id", 8u), 8u);
    QCOMPARE(attributes.get_bool("line_id_", true), true);
    QCOMPARE(attributes.get_float("x", 1.25f), 1.25f);
    QCOMPARE(attributes.get_string("x", "dflt"), std::string("dflt"));
    QCOMPARE(attributes.get_string("x", QString("dflt")), QString("dflt"));
    QCOMPARE(attributes.find("x"), nullptr);
    // Kind none: get_bool falls back to the default, the others convert "".
    QCOMPARE(attributes.get_bool("nothing", true), true);
    // get_int returns 0, not the default 4, because the empty text parses as 0.
    QCOMPARE(attributes.get_int("nothing", 4), 0);
    QCOMPARE(attributes.get_string("nothing", "dflt"), std::string());
}

void TestMessageAttributes::settersReplaceKindEntirely()
{
    MessageAttributes attributes;
    attributes.set_string("v", "true");
    // The uint replaces the string bytes as well as the kind; get_bool then sees the text 5, not
    // the old true, and returns false.
    attributes.set_uint("v", 5);
    QCOMPARE(attributes.size(), size_t(1));
    QCOMPARE(attributes.find("v")->kind, int32_t(AttributeValue::UInt));
    QVERIFY(attributes.find("v")->string.empty());
    QCOMPARE(attributes.get_bool("v", true), false);

    attributes.set_bool("v", true);
    QCOMPARE(attributes.get_string("v", ""), std::string("true"));
    // The bool's text true holds no digits, so get_uint gives 0 rather than the default 9.
    QCOMPARE(attributes.get_uint("v", 9), 0u);

    attributes.set_int("v", -2);
    QCOMPARE(attributes.get_int("v", 0), -2);
    attributes.set_float("v", 0.5f);
    QCOMPARE(attributes.get_float("v", 0), 0.5f);
    attributes.set_string("v", std::string("x"));
    QCOMPARE(attributes.find("v")->raw(), std::string("x"));
}

void TestMessageAttributes::qstringIsStoredAsUtf8()
{
    MessageAttributes attributes;
    const QString name = QStringLiteral("Zoë 中文 🎙");
    attributes.set_string("name", name);
    // Stored bytes are the UTF-8 encoding, and the QString getter decodes them back to the same
    // characters.
    QCOMPARE(attributes.find("name")->string, name.toUtf8().toStdString());
    QCOMPARE(attributes.get_string("name", QString()), name);
}

void TestMessageAttributes::iterationIsByteWiseNameOrder()
{
    MessageAttributes attributes;
    // Inserted out of order, with a byte above 0x7f that a signed comparison
    // would sort first.
    for (const char* name : {"mood", "\xc3\xa9t\xc3\xa9", "Name", "line_id", "line", "Z", "a"}) {
        attributes.set_string(name, "");
    }
    QStringList order;
    for (const auto& [name, value] : attributes) {
        Q_UNUSED(value);
        order << QString::fromUtf8(name.c_str());
    }
    // Uppercase sorts before lowercase, line before line_id, and the UTF-8 lead byte 0xc3 after
    // all ASCII, so été comes last.
    QCOMPARE(order, QStringList({"Name", "Z", "a", "line", "line_id", "mood", "été"}));
}

void TestMessageAttributes::rawInsertionReplaces()
{
    MessageAttributes attributes;
    attributes.set(std::string("k"), AttributeValue(AttributeValue::String, "first"));
    // The second set replaces the first although its kind changes from string to int; its four
    // bytes 05 00 00 00 read as 5.
    attributes.set(std::string("k"),
                   AttributeValue(AttributeValue::Int, std::string("\x05\0\0\0", 4)));
    QCOMPARE(attributes.size(), size_t(1));
    QCOMPARE(attributes.get_int("k", 0), 5);
    attributes.clear();
    QVERIFY(attributes.empty());
    // After clear, begin equals end, so a loop over the attributes runs zero times.
    QCOMPARE(attributes.begin(), attributes.end());
}

QTEST_GUILESS_MAIN(TestMessageAttributes)
#include "tst_messageattributes.moc"
