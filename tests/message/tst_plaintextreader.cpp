/*
 * Runs PlainTextReader and StreamTextReader on the same frames, both on cleared messages. Wherever
 * the plain reader accepts a frame, its name, attributes, children and text must equal the stream
 * reader's. The plain column says which frames it must accept. Separately, read_from_string on a
 * message still holding prior content must reach the same result as the stream reader, whichever
 * path it takes. A declined frame must leave the message exactly as it was.
 */
#include "message/message.h"
#include "message/plaintextreader.h"
#include "message/streamtextreader.h"
#include "messagedump.h"

#include <QtTest>

// The plain-frame reader must build the stream reader's tree wherever it
// accepts a frame and decline everything else; Message itself must give the
// stream reader's tree either way.
class TestPlainTextReader : public QObject
{
    Q_OBJECT

private slots:
    void matchesStreamReader_data();
    void matchesStreamReader();
    void declineLeavesMessageUntouched();
};

namespace {

// A message that already holds something, as a reused one would: the
// readers must agree on what stays (name and text when nothing is read).
Message prior()
{
    Message m;
    m.name = "prior";
    m.text = "prior text";
    m.attributes.set_string("stale", "1");
    return m;
}

QString fullDump(const Message& m)
{
    // The dump leaves out element text, so the text is appended to compare it as well.
    return dumpMessage(m) + " text=" + QString::fromStdString(m.text);
}

} // namespace

void TestPlainTextReader::matchesStreamReader_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("plain");

    const auto row = [](const char* tag, const QByteArray& bytes, bool plain) {
        QTest::newRow(tag) << bytes << plain;
    };
    row("line_status",
        "<line_status line_id=\"3\" location=\"Springfield, IL\" locked=\"false\" "
        "override=\"false\" priority=\"true\" ring_num=\"2\" status=\"on_hold_screened\" "
        "time=\"187\" utility=\"false\"/>",
        true);
    row("no attributes", "<timer_tick/>", true);
    row("empty end tag", "<a x=\"1\"></a>", true);
    // Decimal and hex references are accepted, including a four-byte code point, leading zeros,
    // tab and carriage return.
    row("predefined entities and references",
        "<a v=\"&lt;&gt;&amp;&quot;&apos;&#65;&#x42;&#xe9;&#128512;&#0000010;&#9;&#13;\"/>", true);
    row("UTF-8 value", "<a v=\"Zo\xc3\xab \xe2\x82\xac \xf0\x9f\x98\x80\"/>", true);
    row("quotes", "<a v='say \"hi\"' w=\"it's\"/>", true);
    row("white space around markup", "<a\n\tx = \"1\"\r\n y='2' />", true);
    row("unsorted attributes", "<a z=\"1\" b=\"2\" m=\"3\"/>", true);
    // ASCII bytes after the element, even a control byte, do not make the plain reader decline;
    // compare the invalid UTF-8 row below.
    row("ASCII after the element", "<a/><!-- not read -->\x01", true);

    // Every row from here must be declined, by structure beyond one attribute-only element or by
    // characters or byte sequences it rejects.
    row("child", "<a x=\"1\"><b/></a>", false);
    row("text", "<a>x</a>", false);
    row("CDATA", "<a><![CDATA[x]]></a>", false);
    row("declaration", "<?xml version=\"1.0\"?><a x=\"1\"/>", false);
    row("DOCTYPE", "<!DOCTYPE a><a/>", false);
    row("comment first", "<!-- c --><a/>", false);
    row("prefixed element", "<p:a xmlns:p=\"u\"/>", false);
    row("namespace declaration", "<a xmlns=\"u\" x=\"1\"/>", false);
    row("repeated attribute", "<a x=\"1\" x=\"2\"/>", false);
    // A raw tab or line break in a value is declined, although the references &#9; and &#13; are
    // accepted above.
    row("tab in value", "<a x=\"a\tb\"/>", false);
    row("line break in value", "<a x=\"a\r\nb\"/>", false);
    row("undeclared entity", "<a x=\"&nbsp;\"/>", false);
    row("reference to a control character", "<a x=\"&#1;\"/>", false);
    row("reference without digits", "<a x=\"&#;\"/>", false);
    // Too many digits make a reference decline even though its value is a plain letter.
    row("reference too long", "<a x=\"&#x0000000041;\"/>", false);
    row("bare ampersand", "<a x=\"a & b\"/>", false);
    row("less-than in value", "<a x=\"a<b\"/>", false);
    row("no space between attributes", "<a x=\"1\"y=\"2\"/>", false);
    row("overlong UTF-8", "<a x=\"\xc0\xaf\"/>", false);
    row("encoded surrogate", "<a x=\"\xed\xa0\x80\"/>", false);
    row("noncharacter", "<a x=\"\xef\xbf\xbe\"/>", false);
    row("bad UTF-8 after the element", "<timer_tick/>\x90", false);
    row("unterminated", "<a x=\"1\"", false);
    row("open element only", "<ab x=\"1\">", false);
    row("mismatched end tag", "<a></b>", false);
    row("name starting with a digit", "<1a/>", false);
    row("first byte 0x01", "\x01<a/>", false);
}

void TestPlainTextReader::matchesStreamReader()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, plain);
    const std::string frame = bytes.toStdString();

    Message reference = prior();
    // Both readers start from a cleared message so that their results can be compared directly.
    reference.clear();
    StreamTextReader::read(frame.data(), frame.size(), reference);

    Message fast = prior();
    fast.clear();
    // A declined frame is not compared, because the reader's result for it is not used.
    QCOMPARE(PlainTextReader::read(frame.data(), frame.size(), fast), plain);
    if (plain) {
        QCOMPARE(fullDump(fast), fullDump(reference));
    }

    Message decoded = prior();
    // There is no clear() here: read_from_string itself must discard the prior name, text and
    // stale attribute.
    decoded.read_from_string(frame);
    QCOMPARE(fullDump(decoded), fullDump(reference));
}

void TestPlainTextReader::declineLeavesMessageUntouched()
{
    // GIVEN a frame that fails late, after its name and attributes were seen
    const std::string frame = "<a x=\"1\" y=\"&bogus;\"/>";
    // The comparison below builds a fresh prior() rather than reusing m, so any change the reader
    // made to m would show.
    Message m = prior();
    // THEN a declined frame has changed nothing, so the stream reader starts clean
    QVERIFY(!PlainTextReader::read(frame.data(), frame.size(), m));
    QCOMPARE(fullDump(m), fullDump(prior()));
}

QTEST_APPLESS_MAIN(TestPlainTextReader)
#include "tst_plaintextreader.moc"
