/*
 * Runs IPCQt, a TCP socket that also acts as an endpoint's channel, against a real peer on the
 * loopback interface. CountingEndpoint is an IPCClient that counts lock and unlock calls, tracks
 * how deeply they nest and records each delivered name, so the tests can check the lock taken on
 * each read and send path and that cleanup finds it released. init connects a fresh socket to a
 * fresh server for every test and keeps the accepted peer, which writes frames into the socket,
 * reads what send writes, or stops reading so the transmit backlog grows. The read tests expect a
 * failure as one errorOccurred signal with UnknownSocketError, a message text and a closed socket,
 * and the send tests expect a thrown exception.
 */
#include "ipc/ipcclient.h"
#include "ipc/ipcqt.h"
#include "message/exception.h"
#include "message/message.h"

#include <QTcpServer>
#include <QtTest>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

// Counts the channel's lock()/unlock() calls and what it delivers.
class CountingEndpoint : public QObject, public IPCClient
{
    Q_OBJECT

public:
    // depth rises on every lock, so a lock taken inside a receive shows up as depth 2.
    void lock() override
    {
        ++locks;
        ++depth;
        maxDepth = qMax(maxDepth, depth);
    }
    void unlock() override
    {
        ++unlocks;
        --depth;
    }
    // Stores through IPCClient first, so last_received already has the message when the test hears
    // of it; then it records the name and the depth at which delivery ran.
    void receive(const Message& message) override
    {
        IPCClient::receive(message);
        names << QString::fromStdString(message.name);
        depthAtReceive = depth;
        // Lets a test wait for a delivery with a QSignalSpy.
        emit received();
        // The hook runs last, so a hook that throws or closes the socket does so after its message
        // has been counted.
        if (hook) {
            hook(message);
        }
    }

    int locks = 0;
    int unlocks = 0;
    int depth = 0;
    int maxDepth = 0;
    // Stays -1 until the first delivery.
    int depthAtReceive = -1;
    QStringList names;
    std::function<void(const Message&)> hook;

signals:
    void received();
};

QByteArray frame(const QByteArray& element)
{
    // One text frame: the element followed by its terminating NUL.
    return element + QByteArray(1, '\0');
}

// An element padded with an attribute so that the frame, NUL included, is
// exactly `size` bytes long.
QByteArray paddedFrame(const char* name, qint64 size)
{
    const QByteArray head = QByteArray("<") + name + " pad=\"";
    const QByteArray tail = "\"/>";
    // For paddedFrame("f", 1000) the head "<f pad=\"" is 8 bytes and the tail 3, so fill is 1000 -
    // 8 - 3 - 1 = 988 and the frame comes to exactly 1000 bytes.
    const int fill = static_cast<int>(size) - head.size() - tail.size() - 1;
    return frame(head + QByteArray(fill, 'x') + tail);
}

} // namespace

class TestIPCQt : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void frameSplitAcrossTwoWritesIsDeliveredOnce();
    void threeFramesInOneWriteAreDeliveredInOrder();
    void loneNulIsConsumedSilently();
    void frameFillingTheWholeWindowIsDelivered();
    void fullWindowWithoutFrameAbortsWithOverflow();
    void onlyFramesEndingInsideTheWindowAreDelivered();
    void framesBeyondTheWindowArriveWithoutNewData();
    void throwingReceiveHookAbortsWithItsText_data();
    void throwingReceiveHookAbortsWithItsText();
    void readyReadWithNothingBufferedIsAnError();
    void hookThatClosesTheSocketStopsDelivery();
    void hookThatRepliesNestsTheLock();
    void sendWritesTextFrameWithOneNul();
    void txBacklogLimit_data();
    void txBacklogLimit();
    void peerThatDoesNotReadHitsTheBacklogLimit();
    void unopenedSocketFailsBothWays();
    void deletingTheChannelSignalsNothing();

private:
    void peerWrite(const QByteArray& data);
    void verifyAbortedWith(const QString& text);

    std::unique_ptr<QTcpServer> server;
    std::unique_ptr<CountingEndpoint> endpoint;
    IPCQt* socket = nullptr;    // owned by endpoint
    QTcpSocket* peer = nullptr; // owned by server
    // Watches the socket; cleanup resets it before the endpoint deletes that socket.
    std::unique_ptr<QSignalSpy> errorSpy;
};

// A new server, endpoint and socket for every test, so no buffered bytes, lock counts or errors
// carry over from the last one.
void TestIPCQt::init()
{
    server = std::make_unique<QTcpServer>();
    QVERIFY(server->listen(QHostAddress::LocalHost));
    endpoint = std::make_unique<CountingEndpoint>();
    // Handed to the endpoint, which owns it and later deletes it.
    socket = new IPCQt;
    endpoint->set_channel(socket);
    // The signal the session follows, on Qt 5 and Qt 6 alike.
    errorSpy = std::make_unique<QSignalSpy>(socket, &QAbstractSocket::errorOccurred);

    socket->connectToHost(QHostAddress::LocalHost, server->serverPort());
    QVERIFY(socket->waitForConnected(5000));
    QVERIFY(server->waitForNewConnection(5000));
    // The accepted peer belongs to the server and goes away with it in cleanup.
    peer = server->nextPendingConnection();
    QVERIFY(peer);
}

void TestIPCQt::cleanup()
{
    // Every path, thrown or not, must leave the endpoint unlocked.
    QCOMPARE(endpoint->unlocks, endpoint->locks);
    QCOMPARE(endpoint->depth, 0);
    // The spy goes first, then the endpoint with its socket, then the server with the peer.
    errorSpy.reset();
    endpoint.reset();
    server.reset();
}

void TestIPCQt::peerWrite(const QByteArray& data)
{
    // Waiting until the peer's bytes are written lets them reach the socket before the test waits
    // on the socket.
    QCOMPARE(peer->write(data), qint64(data.size()));
    QVERIFY(peer->waitForBytesWritten(5000));
}

// The form every read-side failure is expected to take: a single errorOccurred with
// UnknownSocketError, the given text as errorString and the socket no longer connected.
void TestIPCQt::verifyAbortedWith(const QString& text)
{
    QCOMPARE(errorSpy->count(), 1);
    QCOMPARE(errorSpy->at(0).at(0).value<QAbstractSocket::SocketError>(),
             QAbstractSocket::UnknownSocketError);
    QCOMPARE(socket->error(), QAbstractSocket::UnknownSocketError);
    QCOMPARE(socket->errorString(), text);
    QCOMPARE(socket->state(), QAbstractSocket::UnconnectedState);
}

void TestIPCQt::frameSplitAcrossTwoWritesIsDeliveredOnce()
{
    QSignalSpy readyRead(socket, &QIODevice::readyRead);
    QSignalSpy received(endpoint.get(), &CountingEndpoint::received);
    const QByteArray whole = frame("<line_status line_id=\"3\" status=\"ringing\"/>");
    // 20 bytes end inside the element, so no NUL has arrived yet.
    const QByteArray first = whole.left(20);

    peerWrite(first);
    QVERIFY(readyRead.wait());
    // The first half is looked at, left in the socket and is no error.
    QVERIFY(endpoint->names.isEmpty());
    // The bytes are still available after readyRead, so read_data looks at incomplete data without
    // taking it out of the socket.
    QCOMPARE(socket->bytesAvailable(), qint64(first.size()));
    QCOMPARE(errorSpy->count(), 0);

    peerWrite(whole.mid(first.size()));
    QVERIFY(received.wait());
    QCOMPARE(endpoint->names, QStringList{"line_status"});
    QCOMPARE(endpoint->last_received("line_status")->attributes.get_uint("line_id", 0), 3u);
    QCOMPARE(socket->bytesAvailable(), qint64(0));
    QCOMPARE(socket->state(), QAbstractSocket::ConnectedState);
}

void TestIPCQt::threeFramesInOneWriteAreDeliveredInOrder()
{
    // Three frames in one write arrive as one burst.
    peerWrite(frame("<timer_tick/>") + frame("<chat_data from=\"a\"/>") + frame("<login/>"));
    QTRY_COMPARE(endpoint->names.size(), 3);
    QCOMPARE(endpoint->names, (QStringList{"timer_tick", "chat_data", "login"}));
    // One readyRead, one read_data, one lock for all three.
    QCOMPARE(endpoint->locks, 1);
    // Delivery ran inside read_data's own lock, at depth 1.
    QCOMPARE(endpoint->depthAtReceive, 1);
    QCOMPARE(socket->bytesAvailable(), qint64(0));
}

// A frame holding only a NUL is taken out of the socket without delivering anything, like the
// plain IPC endpoint's handling of it.
void TestIPCQt::loneNulIsConsumedSilently()
{
    QSignalSpy readyRead(socket, &QIODevice::readyRead);
    peerWrite(QByteArray(1, '\0'));
    QVERIFY(readyRead.wait());
    QCOMPARE(socket->bytesAvailable(), qint64(0));
    QVERIFY(endpoint->names.isEmpty());
    QCOMPARE(errorSpy->count(), 0);

    // The stream stays in step: the next frame arrives intact.
    peerWrite(frame("<resync/>"));
    QTRY_COMPARE(endpoint->names, QStringList{"resync"});
}

// A frame exactly receive_window bytes long, NUL included, is the largest one read_data can still
// cut.
void TestIPCQt::frameFillingTheWholeWindowIsDelivered()
{
    peerWrite(paddedFrame("big", IPCQt::receive_window));
    QTRY_COMPARE_WITH_TIMEOUT(endpoint->names, QStringList{"big"}, 10000);
    QCOMPARE(errorSpy->count(), 0);
    QCOMPARE(socket->bytesAvailable(), qint64(0));
}

void TestIPCQt::fullWindowWithoutFrameAbortsWithOverflow()
{
    // receive_window bytes without a NUL can never form a frame inside the window, so read_data
    // gives up with an overflow instead of waiting.
    peerWrite(QByteArray(static_cast<int>(IPCQt::receive_window), 'x'));
    QTRY_COMPARE_WITH_TIMEOUT(errorSpy->count(), 1, 10000);
    verifyAbortedWith(QStringLiteral("read_data: rx buffer overflow"));
    QVERIFY(endpoint->names.isEmpty());
}

void TestIPCQt::onlyFramesEndingInsideTheWindowAreDelivered()
{
    // GIVEN more than one window buffered at the moment read_data runs: a frame
    // ending 3 bytes before the window's end, one crossing it, one after it.
    const QByteArray first = paddedFrame("first", IPCQt::receive_window - 3);
    // "<b/>" and its NUL are five bytes that start 3 bytes before the window's end and so cross it
    // by 2; "<c/>" lies wholly beyond.
    const QByteArray rest = frame("<b/>") + frame("<c/>");
    // With signals blocked, readyRead cannot run read_data while the bytes pile up, so the test
    // controls the single call.
    socket->blockSignals(true);
    peerWrite(first + rest);
    QTRY_COMPARE_WITH_TIMEOUT(socket->bytesAvailable(), qint64(first.size() + rest.size()), 10000);
    socket->blockSignals(false);

    // WHEN one readyRead is handled
    socket->read_data();

    // THEN only the first frame is delivered and the rest stays in the socket
    QCOMPARE(endpoint->names, QStringList{"first"});
    // b and c stay in the socket, untouched, for a later pass.
    QCOMPARE(socket->bytesAvailable(), qint64(rest.size()));
    QCOMPARE(errorSpy->count(), 0);

    // AND the next readyRead picks the waiting frames up in order.
    peerWrite(frame("<d/>"));
    // The new data brings a readyRead, and that pass reads b and c before d.
    QTRY_COMPARE(endpoint->names, (QStringList{"first", "b", "c", "d"}));
}

void TestIPCQt::framesBeyondTheWindowArriveWithoutNewData()
{
    // GIVEN well over two windows of complete frames buffered at once
    QByteArray bytes;
    int frames = 0;
    // Frames of exactly 1000 bytes are added until the total passes two windows plus 1000 bytes.
    while (bytes.size() < 2 * IPCQt::receive_window + 1000) {
        bytes += paddedFrame("f", 1000);
        ++frames;
    }
    socket->blockSignals(true);
    peerWrite(bytes);
    QTRY_COMPARE_WITH_TIMEOUT(socket->bytesAvailable(), qint64(bytes.size()), 10000);
    socket->blockSignals(false);

    // WHEN one readyRead is handled and the unit then stays silent
    socket->read_data();
    // One call stops at the window, so some frames are still buffered.
    QVERIFY(endpoint->names.size() < frames);

    // THEN every frame still arrives, in later passes of the event loop.
    QTRY_COMPARE_WITH_TIMEOUT(endpoint->names.size(), frames, 5000);
    // The peer wrote nothing more, so the channel itself came back to the buffered bytes until
    // none were left.
    QCOMPARE(socket->bytesAvailable(), qint64(0));
    QCOMPARE(errorSpy->count(), 0);
}

void TestIPCQt::throwingReceiveHookAbortsWithItsText_data()
{
    QTest::addColumn<bool>("ownException");
    QTest::newRow("Exception") << true;
    QTest::newRow("std::runtime_error") << false;
}

void TestIPCQt::throwingReceiveHookAbortsWithItsText()
{
    QFETCH(bool, ownException);
    endpoint->hook = [ownException](const Message& message) {
        if (message.name == "bad") {
            if (ownException) {
                // Exception formats its arguments printf-style, so both rows carry the same text.
                throw Exception("%s: line %d out of range", "ipcRecvLineStatus", 12);
            }
            throw std::runtime_error("ipcRecvLineStatus: line 12 out of range");
        }
    };
    peerWrite(frame("<good/>") + frame("<bad/>") + frame("<after/>"));
    // The error may already have been emitted during peerWrite's wait, so the spy only waits when
    // it has not.
    QVERIFY(errorSpy->count() == 1 || errorSpy->wait());
    verifyAbortedWith(QStringLiteral("ipcRecvLineStatus: line 12 out of range"));
    // Nothing after the failing frame is delivered.
    QCOMPARE(endpoint->names, (QStringList{"good", "bad"}));
}

void TestIPCQt::readyReadWithNothingBufferedIsAnError()
{
    // Called with nothing in the socket, as if a readyRead had come without data.
    socket->read_data();
    verifyAbortedWith(QStringLiteral("read_data: short recv (0)"));
    // The failure still went through exactly one lock, which cleanup checks was released.
    QCOMPARE(endpoint->locks, 1);
}

void TestIPCQt::hookThatClosesTheSocketStopsDelivery()
{
    // A send failure inside a handler closes the socket; what was still in
    // the window belongs to the closed connection.
    endpoint->hook = [this](const Message&) { socket->close(); };
    QSignalSpy received(endpoint.get(), &CountingEndpoint::received);
    peerWrite(frame("<a/>") + frame("<b/>") + frame("<c/>"));
    QVERIFY(received.wait());
    // Gives any further delivery a chance to run before the names are checked.
    QCoreApplication::processEvents();
    QCOMPARE(endpoint->names, QStringList{"a"});
    // A close from inside a handler is not reported as an error.
    QCOMPARE(errorSpy->count(), 0);
}

void TestIPCQt::hookThatRepliesNestsTheLock()
{
    endpoint->hook = [this](const Message& message) {
        if (message.name == "login") {
            Message reply;
            reply.name = "resync";
            // send takes the lock again while read_data still holds it.
            endpoint->send(reply);
        }
    };
    peerWrite(frame("<login success=\"true\"/>"));
    // frame("<resync/>") is nine characters and a NUL.
    QTRY_COMPARE(peer->bytesAvailable(), qint64(10));
    QCOMPARE(peer->readAll(), frame("<resync/>"));
    QCOMPARE(endpoint->depthAtReceive, 1);
    QCOMPARE(endpoint->maxDepth, 2);
    QCOMPARE(endpoint->locks, 2);
}

void TestIPCQt::sendWritesTextFrameWithOneNul()
{
    Message message;
    message.name = "line_status";
    message.attributes.set_uint("line_id", 3);
    message.attributes.set_string("state", "idle");
    endpoint->send(message);

    const QByteArray expected = frame("<line_status line_id=\"3\" state=\"idle\"/>");
    QTRY_COMPARE(peer->bytesAvailable(), qint64(expected.size()));
    QCOMPARE(peer->readAll(), expected);
    QCOMPARE(endpoint->locks, 1);
}

void TestIPCQt::txBacklogLimit_data()
{
    QTest::addColumn<qint64>("queued");
    QTest::addColumn<bool>("accepted");
    // The rows sit on either side of the limit: a backlog equal to it still takes the next frame,
    // one byte more refuses it, so the check is made on what is already queued and not on the new
    // frame.
    QTest::newRow("at the limit") << IPCQt::tx_backlog_limit << true;
    QTest::newRow("one byte over") << IPCQt::tx_backlog_limit + 1 << false;
}

void TestIPCQt::txBacklogLimit()
{
    QFETCH(qint64, queued);
    QFETCH(bool, accepted);
    // Without the event loop nothing is flushed, so the backlog is exact.
    socket->write(QByteArray(static_cast<int>(queued), 'q'));
    QCOMPARE(socket->bytesToWrite(), queued);

    const QByteArray next = frame("<resync/>");
    QString failure;
    try {
        socket->outgoing_data(next.constData(), static_cast<unsigned>(next.size()));
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    if (accepted) {
        QCOMPARE(failure, QString());
        QCOMPARE(socket->bytesToWrite(), queued + next.size());
    } else {
        QCOMPARE(failure, QStringLiteral("outgoing_data: tx buffer overflow"));
        // A refused frame leaves the backlog as it was.
        QCOMPARE(socket->bytesToWrite(), queued);
    }
    // outgoing_data takes the lock once, whether it writes or throws.
    QCOMPARE(endpoint->locks, 1);
}

void TestIPCQt::peerThatDoesNotReadHitsTheBacklogLimit()
{
    // The peer takes a few bytes and then stops reading, so the kernel buffers
    // fill and the backlog grows in the socket.
    peer->setReadBufferSize(1024);
    // 512 KiB frames make the backlog grow fast; the 200 tries bound the loop.
    const QByteArray chunk = paddedFrame("bulk", 512 * 1024);
    QString failure;
    qint64 backlogAtFailure = 0;
    for (int i = 0; i < 200 && failure.isEmpty(); ++i) {
        try {
            socket->outgoing_data(chunk.constData(), static_cast<unsigned>(chunk.size()));
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
            backlogAtFailure = socket->bytesToWrite();
        }
        QCoreApplication::processEvents();
        // Lets the socket pass on what the kernel accepts, so the backlog that remains reflects
        // the peer not reading.
        socket->waitForBytesWritten(10);
    }
    QCOMPARE(failure, QStringLiteral("outgoing_data: tx buffer overflow"));
    // Since the check is on the backlog already queued, it can stand at most one chunk above the
    // limit when a send is refused.
    QVERIFY(backlogAtFailure > IPCQt::tx_backlog_limit);
    QVERIFY(backlogAtFailure <= IPCQt::tx_backlog_limit + chunk.size());
    QCOMPARE(endpoint->unlocks, endpoint->locks);
}

void TestIPCQt::unopenedSocketFailsBothWays()
{
    // An endpoint whose socket is never connected.
    CountingEndpoint idle;
    auto* unopened = new IPCQt;
    idle.set_channel(unopened);
    QSignalSpy errors(unopened, &QAbstractSocket::errorOccurred);

    // Qt warns on a write to a device that is not open; marking the warning as expected keeps it
    // from failing the test.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("QIODevice::write.*device not open"));
    try {
        unopened->outgoing_data("<a/>", 5);
        QFAIL("writing to an unopened socket succeeded");
    } catch (const std::exception& e) {
        QCOMPARE(QString(e.what()), QStringLiteral("outgoing_data: failed to send"));
    }

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("QIODevice::peek.*device not open"));
    // read_data peeks at the socket, as the expected warning shows, and reports the failure
    // through errorOccurred rather than by throwing.
    unopened->read_data();
    QCOMPARE(errors.count(), 1);
    QCOMPARE(unopened->errorString(), QStringLiteral("read_data: failed to read"));

    // One lock for each of the two calls, and both released.
    QCOMPARE(idle.locks, 2);
    QCOMPARE(idle.unlocks, 2);
}

void TestIPCQt::deletingTheChannelSignalsNothing()
{
    // The endpoint deletes its channel while its owner is being destroyed; no
    // signal may reach that owner then, but the peer sees the connection end.
    QSignalSpy disconnected(socket, &QAbstractSocket::disconnected);
    QSignalSpy stateChanged(socket, &QAbstractSocket::stateChanged);
    QSignalSpy peerDisconnected(peer, &QAbstractSocket::disconnected);
    // Replacing the channel with null deletes the socket, following the endpoint's ownership of
    // its channel.
    endpoint->set_channel(nullptr);
    // Cleared so that nothing later in the test touches the deleted socket.
    socket = nullptr;
    QCOMPARE(disconnected.count(), 0);
    QCOMPARE(stateChanged.count(), 0);
    // The peer still learns that the connection has ended.
    QVERIFY(peerDisconnected.wait());
}

QTEST_GUILESS_MAIN(TestIPCQt)
#include "tst_ipcqt.moc"
