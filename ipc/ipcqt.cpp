#include "ipc/ipcqt.h"

#include "ipc/ipc.h"
#include "ipc/tcpkeepalive.h"
#include "message/exception.h"

#include <exception>

namespace {

// Keeps the owner's lock()/unlock() balanced on every exit, including throws
// and exceptions that are not std::exception.
class OwnerLock
{
public:
    explicit OwnerLock(IPC* owner) : owner(owner)
    {
        if (owner) {
            owner->lock();
        }
    }
    ~OwnerLock()
    {
        if (owner) {
            owner->unlock();
        }
    }
    OwnerLock(const OwnerLock&) = delete;
    OwnerLock& operator=(const OwnerLock&) = delete;

private:
    IPC* const owner;
};

} // namespace

IPCQt::IPCQt(QObject* parent) : QTcpSocket(parent), buffer(std::make_unique<char[]>(receive_window))
{
    connect(this, &QIODevice::aboutToClose, this, [this] { ++closings; });
    connect(this, &QIODevice::readyRead, this, &IPCQt::read_data);
    connect(this, &QAbstractSocket::connected, this, [this] { TcpKeepAlive::enable(*this); });
}

IPCQt::~IPCQt()
{
    // The socket base aborts the connection after this body; its signals would
    // reach an owner that is itself half destroyed, so none go out.
    blockSignals(true);
}

void IPCQt::outgoing_data(const char* data, unsigned length)
{
    const OwnerLock hold(owner);
    if (bytesToWrite() > tx_backlog_limit) {
        throw Exception("%s: tx buffer overflow", "outgoing_data");
    }
    const qint64 written = write(data, length);
    if (written < 0) {
        throw Exception("%s: failed to send", "outgoing_data");
    }
    if (static_cast<quint64>(written) < length) {
        throw Exception("%s: short send (%d < %d)", "outgoing_data", static_cast<int>(written),
                        static_cast<int>(length));
    }
}

int IPCQt::message_format()
{
    return IPCDataChannel::text_format;
}

void IPCQt::read_data()
{
    IPC* const endpoint = owner;
    const OwnerLock hold(endpoint);
    try {
        const qint64 available = peek(buffer.get(), receive_window);
        if (available < 0) {
            throw Exception("%s: failed to read", "read_data");
        }
        if (available == 0) {
            throw Exception("%s: short recv (%d)", "read_data", 0);
        }
        if (!endpoint) {
            // Nobody to deliver to yet; the bytes wait in the socket.
            return;
        }
        const quint64 closingsBefore = closings;
        qint64 used = 0;
        while (used < available) {
            const unsigned step = endpoint->incoming_data(buffer.get() + used,
                                                          static_cast<unsigned>(available - used));
            if (step == 0) {
                break;
            }
            used += step;
            if (closings != closingsBefore) {
                // A receive hook closed the connection: the rest of the window
                // belongs to it and must not reach the endpoint.
                return;
            }
        }
        if (used == 0 && available > receive_window - 1) {
            throw Exception("%s: rx buffer overflow", "read_data");
        }
        if (used > 0) {
            read(buffer.get(), qMin(used, available));
            // A full window may have left complete frames behind it. Queued,
            // so that a flood still lets the event loop breathe.
            if (available == receive_window && bytesAvailable() > 0 && !next_window_queued) {
                next_window_queued = true;
                QMetaObject::invokeMethod(this, &IPCQt::read_next_window, Qt::QueuedConnection);
            }
        }
    } catch (const std::exception& e) {
        fail(e.what());
    }
}

void IPCQt::read_next_window()
{
    next_window_queued = false;
    // A readyRead may have taken the bytes meanwhile; read_data() treats an
    // empty buffer as an error, which here it is not.
    if (isOpen() && bytesAvailable() > 0) {
        read_data();
    }
}

void IPCQt::fail(const char* text)
{
    abort();
    // abort() may clear the error state, so the text and code are set after it.
    setSocketError(QAbstractSocket::UnknownSocketError);
    setErrorString(QString::fromUtf8(text));
    emit errorOccurred(QAbstractSocket::UnknownSocketError);
}
