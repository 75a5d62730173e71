/*
 * Checks the IPC endpoint against recording helpers: RecordingChannel plays the transport, keeps
 * every outgoing write and reports a chosen message format, while RecordingEndpoint keeps every
 * decoded message and can run a hook on each. The tests hand bytes to incoming_data and compare
 * the bytes reported used with the messages delivered, send messages and compare the bytes
 * written, and swap channels to see which ones get deleted. The endpoint takes ownership of each
 * channel given to set_channel, so the tests keep only raw pointers and learn of a deletion
 * through an int counter that outlives the channel.
 */
#include "ipc/ipc.h"
#include "ipc/ipcdatachannel.h"
#include "message/exception.h"
#include "message/message.h"

#include <QtTest>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Records what the endpoint hands over and counts its own destruction.
class RecordingChannel : public IPCDataChannel
{
public:
    // format is what message_format reports; in these tests 1 selects text frames and 0 the
    // compact form. deletions may be null when a test does not care about destruction.
    RecordingChannel(int format, int* deletions = nullptr) : format(format), deletions(deletions) {}
    ~RecordingChannel() override
    {
        if (deletions) {
            // The count lives in the test's own storage, since the endpoint deletes the channel
            // and nothing of the channel is left to inspect afterwards.
            ++*deletions;
        }
    }
    void outgoing_data(const char* data, unsigned length) override
    {
        // Each call is kept as one string, so a test can check that one send makes exactly one
        // write.
        writes.emplace_back(data, length);
    }
    int message_format() override { return format; }
    // owner is inherited state that the endpoint sets when it takes the channel; it is read here
    // to check that set_channel links both sides.
    IPC* currentOwner() const { return owner; }

    int format;
    int* deletions;
    std::vector<std::string> writes;
};

class RecordingEndpoint : public IPC
{
public:
    // The message is recorded before the hook runs, so a message whose hook throws is still in
    // received.
    void receive(const Message& message) override
    {
        received.push_back(message);
        if (hook) {
            hook(message);
        }
    }
    std::vector<Message> received;
    std::function<void(const Message&)> hook;
};

// fromStdString takes the string's full length, so embedded NULs and a frame's trailing NUL
// survive the comparison.
QByteArray bytes(const std::string& data)
{
    return QByteArray::fromStdString(data);
}

} // namespace

class TestIPC : public QObject
{
    Q_OBJECT

private slots:
    void incomingDataCutsOneFrame_data();
    void incomingDataCutsOneFrame();
    void sendFramesInChannelFormat_data();
    void sendFramesInChannelFormat();
    void sentTextFrameDecodesBack();
    void errorsPassThroughIncomingData();
    void secondChannelDeletesFirst();
    void missingChannelIsReportedNotDereferenced();
};

// Each row is one call of incoming_data: the bytes that call should report used and the names of
// the messages it delivers.
void TestIPC::incomingDataCutsOneFrame_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<uint>("used");
    QTest::addColumn<QStringList>("names");

    // In text format a frame ends at a NUL, so with none present nothing is complete: 0 bytes are
    // used and the caller must keep the data.
    QTest::newRow("no NUL waits") << 1 << QByteArray("<a/>") << 0u << QStringList();
    QTest::newRow("lone NUL is used, nothing delivered")
        << 1 << QByteArray("\0", 1) << 1u << QStringList();
    // Ten bytes hold two frames of five ("<a/>" and its NUL), but one call cuts only the first, so
    // 5 is used and only "a" is delivered.
    QTest::newRow("two frames: first only")
        << 1 << QByteArray("<a/>\0<b/>\0", 10) << 5u << QStringList{"a"};
    // The first frame is ten characters plus a NUL, so 11 bytes are used; the trailing "<b" waits
    // for more data.
    QTest::newRow("frame then partial frame")
        << 1 << QByteArray("<a x=\"1\"/>\0<b", 13) << 11u << QStringList{"a"};
    // A frame that is not XML is still used in full and delivered, with an empty name.
    QTest::newRow("non-XML frame decodes to empty name")
        << 1 << QByteArray("hello\0", 6) << 6u << QStringList{""};
    // Zero bytes give zero used and no delivery, with no error.
    QTest::newRow("empty input") << 1 << QByteArray() << 0u << QStringList();
    // The compact form contains NULs of its own: it is never cut.
    QTest::newRow("compact form uses every byte") << 0
                                                  << QByteArray("\x00\x02\x00"
                                                                "ab\x00\x00\x00\x00",
                                                                9)
                                                  << 9u << QStringList{"ab"};
}

// A fresh endpoint for each row, so nothing delivered in an earlier row can turn up in delivered.
void TestIPC::incomingDataCutsOneFrame()
{
    QFETCH(int, format);
    QFETCH(QByteArray, input);
    QFETCH(uint, used);
    QFETCH(QStringList, names);

    RecordingEndpoint endpoint;
    endpoint.set_channel(new RecordingChannel(format));

    QCOMPARE(endpoint.incoming_data(input.constData(), static_cast<unsigned>(input.size())), used);
    QStringList delivered;
    for (const Message& message : endpoint.received) {
        delivered << QString::fromStdString(message.name);
    }
    QCOMPARE(delivered, names);
}

void TestIPC::sendFramesInChannelFormat_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("textFrame");
    QTest::newRow("text") << 1 << true;
    QTest::newRow("compact") << 0 << false;
}

// send must encode in whatever format the channel reports and hand over the whole frame in a
// single write.
void TestIPC::sendFramesInChannelFormat()
{
    QFETCH(int, format);
    QFETCH(bool, textFrame);

    RecordingEndpoint endpoint;
    auto* channel = new RecordingChannel(format);
    endpoint.set_channel(channel);
    Message message;
    message.name = "line_status";
    message.attributes.set_uint("line_id", 3);
    message.attributes.set_string("state", "idle");

    endpoint.send(message);

    QCOMPARE(channel->writes.size(), size_t(1));
    if (textFrame) {
        // No declaration, no line break, exactly one terminating NUL.
        QCOMPARE(bytes(channel->writes[0]),
                 QByteArray("<line_status line_id=\"3\" state=\"idle\"/>") + QByteArray(1, '\0'));
    } else {
        std::string compact;
        // The expected compact bytes come from Message itself, so this row checks that send adds
        // nothing around them, unlike the text frame with its NUL.
        message.write_to_string(0, compact, false);
        QCOMPARE(bytes(channel->writes[0]), bytes(compact));
    }
}

// A round trip through a text frame: characters that XML must escape (<, &, quotes) and a
// non-ASCII letter have to come back unchanged.
void TestIPC::sentTextFrameDecodesBack()
{
    RecordingEndpoint endpoint;
    auto* channel = new RecordingChannel(1);
    endpoint.set_channel(channel);
    Message message;
    message.name = "chat_data";
    message.attributes.set_string("from", "Screener <2>");
    message.attributes.set_string("text", QStringLiteral("caller on 4 \u00e9 & \"quoted\""));
    endpoint.send(message);
    const std::string& frame = channel->writes.at(0);

    // The whole frame, trailing NUL included, is reported as used.
    QCOMPARE(endpoint.incoming_data(frame.data(), static_cast<unsigned>(frame.size())),
             static_cast<unsigned>(frame.size()));
    QCOMPARE(endpoint.received.size(), size_t(1));
    const Message& back = endpoint.received[0];
    QCOMPARE(bytes(back.name), QByteArray("chat_data"));
    QCOMPARE(bytes(back.attributes.get_string("from", "")), QByteArray("Screener <2>"));
    QCOMPARE(back.attributes.get_string("text", QString()),
             QStringLiteral("caller on 4 \u00e9 & \"quoted\""));
}

void TestIPC::errorsPassThroughIncomingData()
{
    // Decoding errors of the compact reader reach the channel unchanged.
    RecordingEndpoint compact;
    compact.set_channel(new RecordingChannel(0));
    // Five bytes that the compact reader rejects as too short; the test relies only on that
    // error's text.
    const QByteArray truncated("\x00\x05\x00"
                               "ab",
                               5);
    try {
        compact.incoming_data(truncated.constData(), 5);
        QFAIL("a truncated compact record was accepted");
    } catch (const std::exception& e) {
        QCOMPARE(QString(e.what()), QStringLiteral("parse_string_compact: message too short"));
    }
    // The throw leaves nothing delivered.
    QVERIFY(compact.received.empty());

    // So does whatever the receive hook throws.
    RecordingEndpoint text;
    text.set_channel(new RecordingChannel(1));
    text.hook = [](const Message&) { throw std::runtime_error("handler: refused"); };
    // The literal's implicit NUL makes these five bytes one complete frame, so the hook does run
    // and its exception leaves incoming_data.
    QVERIFY_EXCEPTION_THROWN(text.incoming_data("<a/>", 5), std::runtime_error);
}

// Checks ownership: set_channel deletes the channel it replaces but not one that is set again, and
// the endpoint's destructor deletes the current one.
void TestIPC::secondChannelDeletesFirst()
{
    int firstDeleted = 0;
    int secondDeleted = 0;
    auto* first = new RecordingChannel(1, &firstDeleted);
    auto* second = new RecordingChannel(1, &secondDeleted);
    {
        RecordingEndpoint endpoint;
        // A fresh endpoint starts without a channel.
        QVERIFY(endpoint.channel() == nullptr);
        endpoint.set_channel(first);
        QVERIFY(first->currentOwner() == &endpoint);
        QVERIFY(endpoint.channel() == first);

        endpoint.set_channel(second);
        QCOMPARE(firstDeleted, 1);
        QCOMPARE(secondDeleted, 0);
        QVERIFY(endpoint.channel() == second);
        QVERIFY(second->currentOwner() == &endpoint);

        // Setting the current channel again is no replacement: it stays alive
        // and usable instead of being deleted and kept as a dangling pointer.
        endpoint.set_channel(second);
        QCOMPARE(secondDeleted, 0);
        QVERIFY(endpoint.channel() == second);
        Message message;
        message.name = "resync";
        // A write reaching second shows that the pointer kept after the repeated set_channel is
        // still live.
        endpoint.send(message);
        QCOMPARE(second->writes.size(), size_t(1));
    }
    // The endpoint's destruction takes its channel with it, once.
    QCOMPARE(firstDeleted, 1);
    // first stays at 1: it was deleted once, when replaced, and not again with the endpoint.
    QCOMPARE(secondDeleted, 1);
}

// Without a channel, each direction throws with its own text.
void TestIPC::missingChannelIsReportedNotDereferenced()
{
    RecordingEndpoint endpoint;
    Message message;
    message.name = "resync";
    try {
        endpoint.send(message);
        QFAIL("send without a channel did not fail");
    } catch (const std::exception& e) {
        QCOMPARE(QString(e.what()), QStringLiteral("send: no channel"));
    }
    try {
        // These five bytes are a whole frame with its NUL, so without the channel check the call
        // would have data to deliver.
        endpoint.incoming_data("<a/>", 5);
        QFAIL("incoming_data without a channel did not fail");
    } catch (const std::exception& e) {
        QCOMPARE(QString(e.what()), QStringLiteral("incoming_data: no channel"));
    }
}

QTEST_GUILESS_MAIN(TestIPC)
#include "tst_ipc.moc"
