/*
 * Compares PlainTextWriter with StreamTextWriter on each row's message. When the plain writer
 * accepts a message, its output must equal the stream writer's bytes. When it declines, it must
 * return false and leave the output string as it was. Either way, write_to_string with 1 and no
 * auto-format must produce the stream writer's bytes.
 */
#include "message/message.h"
#include "message/plaintextwriter.h"
#include "message/streamtextwriter.h"

#include <QtTest>

// The hand-written writer must give the stream writer's bytes for every
// message it takes, and leave the rest to it.
class TestPlainTextWriter : public QObject
{
    Q_OBJECT

private slots:
    void matchesStreamWriter_data();
    void matchesStreamWriter();
};

void TestPlainTextWriter::matchesStreamWriter_data()
{
    // Using Message as a column type requires it to be registered with Qt's metatype system.
    QTest::addColumn<Message>("message");
    QTest::addColumn<bool>("plain");

    Message status;
    status.name = "line_status";
    status.attributes.set_uint("line_id", 3);
    status.attributes.set_bool("locked", true);
    status.attributes.set_string("status", "ringing");
    QTest::newRow("typed values") << status << true;

    Message tick;
    tick.name = "timer_tick";
    QTest::newRow("no attributes") << tick << true;

    Message escapes;
    escapes.name = "chat_data";
    // Control characters other than tab, line feed and carriage return are dropped rather than
    // escaped, and the plain writer must do the same.
    escapes.attributes.set_string("text", "<&>\"' a\tb\nc\rd\x01\x0b\x1f\x7f");
    QTest::newRow("escaped and dropped characters") << escapes << true;

    Message tree;
    tree.name = "p";
    tree.add_child("b")->attributes.set_string("n", "1");
    // Nesting, and children grouped and reordered by name, are still within what the plain writer
    // accepts.
    tree.add_child("a")->add_child("c");
    tree.add_child("b")->attributes.set_string("n", "2");
    QTest::newRow("children") << tree << true;

    Message unicode;
    unicode.name = "chat_data";
    unicode.attributes.set_string("text", "caf\xc3\xa9");
    // From here the plain writer must decline: non-ASCII bytes in a value, a control byte in a
    // name, an empty name, and a non-ASCII key even in a nested child.
    QTest::newRow("non-ASCII value") << unicode << false;

    Message control;
    control.name = std::string("a\x01", 2);
    QTest::newRow("control byte in a name") << control << false;

    Message unnamed;
    QTest::newRow("empty name") << unnamed << false;

    Message deepName;
    deepName.name = "a";
    deepName.add_child("b")->attributes.set_string("k\xc3\xa9", "v");
    QTest::newRow("non-ASCII key in a child") << deepName << false;
}

void TestPlainTextWriter::matchesStreamWriter()
{
    QFETCH(Message, message);
    QFETCH(bool, plain);

    std::string reference;
    StreamTextWriter::write(message, reference, false);

    // The sentinel shows whether a declined write left the output alone.
    std::string fast = "untouched";
    QCOMPARE(PlainTextWriter::write(message, fast), plain);
    QCOMPARE(QByteArray::fromStdString(fast),
             plain ? QByteArray::fromStdString(reference) : QByteArray("untouched"));

    std::string written;
    message.write_to_string(1, written, false);
    QCOMPARE(QByteArray::fromStdString(written), QByteArray::fromStdString(reference));
}

QTEST_APPLESS_MAIN(TestPlainTextWriter)
#include "tst_plaintextwriter.moc"
