/*
 * Builds random message trees from fixed seeds and checks that they survive both serialised forms.
 * Each compact round trip must give the original's dump and must also rewrite to the very same
 * bytes. Each text round trip, written both without and with auto-formatting, must give the
 * original's value-as-text dump. TreeMaker draws every choice from one seeded QRandomGenerator, so
 * a seed always yields the same tree. Its xmlSafe flag decides whether names and strings may hold
 * arbitrary bytes or only characters the text form can carry.
 */
#include "message/message.h"
#include "messagedump.h"

#include <QRandomGenerator>
#include <QtTest>
#include <cstring>

// Property: random trees survive compact write -> read exactly, and text
// write -> read with every value turned into the string of its text form
// (what the text form carries). Seeds are fixed so a failure reproduces.
class TestMessageRoundTrip : public QObject
{
    Q_OBJECT

private slots:
    void compact_data();
    void compact();
    void text_data();
    void text();
};

namespace {

class TreeMaker
{
public:
    // Every later draw follows from the seed, so the same seed and flag always rebuild the same
    // tree.
    TreeMaker(quint32 seed, bool xmlSafe) : m_random(seed), m_xmlSafe(xmlSafe) {}

    Message make()
    {
        Message root;
        fill(root, 1);
        return root;
    }

private:
    // Draws uniformly from 0 to n-1; every caller here passes a positive constant or a sized array
    // length.
    int below(int n) { return int(m_random.bounded(quint32(n))); }

    std::string name()
    {
        static const char first[] = "abcdefghijklmnopqrstuvwxyz_ABCXYZ";
        static const char rest[] = "abcdefghijklmnopqrstuvwxyz_0123456789.-";
        // Length is 1 to 12, but the raw branch pushes only length-1 bytes, so a raw name has 0 to
        // 11 arbitrary bytes and may be empty or contain NUL.
        const int length = 1 + below(12);
        std::string s;
        if (!m_xmlSafe) {
            for (int i = 0; i < length - 1; ++i) {
                s.push_back(char(below(256)));
            }
            return s;
        }
        // The sizeof minus one leaves out the array's terminating NUL, so only the listed
        // characters are picked.
        s.push_back(first[below(sizeof first - 1)]);
        for (int i = 1; i < length; ++i) {
            s.push_back(rest[below(sizeof rest - 1)]);
        }
        return s;
    }

    std::string stringValue()
    {
        // Characters the text form must escape or encode, multi-byte UTF-8,
        // and (compact only) any byte at all.
        static const char* const pieces[] = {"<", ">",      "&", "\"", "'",    "\n",  "\t",    "\r",
                                             " ", "caller", "é", "中", "🎙", "]]>", "&amp;", "0"};
        std::string s;
        // Zero to five pieces, so the empty string is a frequent value.
        const int count = below(6);
        for (int i = 0; i < count; ++i) {
            // In compact mode one piece in four is a raw byte instead, which may be NUL or may
            // split a multi-byte sequence.
            if (!m_xmlSafe && below(4) == 0) {
                s.push_back(char(below(256)));
            } else {
                s += pieces[below(sizeof pieces / sizeof pieces[0])];
            }
        }
        return s;
    }

    AttributeValue value()
    {
        // One 32-bit draw serves whichever numeric kind the switch picks next.
        const quint32 bits = m_random.generate();
        switch (below(7)) {
        case 0:
            return AttributeValue();
        case 1:
            return AttributeValue::from_int(int32_t(bits));
        case 2:
            return AttributeValue::from_uint(bits);
        case 3: {
            float f;
            std::memcpy(&f, &bits, sizeof f); // any bit pattern, NaN and inf included
            return AttributeValue::from_float(f);
        }
        case 4:
            return AttributeValue::from_bool(bits & 1);
        case 5:
            // The code 6 + below(250) spans 6 to 255 with an empty payload.
            return AttributeValue(int32_t(6 + below(250)), std::string()); // unknown code
        default:
            return AttributeValue::from_string(stringValue());
        }
    }

    void fill(Message& m, int depth)
    {
        m.name = name();
        const int attributes = below(6);
        for (int i = 0; i < attributes; ++i) {
            m.attributes.set(name(), value());
        }
        // The root is at depth 1 and nodes at depth 5 get no children, so a tree has at most five
        // levels and each node up to four children.
        const int children = depth < 5 ? below(5) : 0;
        for (int i = 0; i < children; ++i) {
            // Each child is first added under the empty name; its own fill call then sets its real
            // name.
            fill(*m.add_child(std::string()), depth + 1);
        }
        // Children were added under "" and renamed: regroup them by name.
        Message::Children regrouped;
        for (auto& group : m.children) {
            for (auto& child : group.second) {
                auto& target = regrouped[child->name];
                // Moving each child pointer empties the old groups, which the swap then throws
                // away.
                target.push_back(std::move(child));
            }
        }
        m.children.swap(regrouped);
    }

    QRandomGenerator m_random;
    bool m_xmlSafe;
};

void addSeeds()
{
    QTest::addColumn<quint32>("seed");
    // 300 rows per test, each named by its seed so a failing row can be rerun alone.
    for (quint32 seed = 1; seed <= 300; ++seed) {
        QTest::addRow("seed %u", seed) << seed;
    }
}

} // namespace

void TestMessageRoundTrip::compact_data()
{
    addSeeds();
}

void TestMessageRoundTrip::compact()
{
    QFETCH(quint32, seed);
    const Message original = TreeMaker(seed, false).make();

    std::string bytes;
    original.write_to_string(0, bytes, false);
    const Message back(bytes);
    QCOMPARE(dumpMessage(back), dumpMessage(original));

    std::string again;
    // Writing the read-back tree again must match byte for byte, which also checks that attribute
    // and child order come back unchanged.
    back.write_to_string(0, again, false);
    QCOMPARE(again, bytes);
}

void TestMessageRoundTrip::text_data()
{
    addSeeds();
}

void TestMessageRoundTrip::text()
{
    QFETCH(quint32, seed);
    const Message original = TreeMaker(seed, true).make();

    for (bool autoFormat : {false, true}) {
        std::string xml;
        original.write_to_string(1, xml, autoFormat);
        // The reader is given the element without its XML declaration.
        const Message back(strip_xml_declaration(xml));
        QCOMPARE(dumpMessage(back), dumpMessage(original, true));
    }
}

QTEST_GUILESS_MAIN(TestMessageRoundTrip)
#include "tst_messageroundtrip.moc"
