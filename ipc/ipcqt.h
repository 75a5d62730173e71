#pragma once

#include "ipc/ipcdatachannel.h"

#include <QTcpSocket>

#include <memory>

// TCP channel carrying NUL-terminated text messages. Complete frames stay in
// the socket's own read buffer until they have been delivered, so the channel
// keeps no partial frame of its own.
class IPCQt : public QTcpSocket, public IPCDataChannel
{
    Q_OBJECT

public:
    // The most that one read_data() looks at; a window without a complete
    // frame can never complete and is an error.
    static constexpr qint64 receive_window = 0xC0000;
    // Queued unsent bytes above this make outgoing_data() refuse to write.
    static constexpr qint64 tx_backlog_limit = 0x2FFFFF;

    explicit IPCQt(QObject* parent = nullptr);
    ~IPCQt() override;

    // Throws Exception on a full backlog, a failed or a short write.
    void outgoing_data(const char* data, unsigned length) override;
    int message_format() override;

public slots:
    // Delivers every complete frame of the first window. Throws nothing: a
    // failure aborts the socket, whose errorString() then holds its text, and
    // is reported through errorOccurred() as UnknownSocketError.
    // When more than a window is buffered, the next window follows in a
    // queued pass, since no new readyRead may ever come for it.
    void read_data();

private:
    void fail(const char* text);
    void read_next_window();

    std::unique_ptr<char[]> buffer;
    // Counts closes so that read_data() notices a receive hook that closed
    // (and perhaps reopened) the socket while the window was being delivered.
    quint64 closings = 0;
    bool next_window_queued = false;
};
