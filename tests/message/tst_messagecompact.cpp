/*
 * Tests the compact binary form written by write_to_string with format 0 and read by
 * read_from_string or the string constructor. It is one tag byte 00, then the root node: a 2-byte
 * little-endian name length and the name, an attribute count, and for each attribute a key length
 * and key, one kind byte, a value length and the value, then a child count and the child nodes;
 * text is never written. The slots pin exact bytes, show the reader tolerates odd value lengths
 * and trailing data but throws on truncation, enforce max_depth, and make the writer refuse
 * anything over 65535 without touching its output.
 */
#include "message/exception.h"
#include "message/message.h"
#include "messagedump.h"

#include <QtTest>

class TestMessageCompact : public QObject
{
    Q_OBJECT

private slots:
    void writesBytes_data();
    void writesBytes();
    void readsBytes_data();
    void readsBytes();
    void shortBufferThrows_data();
    void shortBufferThrows();
    void depthLimit();
    void writerRefusesWhatDoesNotFit_data();
    void writerRefusesWhatDoesNotFit();
    void writerAtTheLimitsRoundTrips();
    void unknownFormatLeavesOutput();
};

void TestMessageCompact::writesBytes_data()
{
    QTest::addColumn<Message>("message");
    QTest::addColumn<QByteArray>("hex");

    Message ab;
    ab.name = "ab";
    // Tag 00, name length 02 00, the name, then zero attributes and zero children.
    QTest::newRow("bare ab") << ab << QByteArray("00 02 00 61 62 00 00 00 00");

    Message x;
    x.name = "m";
    x.attributes.set_uint("x", 7);
    // The attribute is key length 01 00, the key, kind 03, value length 04 00 and 7 as four
    // little-endian bytes.
    QTest::newRow("uint x=7") << x
                              << QByteArray("00 01 00 6d 01 00"
                                            " 01 00 78 03 04 00 07 00 00 00"
                                            " 00 00");

    Message kinds;
    kinds.name = "k";
    kinds.attributes.set_bool("b", true);
    kinds.attributes.set_float("f", 1.0f);
    kinds.attributes.set_int("i", -2);
    kinds.attributes.set("n", AttributeValue());
    kinds.attributes.set_string("s", "hi");
    // Text is set only to show that it never reaches the output.
    kinds.text = "never written";
    // Attributes come out in key order b, f, i, n, s; the none value writes kind 00 with a zero
    // length and no bytes.
    QTest::newRow("every kind") << kinds
                                << QByteArray("00 01 00 6b 05 00"
                                              " 01 00 62 05 01 00 01"
                                              " 01 00 66 04 04 00 00 00 80 3f"
                                              " 01 00 69 02 04 00 fe ff ff ff"
                                              " 01 00 6e 00 00 00"
                                              " 01 00 73 01 02 00 68 69"
                                              " 00 00");

    // Children added b1, a, b2 come out as the a group, then b1, b2.
    Message tree;
    tree.name = "t";
    tree.add_child("b")->attributes.set_bool("v", false);
    tree.add_child("a");
    tree.add_child("b")->attributes.set_bool("v", true);
    // Child count 03 00 counts every child across both groups, and a bare child takes 7 bytes.
    QTest::newRow("child groups") << tree
                                  << QByteArray("00 01 00 74 00 00 03 00"
                                                " 01 00 61 00 00 00 00"
                                                " 01 00 62 01 00 01 00 76 05 01 00 00 00 00"
                                                " 01 00 62 01 00 01 00 76 05 01 00 01 00 00");
}

void TestMessageCompact::writesBytes()
{
    QFETCH(Message, message);
    QFETCH(QByteArray, hex);

    // out starts with other content, and the exact comparison shows writing replaces it rather
    // than appending.
    std::string out = "previous content";
    message.write_to_string(0, out, false);
    QCOMPARE(hexOf(out), hex);

    // And the bytes read back into the same tree.
    QCOMPARE(dumpMessage(Message(out)), dumpMessage(message));
}

void TestMessageCompact::readsBytes_data()
{
    QTest::addColumn<QByteArray>("hex");
    QTest::addColumn<QString>("dump");

    // Reading stops after the root node, so the two ff bytes after it are never looked at.
    QTest::newRow("trailing bytes ignored")
        << QByteArray("00 02 00 61 62 00 00 00 00 ff ff") << "6162()[]";
    // Both attributes use the same key, so the second value replaces the first and one entry
    // remains, holding the byte 42.
    QTest::newRow("repeated key replaces")
        << QByteArray("00 01 00 6d 02 00 01 00 6b 01 01 00 41 01 00 6b 01 01 00 42 00 00")
        << "6d(6b=1:42 )[]";
    // A uint announced with 6 bytes: the first 4 are kept and reading goes
    // on after all 6, so the following attribute still parses.
    QTest::newRow("uint longer than scalar")
        << QByteArray("00 01 00 6d 02 00 01 00 61 03 06 00 07 00 00 00 ee ee"
                      " 01 00 62 01 01 00 5a 00 00")
        << "6d(61=3:07000000 62=1:5a )[]";
    // A one-byte int is padded with zeros to 09 00 00 00, which raw() gives back.
    QTest::newRow("int shorter than scalar")
        << QByteArray("00 01 00 6d 01 00 01 00 61 02 01 00 09 00 00") << "6d(61=2:09000000 )[]";
    // Kind 9 is kept as a code, but its two bytes are skipped, so raw() is empty.
    QTest::newRow("unknown kind kept, no raw bytes")
        << QByteArray("00 01 00 6d 01 00 01 00 61 09 02 00 01 02 00 00") << "6d(61=9: )[]";
    // A zero-length name is allowed and reads as an empty name.
    QTest::newRow("empty name") << QByteArray("00 00 00 00 00 00 00") << "()[]";
    // Children stored as b, a, b come back grouped with a first, the order the writer would
    // produce.
    QTest::newRow("children regrouped")
        << QByteArray("00 01 00 70 00 00 03 00"
                      " 01 00 62 00 00 00 00 01 00 61 00 00 00 00 01 00 62 00 00 00 00")
        << "70()[61()[],62()[],62()[],]";
    // A tag other than 00 yields an empty message without error, just as empty input does, and the
    // stale content is still gone.
    QTest::newRow("other first byte") << QByteArray("02 02 00 61 62 00 00 00 00") << "()[]";
    QTest::newRow("empty input") << QByteArray("") << "()[]";
}

void TestMessageCompact::readsBytes()
{
    QFETCH(QByteArray, hex);
    QFETCH(QString, dump);

    // Reading clears attributes and children first (the name is overwritten
    // only by a record that is read).
    Message m;
    m.attributes.set_string("stale", "x");
    m.add_child("stale");
    m.read_from_string(QByteArray::fromHex(hex).toStdString());
    QCOMPARE(dumpMessage(m), dump);
}

void TestMessageCompact::shortBufferThrows_data()
{
    QTest::addColumn<QByteArray>("hex");
    QTest::addColumn<QString>("error");

    // Each row cuts the input at a different field, and the error names the reader of that field:
    // get_uchar for the kind, get_ushort for lengths and counts, parse_string_compact for names,
    // keys and values.
    QTest::newRow("name longer than buffer")
        << QByteArray("00 05 00 61 62") << "parse_string_compact: message too short";
    QTest::newRow("one byte of name length")
        << QByteArray("00 02") << "get_ushort: message too short";
    QTest::newRow("tag only") << QByteArray("00") << "get_ushort: message too short";
    QTest::newRow("no attribute count")
        << QByteArray("00 01 00 61") << "get_ushort: message too short";
    QTest::newRow("no kind") << QByteArray("00 01 00 61 01 00 01 00 6b")
                             << "get_uchar: message too short";
    QTest::newRow("no value length")
        << QByteArray("00 01 00 61 01 00 01 00 6b 03 04") << "get_ushort: message too short";
    QTest::newRow("value shorter than announced")
        << QByteArray("00 01 00 61 01 00 01 00 6b 03 04 00 07 00 00")
        << "parse_string_compact: message too short";
    QTest::newRow("key longer than buffer")
        << QByteArray("00 01 00 61 01 00 ff ff 6b") << "parse_string_compact: message too short";
    QTest::newRow("no child count")
        << QByteArray("00 01 00 61 00 00") << "get_ushort: message too short";
    // Child count 2 but only one child present, so reading fails on the second child's name
    // length.
    QTest::newRow("child missing") << QByteArray("00 01 00 61 00 00 02 00 01 00 62 00 00 00 00")
                                   << "get_ushort: message too short";
    // A count of 65535 with nothing after it fails at the first missing child's name length.
    QTest::newRow("huge child count")
        << QByteArray("00 01 00 61 00 00 ff ff") << "get_ushort: message too short";
}

void TestMessageCompact::shortBufferThrows()
{
    QFETCH(QByteArray, hex);
    QFETCH(QString, error);

    Message m;
    try {
        m.read_from_string(QByteArray::fromHex(hex).toStdString());
        QFAIL("no exception");
    } catch (const std::exception& e) {
        QCOMPARE(QString::fromLatin1(e.what()), error);
    }
}

namespace {

// A chain of `depth` nested records, each named "n" with one child.
std::string compactChain(int depth)
{
    // One tag byte for the whole chain; each node is name length 1, the name n, zero attributes
    // and a child count of 1, or 0 for the last, so 7 bytes per node.
    std::string bytes(1, '\0');
    for (int i = 0; i < depth; ++i) {
        bytes += bytesFromHex(i + 1 < depth ? "01 00 6e 00 00 01 00" : "01 00 6e 00 00 00 00");
    }
    return bytes;
}

} // namespace

void TestMessageCompact::depthLimit()
{
    // Exactly max_depth levels must still read in full.
    const Message deepest(compactChain(Message::max_depth));
    int levels = 1;
    for (const Message* m = &deepest; !m->children.empty(); m = m->children.at("n")[0].get()) {
        ++levels;
    }
    QCOMPARE(levels, Message::max_depth);

    // One level more is refused, and so is a nesting that would otherwise
    // exhaust the stack (a few hundred kilobytes of records).
    for (int depth : {Message::max_depth + 1, 100000}) {
        try {
            Message m(compactChain(depth));
            QFAIL("no exception");
        } catch (const Exception& e) {
            // Both depths give the same error naming 256, so 100000 levels are refused at the same
            // limit.
            QCOMPARE(QString::fromLatin1(e.what()),
                     QString("parse_string_compact: message nested deeper than 256 levels"));
        }
    }
}

void TestMessageCompact::writerRefusesWhatDoesNotFit_data()
{
    QTest::addColumn<Message>("message");
    QTest::addColumn<QString>("error");

    // 65536 is one past what a 2-byte length field can hold.
    const std::string big(65536, 'x');
    Message name;
    name.name = big;
    QTest::newRow("name")
        << name << "write_to_string: name length 65536 exceeds the compact limit of 65535";

    Message key;
    key.name = "m";
    key.attributes.set(big, AttributeValue::from_uint(1));
    QTest::newRow("key") << key
                         << "write_to_string: key length 65536 exceeds the compact limit of 65535";

    Message value;
    value.name = "m";
    value.attributes.set_string("v", big);
    QTest::newRow("string value")
        << value << "write_to_string: value length 65536 exceeds the compact limit of 65535";

    Message attributes;
    attributes.name = "m";
    // 65536 distinct names with none values overflow the 2-byte attribute count.
    for (int i = 0; i < 65536; ++i) {
        attributes.attributes.set(std::to_string(i), AttributeValue());
    }
    QTest::newRow("attribute count")
        << attributes
        << "write_to_string: attribute count 65536 exceeds the compact limit of 65535";

    // Counted over all groups, and refused in a grandchild too.
    Message children;
    children.name = "m";
    Message* inner = children.add_child("inner");
    for (int i = 0; i < 65536; ++i) {
        // Alternating names spread 65536 children over two groups of 32768, so only the sum across
        // groups exceeds the limit.
        inner->add_child(i % 2 ? "a" : "b");
    }
    QTest::newRow("child count in grandchild")
        << children << "write_to_string: child count 65536 exceeds the compact limit of 65535";
}

void TestMessageCompact::writerRefusesWhatDoesNotFit()
{
    QFETCH(Message, message);
    QFETCH(QString, error);

    std::string out = "untouched";
    try {
        message.write_to_string(0, out, false);
        QFAIL("no exception");
    } catch (const Exception& e) {
        QCOMPARE(QString::fromLatin1(e.what()), error);
    }
    // A failed write must leave the caller's string exactly as it was.
    QCOMPARE(out, std::string("untouched"));
}

void TestMessageCompact::writerAtTheLimitsRoundTrips()
{
    Message m;
    m.name = std::string(65535, 'n');
    m.attributes.set(std::string(65535, 'k'), AttributeValue::from_string(std::string(65535, 'v')));
    for (int i = 0; i < 65535; ++i) {
        m.add_child("c");
    }
    std::string out;
    m.write_to_string(0, out, false);
    // Every field sits at its 65535 maximum; the size adds up to 655362 bytes, each child costing
    // 7: name length, the name c and two zero counts.
    QCOMPARE(out.size(), size_t(1 + 2 + 65535 + 2 + 2 + 65535 + 1 + 2 + 65535 + 2 + 65535 * 7));
    const Message back(out);
    QCOMPARE(back.name, m.name);
    // The single attribute's 65535-byte value must read back whole.
    QCOMPARE(back.attributes.begin()->second.string, std::string(65535, 'v'));
    QCOMPARE(back.child_count(), size_t(65535));
}

void TestMessageCompact::unknownFormatLeavesOutput()
{
    Message m;
    m.name = "a";
    // Format 0 is the only one written in this file; -1, 2 and 99 leave out unchanged and throw
    // nothing.
    for (int format : {-1, 2, 99}) {
        std::string out = "kept";
        m.write_to_string(format, out, false);
        QCOMPARE(out, std::string("kept"));
    }
}

QTEST_GUILESS_MAIN(TestMessageCompact)
#include "tst_messagecompact.moc"
