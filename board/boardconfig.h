#pragma once

#include <QHostAddress>
#include <QString>

// How one unit window's talent board is set up. The port is the page's;
// its live data goes over WebSocket on the next port up (both free ones
// when the port is 0).
struct BoardConfig
{
    static constexpr quint16 defaultPort = 8470;

    bool enabled = false;
    QString address = QStringLiteral("127.0.0.1");
    quint16 port = defaultPort;
    // In clear while the program runs; stored protected.
    QString password;
    // Whether an admitted browser may send a studio chat message (as the
    // unit window's own chat does); off unless the window's user allows it.
    bool chatAllowed = false;
    // PEM files of the certificate (with its chain) and its unencrypted
    // key; with both the board is served over HTTPS and WSS.
    QString certificateFile;
    QString keyFile;

    bool isSecure() const { return !certificateFile.isEmpty() || !keyFile.isEmpty(); }

    // Only a board on the loopback address may go without a password.
    static bool isLoopback(const QString& address)
    {
        const QHostAddress host(address);
        return !host.isNull() && host.isLoopback();
    }
    bool passwordMissing() const { return password.isEmpty() && !isLoopback(address); }
};
