/*
 * Data-driven Qt tests pin down how AttributeValue turns a kind code plus bytes into text, raw
 * bytes and numbers. Each *_data slot fills a table with QTest::addColumn and newRow, and QtTest
 * then runs the matching slot once per row, reading the columns back with QFETCH. The rows give
 * the exact strings and little-endian byte images expected, with edge cases: unknown or negative
 * kinds, bytes shorter or longer than the scalar, out-of-range integer text that clamps, and float
 * text that overflows to infinity. The last slot checks that NaN survives a trip through its text
 * form.
 */
#include "message/attributevalue.h"

#include <QtTest>
#include <cmath>
#include <limits>

// Registers AttributeValue with Qt's meta-type system so it can be a QTest::addColumn column type
// and be read back with QFETCH.
Q_DECLARE_METATYPE(AttributeValue)

class TestAttributeValue : public QObject
{
    Q_OBJECT

private slots:
    void textForm_data();
    void textForm();
    void rawBytes_data();
    void rawBytes();
    void fromKindAndBytes_data();
    void fromKindAndBytes();
    void parseInt_data();
    void parseInt();
    void parseUInt_data();
    void parseUInt();
    void parseFloat_data();
    void parseFloat();
    void nanTextParsesBackAsNan();
};

void TestAttributeValue::textForm_data()
{
    QTest::addColumn<AttributeValue>("value");
    QTest::addColumn<QString>("text");

    const float inf = std::numeric_limits<float>::infinity();
    QTest::newRow("none") << AttributeValue() << "";
    QTest::newRow("string") << AttributeValue::from_string("ringing") << "ringing";
    QTest::newRow("int negative") << AttributeValue::from_int(-7) << "-7";
    QTest::newRow("int min") << AttributeValue::from_int(std::numeric_limits<int32_t>::min())
                             << "-2147483648";
    QTest::newRow("uint max") << AttributeValue::from_uint(4294967295u) << "4294967295";
    // Floats print in fixed notation with six decimals, so 3.5 becomes 3.500000 rather than a
    // shortest form.
    QTest::newRow("float 3.5") << AttributeValue::from_float(3.5f) << "3.500000";
    QTest::newRow("float 1.5") << AttributeValue::from_float(1.5f) << "1.500000";
    QTest::newRow("float negative") << AttributeValue::from_float(-0.25f) << "-0.250000";
    // The nearest float to 0.1 is 0.100000001490116..., and rounding to six decimals hides the
    // difference, giving 0.100000.
    QTest::newRow("float widened") << AttributeValue::from_float(0.1f) << "0.100000";
    QTest::newRow("float large") << AttributeValue::from_float(1e10f) << "10000000000.000000";
    // Fixed notation writes all 39 integer digits of the largest float instead of switching to an
    // exponent.
    QTest::newRow("float max") << AttributeValue::from_float(std::numeric_limits<float>::max())
                               << "340282346638528859811704183484516925440.000000";
    QTest::newRow("float +inf") << AttributeValue::from_float(inf) << "inf";
    QTest::newRow("float -inf") << AttributeValue::from_float(-inf) << "-inf";
    // One spelling for every NaN, sign and payload dropped, which parses back as NaN.
    QTest::newRow("float nan") << AttributeValue::from_float(std::nanf("")) << "nan";
    QTest::newRow("float -nan") << AttributeValue::from_float(-std::nanf("")) << "nan";
    QTest::newRow("bool true") << AttributeValue::from_bool(true) << "true";
    QTest::newRow("bool false") << AttributeValue::from_bool(false) << "false";
    // A bool built straight from the byte 0x02 still reads as true, so its text is not limited to
    // the bytes 0 and 1.
    QTest::newRow("bool byte 2") << AttributeValue(AttributeValue::Bool, std::string("\x02", 1))
                                 << "true";
    // Kinds 9 and -1 fall outside the known codes and give empty text whatever bytes they carry.
    QTest::newRow("unknown kind") << AttributeValue(9, "\x01\x02") << "";
    QTest::newRow("negative kind") << AttributeValue(-1, "abc") << "";
}

// Runs once per row of textForm_data; comparing as QString makes a failure print both strings.
void TestAttributeValue::textForm()
{
    QFETCH(AttributeValue, value);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(value.text()), text);
}

void TestAttributeValue::rawBytes_data()
{
    QTest::addColumn<AttributeValue>("value");
    QTest::addColumn<QByteArray>("hex");

    // Raw bytes are the stored form: int, uint and float as four little-endian bytes, bool as one
    // byte, a string as its own bytes, and nothing for none.
    QTest::newRow("none") << AttributeValue() << QByteArray("");
    QTest::newRow("string") << AttributeValue::from_string("ab") << QByteArray("6162");
    // -2 in two's complement is 0xfffffffe, written low byte first as fe ff ff ff.
    QTest::newRow("int -2") << AttributeValue::from_int(-2) << QByteArray("feffffff");
    QTest::newRow("uint 7") << AttributeValue::from_uint(7) << QByteArray("07000000");
    // Little-endian order shows plainly here: 0x01020304 comes out as 04 03 02 01.
    QTest::newRow("uint 0x01020304")
        << AttributeValue::from_uint(0x01020304) << QByteArray("04030201");
    // 1.0f has the IEEE-754 bit pattern 0x3f800000, so its little-endian bytes are 00 00 80 3f.
    QTest::newRow("float 1.0") << AttributeValue::from_float(1.0f) << QByteArray("0000803f");
    QTest::newRow("bool true") << AttributeValue::from_bool(true) << QByteArray("01");
    QTest::newRow("bool false") << AttributeValue::from_bool(false) << QByteArray("00");
    // The kind codes used in these tables are 0 none, 1 string, 2 int, 3 uint, 4 float and 5 bool;
    // 6 is past them and yields no bytes.
    QTest::newRow("unknown kind") << AttributeValue(6, "\x01\x02") << QByteArray("");
}

void TestAttributeValue::rawBytes()
{
    QFETCH(AttributeValue, value);
    QFETCH(QByteArray, hex);
    QCOMPARE(QByteArray::fromStdString(value.raw()).toHex(), hex);
}

void TestAttributeValue::fromKindAndBytes_data()
{
    // Kinds are plain ints so rows can use codes the enum does not name, and bytes are a
    // QByteArray so embedded NUL bytes survive.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    QTest::newRow("string") << 1 << QByteArray("idle") << "idle";
    // The string kind keeps all three bytes across the NUL, so the expected QString is also built
    // with an explicit length.
    QTest::newRow("string with NUL")
        << 1 << QByteArray("a\0b", 3) << QString::fromLatin1("a\0b", 3);
    QTest::newRow("int exact") << 2 << QByteArray::fromHex("f9ffffff") << "-7";
    QTest::newRow("uint exact") << 3 << QByteArray::fromHex("2a000000") << "42";
    QTest::newRow("float exact") << 4 << QByteArray::fromHex("00006040") << "3.500000";
    QTest::newRow("bool exact") << 5 << QByteArray::fromHex("01") << "true";
    // Shorter than the kind: the rest of the scalar stays zero.
    QTest::newRow("uint short") << 3 << QByteArray::fromHex("0701") << "263";
    // No bytes at all is the extreme short case: every byte of the scalar stays zero.
    QTest::newRow("uint empty") << 3 << QByteArray() << "0";
    // Longer than the scalar: the first four bytes are taken, the rest dropped.
    QTest::newRow("uint long") << 3 << QByteArray::fromHex("07000000ffffffffffff") << "7";
    // 70000 bytes of 0xff, more than a 16-bit length can count, still keep only the first four,
    // which as int32 read -1.
    QTest::newRow("int long") << 2 << QByteArray(70000, '\xff') << "-1";
    // Only the first byte decides a bool, so 00 ff is false despite the nonzero second byte.
    QTest::newRow("bool long") << 5 << QByteArray::fromHex("00ff") << "false";
    // Kind none drops its bytes and reads as empty text.
    QTest::newRow("none with bytes") << 0 << QByteArray("xyz") << "";
}

void TestAttributeValue::fromKindAndBytes()
{
    QFETCH(int, kind);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);

    // The kind is kept exactly as passed, and for every non-string kind the string member must
    // stay empty, so the bytes land only in the scalar.
    const AttributeValue value(kind, bytes.toStdString());
    QCOMPARE(value.kind, kind);
    QCOMPARE(QString::fromStdString(value.text()), text);
    if (kind != AttributeValue::String) {
        QVERIFY(value.string.empty());
    }
}

// Integer text parses like atoi: leading whitespace of any of the six C kinds, an optional sign,
// digits up to the first non-digit, and 0 when no digit follows.
void TestAttributeValue::parseInt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");

    QTest::newRow("plain") << "42" << 42;
    QTest::newRow("trailing letters") << "12abc" << 12;
    QTest::newRow("letters only") << "abc" << 0;
    QTest::newRow("blanks and minus") << "  -7" << -7;
    QTest::newRow("white space kinds") << "\t\n\v\f\r 5" << 5;
    QTest::newRow("plus") << "+9" << 9;
    QTest::newRow("sign only") << "-" << 0;
    // A blank between the sign and the digits stops parsing before any digit, so the result is 0.
    QTest::newRow("blank after sign") << "- 5" << 0;
    QTest::newRow("empty") << "" << 0;
    // Parsing stops at the point, so 3.9 truncates to 3 rather than rounding to 4.
    QTest::newRow("decimal point") << "3.9" << 3;
    QTest::newRow("max") << "2147483647" << 2147483647;
    QTest::newRow("min") << "-2147483648" << std::numeric_limits<int>::min();
    // Out of range saturates rather than wrapping to an unrelated number.
    QTest::newRow("above max") << "2147483648" << 2147483647;
    // 4294967295 fits uint32 but not int32, so it also clamps to 2147483647.
    QTest::newRow("uint max") << "4294967295" << 2147483647;
    QTest::newRow("below min") << "-2147483649" << std::numeric_limits<int>::min();
    QTest::newRow("huge") << "99999999999999999999999999" << 2147483647;
    QTest::newRow("huge negative") << "-99999999999999999999999" << std::numeric_limits<int>::min();
}

void TestAttributeValue::parseInt()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    QCOMPARE(AttributeValue::parse_int(text.toStdString()), value);
}

// Negative text wraps modulo 2^32 while its magnitude fits in 32 bits, so -1 gives 4294967295 and
// -4294967295 gives 1; past that, either sign saturates to 4294967295.
void TestAttributeValue::parseUInt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<uint>("value");

    QTest::newRow("plain") << "3" << 3u;
    QTest::newRow("minus one") << "-1" << 4294967295u;
    QTest::newRow("minus max") << "-4294967295" << 1u;
    QTest::newRow("max") << "4294967295" << 4294967295u;
    QTest::newRow("above max") << "4294967296" << 4294967295u;
    QTest::newRow("huge") << "184467440737095516160" << 4294967295u;
    QTest::newRow("huge negative") << "-4294967296" << 4294967295u;
    // The leading blank is skipped and the trailing word ignored, leaving 11.
    QTest::newRow("trailing") << " 11 lines" << 11u;
    QTest::newRow("none") << "x1" << 0u;
}

void TestAttributeValue::parseUInt()
{
    QFETCH(QString, text);
    QFETCH(uint, value);
    QCOMPARE(AttributeValue::parse_uint(text.toStdString()), value);
}

// Float text takes decimal, exponent, hexadecimal and inf or infinity forms, stops at the first
// character that cannot continue the number, and gives 0 when nothing parses.
void TestAttributeValue::parseFloat_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<float>("value");

    const float inf = std::numeric_limits<float>::infinity();
    QTest::newRow("plain") << "3.5" << 3.5f;
    // The six-decimal text that text() writes reads back to the same float.
    QTest::newRow("text form") << "3.500000" << 3.5f;
    QTest::newRow("leading blanks") << "  -0.25xyz" << -0.25f;
    QTest::newRow("exponent") << "1e3" << 1000.0f;
    // A comma is not a decimal separator here, so 2,5 reads as 2.
    QTest::newRow("comma stops") << "2,5" << 2.0f;
    QTest::newRow("inf") << "inf" << inf;
    QTest::newRow("-inf") << "-inf" << -inf;
    QTest::newRow("none") << "abc" << 0.0f;
    QTest::newRow("empty") << "" << 0.0f;
    // Out of range: overflow gives an infinity, underflow zero.
    QTest::newRow("overflow") << "1e39" << inf;
    QTest::newRow("negative overflow") << "-1e300" << -inf;
    QTest::newRow("underflow") << "1e-60" << 0.0f;
    QTest::newRow("long underflow")
        << "0.00000000000000000000000000000000000000000000001e-9" << 0.0f;
    // This 42-digit integer is far above the float maximum of about 3.4e38, so it becomes
    // infinity.
    QTest::newRow("long overflow") << "123456789012345678901234567890123456789012" << inf;
    QTest::newRow("small exponent, large mantissa") << "1000000000000000000000e-60" << 0.0f;
    QTest::newRow("denormal") << "1e-40" << 1e-40f;
    QTest::newRow("plus sign") << "+2.5" << 2.5f;
    // A second sign leaves no number to parse, giving 0.
    QTest::newRow("two signs") << "+-1" << 0.0f;
    // 0x1.8p1 is 1.5 times 2^1, so 3.
    QTest::newRow("hexadecimal") << "0x1.8p1" << 3.0f;
    // With no hex digit after 0x, the result is 0.
    QTest::newRow("hex prefix alone") << "0xg" << 0.0f;
    // 2^200 is far beyond the float range, so the negative hex value overflows to minus infinity.
    QTest::newRow("hex overflow") << "-0x1p200" << -inf;
    QTest::newRow("infinity spelled out") << "Infinity" << inf;
}

void TestAttributeValue::parseFloat()
{
    QFETCH(QString, text);
    QFETCH(float, value);
    QCOMPARE(AttributeValue::parse_float(text.toStdString()), value);
}

// NaN never compares equal, so it cannot sit in the parseFloat table; isnan checks that
// parse_float reads text() back as NaN and that a string kind holding nan converts to NaN through
// to_float.
void TestAttributeValue::nanTextParsesBackAsNan()
{
    const AttributeValue nan = AttributeValue::from_float(std::nanf(""));
    QVERIFY(std::isnan(AttributeValue::parse_float(nan.text())));
    QVERIFY(std::isnan(AttributeValue::from_string("nan").to_float()));
}

QTEST_GUILESS_MAIN(TestAttributeValue)
#include "tst_attributevalue.moc"
