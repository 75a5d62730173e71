#pragma once

class QAbstractSocket;

// TCP keepalive with short intervals, so that a unit that vanished (power
// cut, cable out) is found even when it never ticks. The one place that
// knows the platform's socket options.
class TcpKeepAlive
{
public:
    static constexpr int idleSeconds = 5;
    static constexpr int intervalSeconds = 2;
    static constexpr int probes = 3;

    // For a connected socket. True when the short intervals are in force;
    // false where only the system's own (hours long) keepalive could be set.
    static bool enable(QAbstractSocket& socket);
};
