/*
 * Turns on TCP keepalive for a Qt socket and, on Linux, sets the idle time, probe interval, probe
 * count and a matching user timeout on its descriptor; elsewhere it only sets the Qt option and
 * returns false.
 */
#include "ipc/tcpkeepalive.h"

#include <QAbstractSocket>
#include <QVariant>

#if defined(Q_OS_LINUX)
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#endif

bool TcpKeepAlive::enable(QAbstractSocket& socket)
{
    socket.setSocketOption(QAbstractSocket::KeepAliveOption, QVariant(1));
#if defined(Q_OS_LINUX)
    const int fd = int(socket.socketDescriptor());
    // Without a descriptor the Linux options cannot be set, though the Qt option above is already
    // set.
    if (fd < 0) {
        return false;
    }
    const int idle = idleSeconds;
    const int interval = intervalSeconds;
    const int count = probes;
    // Unacknowledged data to a vanished peer is governed by retransmission,
    // not keepalive; give it the same bound.
    const unsigned int userTimeoutMs = (idleSeconds + intervalSeconds * probes) * 1000;
    // True only when every option is accepted; evaluation stops at the first refusal.
    return setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle) == 0 &&
           setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval) == 0 &&
           setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &count, sizeof count) == 0 &&
           setsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &userTimeoutMs, sizeof userTimeoutMs) == 0;
#else
    return false;
#endif
}
