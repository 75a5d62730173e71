/*
 * Pins down the text form of Message: the exact bytes written with and without auto-format, how
 * read_from_string treats odd, truncated, prefixed or malformed input, the nesting limit, and what
 * strip_xml_declaration removes. The expected outputs show that the writer drops element text and
 * sorts groups of children by name. Within a group, children keep insertion order. When reading,
 * only the last text run of an element is kept.
 */
#include "message/exception.h"
#include "message/message.h"
#include "messagedump.h"

#include <QtTest>

class TestMessageText : public QObject
{
    Q_OBJECT

private slots:
    void writesOneElementWithoutLineBreak();
    void autoFormatIndentsButEndsAtElement();
    void writesChildGroupsAndNoText();
    void escapesAndReadsBack();
    void neverWritesNul();
    void reads_data();
    void reads();
    void depthLimit();
    void stripDeclaration_data();
    void stripDeclaration();
};

void TestMessageText::writesOneElementWithoutLineBreak()
{
    Message m;
    m.name = "line_status";
    m.attributes.set_string("state", "idle");
    m.attributes.set_uint("line_id", 3);

    std::string out;
    m.write_to_string(1, out, false);
    // Attributes come out sorted by key, with line_id before state even though state was set
    // first. Without auto-format nothing separates the declaration from the element.
    QCOMPARE(QString::fromStdString(out), QString("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                                                  "<line_status line_id=\"3\" state=\"idle\"/>"));
    // What the IPC layer puts before the frame's NUL: the bare element.
    QCOMPARE(strip_xml_declaration(out),
             std::string("<line_status line_id=\"3\" state=\"idle\"/>"));
}

void TestMessageText::autoFormatIndentsButEndsAtElement()
{
    Message m;
    m.name = "a";
    m.add_child("b");
    std::string out;
    m.write_to_string(1, out, true);
    // Auto-format indents a child by four spaces but adds no newline after the root's closing tag.
    QCOMPARE(QString::fromStdString(strip_xml_declaration(out)), QString("<a>\n    <b/>\n</a>"));
}

void TestMessageText::writesChildGroupsAndNoText()
{
    Message m;
    m.name = "p";
    m.text = "hidden";
    m.add_child("b")->attributes.set_string("n", "1");
    m.add_child("a")->text = "also hidden";
    m.add_child("b")->attributes.set_string("n", "2");

    std::string out;
    m.write_to_string(1, out, false);
    // Group a is written before group b although b was added first, the two b children keep their
    // order, and the text of both parent and child is dropped.
    QCOMPARE(strip_xml_declaration(out), std::string("<p><a/><b n=\"1\"/><b n=\"2\"/></p>"));
}

void TestMessageText::escapesAndReadsBack()
{
    Message m;
    m.name = "chat_data";
    // Covers the five XML special characters, tab, line feed, carriage return, a two-byte and a
    // four-byte UTF-8 character.
    const std::string awkward = "<b> & \"quoted\" 'single'\n\ttab\r Zoë 🎙";
    m.attributes.set_string("text", awkward);
    m.attributes.set_float("level", 3.5f);
    m.attributes.set_bool("on", true);

    std::string out;
    m.write_to_string(1, out, false);
    const Message back(strip_xml_declaration(out));
    QCOMPARE(back.name, std::string("chat_data"));
    QCOMPARE(back.attributes.get_string("text", ""), awkward);
    // After reading, every attribute is a String, and the float comes back as six-decimal text:
    // 3.5 reads as "3.500000".
    QCOMPARE(back.attributes.find("level")->kind, int32_t(AttributeValue::String));
    QCOMPARE(back.attributes.get_string("level", ""), std::string("3.500000"));
    QCOMPARE(back.attributes.get_bool("on", false), true);
}

void TestMessageText::neverWritesNul()
{
    // A NUL ends a frame on the wire; characters XML cannot carry are dropped
    // from names as well as values.
    Message m;
    // The explicit length keeps the embedded NUL, which a C string literal alone would cut off.
    m.name = std::string("na\0me", 5);
    m.attributes.set(std::string("k\0\x01y", 4),
                     AttributeValue::from_string(std::string("v\0\x02w", 4)));
    std::string out;
    m.write_to_string(1, out, false);
    QCOMPARE(out.find('\0'), std::string::npos);
    // NUL and the control bytes 0x01 and 0x02 are removed, so the key of four bytes becomes "ky"
    // and the value "vw".
    QCOMPARE(strip_xml_declaration(out), std::string("<name ky=\"vw\"/>"));
}

void TestMessageText::reads_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("dump");

    // Only the last character run is kept as the text of a, so y replaces x.
    QTest::newRow("text is the last run") << QByteArray("<a>x<b/>y</a>") << "a"
                                          << "y"
                                          << "61()[62()[],]";
    QTest::newRow("attributes as strings")
        << QByteArray("<line_status line_id=\"3\" status=\"ringing\"/>") << "line_status"
        << ""
        << "6c696e655f737461747573(6c696e655f6964=1:33 737461747573=1:72696e67696e67 )[]";
    QTest::newRow("declaration and trailing newline")
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a k=\"v\"/>\n") << "a"
        << ""
        << "61(6b=1:76 )[]";
    // White space between tags counts as text: the last run is the newline before the closing tag.
    QTest::newRow("indented") << QByteArray("<a>\n  <b/>\n</a>") << "a"
                              << "\n"
                              << "61()[62()[],]";
    QTest::newRow("cdata") << QByteArray("<a><![CDATA[<x>]]></a>") << "a"
                           << "<x>"
                           << "61()[]";
    QTest::newRow("entity in text") << QByteArray("<a>1 &lt; 2</a>") << "a"
                                    << "1 < 2"
                                    << "61()[]";
    QTest::newRow("namespace prefix dropped")
        << QByteArray("<p:a xmlns:p=\"urn:x\" p:k=\"1\"/>") << "a"
        << ""
        << "61(6b=1:31 )[]";
    // With prefixes dropped both attributes become k, and the value read later overwrites the
    // earlier one.
    QTest::newRow("same local name, later wins")
        << QByteArray("<a xmlns:p=\"urn:p\" xmlns:q=\"urn:q\" p:k=\"1\" q:k=\"2\"/>") << "a"
        << ""
        << "61(6b=1:32 )[]";
    // Reading ends with the first element; the second element and the garbage after it are not
    // read.
    QTest::newRow("after the element ignored") << QByteArray("<a/><b/>garbage") << "a"
                                               << ""
                                               << "61()[]";
    // A truncated frame keeps the attribute and the completed child b, while the unfinished c adds
    // nothing.
    QTest::newRow("truncated keeps what was read") << QByteArray("<a k=\"1\"><b/><c") << "a"
                                                   << ""
                                                   << "61(6b=1:31 )[62()[],]";
    // An unclosed child is still kept along with its attribute.
    QTest::newRow("unclosed child") << QByteArray("<a><b x=\"1\">") << "a"
                                    << ""
                                    << "61()[62(78=1:31 )[],]";
    // The reference &#1; stops reading at c, so b stays but neither c nor d is added.
    QTest::newRow("invalid reference stops") << QByteArray("<a><b/><c k=\"&#1;\"/><d/></a>") << "a"
                                             << ""
                                             << "61()[62()[],]";
    QTest::newRow("utf-8 names and values")
        << QByteArray("<caf\xc3\xa9 n=\"\xe4\xb8\xad\"/>") << "café"
        << ""
        << "636166c3a9(6e=1:e4b8ad )[]";
    // Input not starting with '<' gives an empty message. The cases are a control byte, a space, a
    // byte-order mark and a bare letter.
    QTest::newRow("first byte 0x01") << QByteArray("\x01<a/>") << ""
                                     << ""
                                     << "()[]";
    QTest::newRow("leading space") << QByteArray(" <a/>") << ""
                                   << ""
                                   << "()[]";
    QTest::newRow("byte-order mark") << QByteArray("\xef\xbb\xbf<a/>") << ""
                                     << ""
                                     << "()[]";
    QTest::newRow("letter") << QByteArray("a/>") << ""
                            << ""
                            << "()[]";
    // A comment with no element also leaves an empty name and no children.
    QTest::newRow("no element") << QByteArray("<!-- only -->") << ""
                                << ""
                                << "()[]";
}

void TestMessageText::reads()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, dump);

    Message m;
    // Stale content is set up first so that every row, even one that reads nothing, shows that
    // read_from_string resets the message.
    m.attributes.set_string("stale", "x");
    m.add_child("stale");
    m.read_from_string(bytes.toStdString());
    QCOMPARE(QString::fromStdString(m.name), name);
    QCOMPARE(QString::fromStdString(m.text), text);
    QCOMPARE(dumpMessage(m), dump);
}

void TestMessageText::depthLimit()
{
    const auto nested = [](int depth) {
        std::string xml;
        for (int i = 0; i < depth; ++i) {
            xml += "<n>";
        }
        for (int i = 0; i < depth; ++i) {
            xml += "</n>";
        }
        return xml;
    };

    const auto levels = [](const Message& top) {
        int count = 1;
        // Follows the first child named n downward; each level built by nested has exactly one
        // such child.
        for (const Message* m = &top; !m->children.empty(); m = m->children.at("n")[0].get()) {
            ++count;
        }
        return count;
    };

    // Exactly max_depth levels are accepted and read completely.
    QCOMPARE(levels(Message(nested(Message::max_depth))), Message::max_depth);

    // 257 levels, and a frame close to the channel's buffer limit that
    // would otherwise recurse a quarter of a million times.
    for (int depth : {Message::max_depth + 1, 250000}) {
        Message m;
        try {
            // Both depths must throw the same error, however far past the limit the input goes.
            m.read_from_string(nested(depth));
            QFAIL("no exception");
        } catch (const Exception& e) {
            QCOMPARE(QString::fromLatin1(e.what()),
                     QString("read_from_string: message nested deeper than 256 levels"));
        }
        // What was read before the error stays within the limit, so it can be
        // written and read back like any other tree.
        QCOMPARE(levels(m), Message::max_depth);
        std::string compact;
        m.write_to_string(0, compact, false);
        // The compact reader must accept the partial tree too and give the same max_depth levels.
        QCOMPARE(levels(Message(compact)), Message::max_depth);
    }
}

void TestMessageText::stripDeclaration_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("output");

    // The declaration and the line break after it are both removed.
    QTest::newRow("declaration, line break, element") << "<?xml version=\"1.0\"?>\n<a k=\"1\"/>"
                                                      << "<a k=\"1\"/>";
    QTest::newRow("declaration directly before element") << "<?xml?><a/>"
                                                         << "<a/>";
    QTest::newRow("only a declaration") << "<?xml version=\"1.0\"?>"
                                        << "";
    // Blanks after a lone declaration are removed as well, leaving an empty string.
    QTest::newRow("declaration and blanks") << "<?xml version=\"1.0\"?>  \n"
                                            << "";
    QTest::newRow("no declaration") << "<a/>"
                                    << "<a/>";
    // Stripping applies only when the input starts with "<?"; a leading blank leaves everything
    // unchanged.
    QTest::newRow("leading blank") << " <?xml?><a/>"
                                   << " <?xml?><a/>";
    // The closing "?>" may share its question mark with the opening "<?", so "<?>" counts as a
    // whole declaration.
    QTest::newRow("question mark opens and closes") << "<?><a/>"
                                                    << "<a/>";
    // Without a closing "?>" the input is returned unchanged.
    QTest::newRow("unterminated declaration") << "<?xml <a/>"
                                              << "<?xml <a/>";
    QTest::newRow("empty") << ""
                           << "";
    // Only white space before the element is removed; the newline after it stays.
    QTest::newRow("keeps what follows the element") << "<?x?><a/>\n"
                                                    << "<a/>\n";
}

void TestMessageText::stripDeclaration()
{
    QFETCH(QString, input);
    QFETCH(QString, output);
    QCOMPARE(QString::fromStdString(strip_xml_declaration(input.toStdString())), output);
}

QTEST_GUILESS_MAIN(TestMessageText)
#include "tst_messagetext.moc"
