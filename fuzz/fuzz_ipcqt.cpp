// The TCP channel's receive path over a real loopback connection: the peer
// writes the stream in chunks (the first input bytes choose their lengths),
// and IPCQt::read_data must deliver exactly the stream's non-empty frames in
// order, keep the unterminated tail in the socket, and fail only on a frame
// that fails to decode on its own.
#include "cutstream.h"
#include "framenames.h"
#include "ipc/ipc.h"
#include "ipc/ipcqt.h"
#include "message/exception.h"
#include "message/message.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

QTcpServer& server()
{
    static int argc = 1;
    static char name[] = "fuzz_ipcqt";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static QTcpServer listener;
    if (!listener.isListening() && !listener.listen(QHostAddress::LocalHost, 0)) {
        abort();
    }
    return listener;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CutStream input;
    if (!input.parse(data, size)) {
        return 0;
    }
    const std::string& stream = input.bytes();
    const CutStream::Frames expected = input.frames();

    QTcpServer& listener = server();
    bool failed = false;
    FrameNames endpoint;
    auto* socket = new IPCQt;
    endpoint.set_channel(socket);
    QObject::connect(socket, &QAbstractSocket::errorOccurred, [&failed] { failed = true; });
    socket->connectToHost(QHostAddress::LocalHost, listener.serverPort());
    if (!socket->waitForConnected(5000) || !listener.waitForNewConnection(5000)) {
        abort();
    }
    std::unique_ptr<QTcpSocket> peer(listener.nextPendingConnection());
    peer->setSocketOption(QAbstractSocket::LowDelayOption, 1);

    size_t offset = 0;
    while (offset < stream.size() && !failed) {
        const size_t length = std::min(input.nextStep(), stream.size() - offset);
        peer->write(stream.data() + offset, static_cast<qint64>(length));
        offset += length;
        peer->waitForBytesWritten(1000);
        // Lets this chunk arrive on its own where the kernel allows it.
        socket->waitForReadyRead(5);
    }

    // Everything sent must be looked at: either it fails, or all frames
    // arrive and only the tail stays buffered.
    const QDeadlineTimer deadline(5000);
    while (!failed && !(endpoint.names.size() == expected.names.size() &&
                        static_cast<size_t>(socket->bytesAvailable()) == expected.tail)) {
        if (deadline.hasExpired()) {
            abort(); // a frame was left undelivered
        }
        socket->waitForReadyRead(10);
        QCoreApplication::processEvents();
    }

    if (failed != expected.undecodable) {
        abort();
    }
    if (!failed && endpoint.names != expected.names) {
        abort();
    }
    return 0;
}
