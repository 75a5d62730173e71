/*
 * Checks IPCClient's store of received messages: receive keeps a copy of each message under its
 * name and replaces any earlier copy with that name, and last_received returns a pointer to the
 * stored copy, or null when nothing of that name has arrived. Messages reach the store either
 * straight through receive or as text frames passed to incoming_data over a channel whose writes
 * are thrown away.
 */
#include "ipc/ipcclient.h"
#include "ipc/ipcdatachannel.h"
#include "message/message.h"

#include <QtTest>

#include <string>

namespace {

class TextChannel : public IPCDataChannel
{
public:
    // Outgoing data is dropped, since these tests only receive.
    void outgoing_data(const char*, unsigned) override {}
    // Format 1 makes the client cut text frames at their NUL.
    int message_format() override { return 1; }
};

Message makeLogin(bool success, const char* user)
{
    Message login;
    login.name = "login";
    login.attributes.set_bool("success", success);
    login.attributes.set_string("user", user);
    return login;
}

QByteArray text(const Message* message, const char* attribute)
{
    // "<absent>" as the default lets a missing attribute show in a comparison instead of passing
    // for an empty one.
    return QByteArray::fromStdString(message->attributes.get_string(attribute, "<absent>"));
}

} // namespace

class TestIPCClient : public QObject
{
    Q_OBJECT

private slots:
    void keepsOnlyNewestMessageOfAName();
    void storedCopyIsIndependentOfTheOriginal();
    void restoringTheStoredMessageItselfKeepsIt();
    void replacingKeepsNothingOfThePrevious_data();
    void replacingKeepsNothingOfThePrevious();
    void framesFromTheChannelReachTheStore();
};

// Two logins with a status between them: the newer login replaces the older one, and the status
// entry stays.
void TestIPCClient::keepsOnlyNewestMessageOfAName()
{
    IPCClient client;
    QVERIFY(client.last_received("login") == nullptr);

    client.receive(makeLogin(false, "first"));
    Message status;
    status.name = "system_status";
    status.attributes.set_uint("num_lines", 12);
    client.receive(status);
    client.receive(makeLogin(true, "second"));

    const Message* login = client.last_received("login");
    QVERIFY(login != nullptr);
    QCOMPARE(text(login, "user"), QByteArray("second"));
    QVERIFY(login->attributes.get_bool("success", false));
    // Other names are untouched by the replacement.
    QCOMPARE(client.last_received("system_status")->attributes.get_uint("num_lines", 0), 12u);
    QVERIFY(client.last_received("log") == nullptr);
    // An empty name finds nothing, since no message here has one.
    QVERIFY(client.last_received("") == nullptr);
}

// The original is changed, cleared and destroyed before the stored copy is read, so the copy must
// own its attributes and its children.
void TestIPCClient::storedCopyIsIndependentOfTheOriginal()
{
    IPCClient client;
    const Message* stored = nullptr;
    {
        Message chat;
        chat.name = "chat_data";
        chat.attributes.set_string("text", "hello");
        chat.add_child("line")->attributes.set_uint("line_id", 4);
        client.receive(chat);
        chat.attributes.set_string("text", "changed");
        chat.clear();
        stored = client.last_received("chat_data");
    }
    QVERIFY(stored != nullptr);
    QCOMPARE(text(stored, "text"), QByteArray("hello"));
    std::string written;
    stored->write_to_string(1, written, false);
    // The child added to the original is still there, so children are copied too.
    QVERIFY(QByteArray::fromStdString(written).contains("<line line_id=\"4\"/>"));
}

void TestIPCClient::restoringTheStoredMessageItselfKeepsIt()
{
    // A receiver may hand back what last_received gave it; replacing the entry
    // must not read the message after deleting it.
    IPCClient client;
    client.receive(makeLogin(true, "host"));
    // The argument is the stored message itself, so receive has to copy it before it frees the old
    // entry.
    client.receive(*client.last_received("login"));
    QCOMPARE(text(client.last_received("login"), "user"), QByteArray("host"));
}

void TestIPCClient::replacingKeepsNothingOfThePrevious_data()
{
    // Frames as a unit might send them; each row is an earlier and a later
    // message of one name.
    QTest::addColumn<QByteArray>("earlier");
    QTest::addColumn<QByteArray>("later");
    QTest::newRow("fewer attributes")
        << QByteArray("<line_status line_id=\"3\" status=\"ringing\" time=\"12\"/>")
        << QByteArray("<line_status line_id=\"4\"/>");
    QTest::newRow("other attributes and a text")
        << QByteArray("<line_status line_id=\"3\" status=\"on air\"/>")
        << QByteArray(
               "<line_status name=\"a much longer value than fits in place\">t</line_status>");
    QTest::newRow("flat, then with children")
        << QByteArray("<chat_data text=\"hi\"/>")
        << QByteArray("<chat_data text=\"yo\"><line line_id=\"2\"/></chat_data>");
    QTest::newRow("with children, then flat")
        << QByteArray("<chat_data text=\"hi\"><line line_id=\"2\"/></chat_data>")
        << QByteArray("<chat_data/>");
}

// Compares the stored message with the later one in serialised form, so any attribute, text or
// child left over from the earlier message shows up as a difference.
void TestIPCClient::replacingKeepsNothingOfThePrevious()
{
    QFETCH(QByteArray, earlier);
    QFETCH(QByteArray, later);
    IPCClient client;
    // Building a Message from text parses the frame the way the unit would send it.
    client.receive(Message(earlier.toStdString()));
    const Message expected(later.toStdString());
    client.receive(expected);
    std::string stored, wanted;
    client.last_received(expected.name)->write_to_string(1, stored, false);
    expected.write_to_string(1, wanted, false);
    QCOMPARE(QByteArray::fromStdString(stored), QByteArray::fromStdString(wanted));
}

// incoming_data cuts at most one frame per call, so the loop keeps calling it until it reports 0
// used.
void TestIPCClient::framesFromTheChannelReachTheStore()
{
    IPCClient client;
    client.set_channel(new TextChannel);
    // 53 bytes: login frames of 25 and 24 bytes with their NULs, then "<x/>" with no NUL.
    const QByteArray frames("<login success=\"false\"/>\0<login success=\"true\"/>\0<x/>", 53);

    unsigned used = 0;
    while (unsigned step = client.incoming_data(frames.constData() + used,
                                                static_cast<unsigned>(frames.size()) - used)) {
        used += step;
    }
    // 25 + 24 = 49; the last four bytes lack a NUL and are never used.
    QCOMPARE(used, 49u);
    QVERIFY(client.last_received("login")->attributes.get_bool("success", false));
    // x never formed a complete frame, so it never reached the store.
    QVERIFY(client.last_received("x") == nullptr);
}

QTEST_GUILESS_MAIN(TestIPCClient)
#include "tst_ipcclient.moc"
