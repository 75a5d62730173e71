/*
 * Connects an IPCQt channel to a local QTcpServer and reads the keepalive options back from its
 * socket with getsockopt. It also checks that TcpKeepAlive::enable refuses a socket that is not
 * connected.
 */
#include "ipc/ipcqt.h"
#include "ipc/tcpkeepalive.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

// A vanished unit is found by the kernel only if the channel's socket
// carries short keepalive intervals; read them back from the socket.
class TestTcpKeepAlive : public QObject
{
    Q_OBJECT

private slots:
    void channelTurnsItOnWhenConnected();
    void unconnectedSocketIsRefused();
};

namespace {

// Reads one integer socket option. The -1 starting value and the -2 returned on a failed
// getsockopt both differ from any real setting, so a failed comparison shows them plainly.
int socketOption(qintptr fd, int level, int name)
{
    int value = -1;
    socklen_t size = sizeof value;
    if (getsockopt(int(fd), level, name, &value, &size) != 0) {
        return -2;
    }
    return value;
}

} // namespace

void TestTcpKeepAlive::channelTurnsItOnWhenConnected()
{
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    IPCQt channel;
    QSignalSpy connected(&channel, &QAbstractSocket::connected);
    channel.connectToHost(QHostAddress::LocalHost, server.serverPort());
    // The options are read only once connected has fired; the wait allows up to 5 seconds.
    QVERIFY(connected.wait(5000));

    const qintptr fd = channel.socketDescriptor();
    QCOMPARE(socketOption(fd, SOL_SOCKET, SO_KEEPALIVE), 1);
    QCOMPARE(socketOption(fd, IPPROTO_TCP, TCP_KEEPIDLE), TcpKeepAlive::idleSeconds);
    QCOMPARE(socketOption(fd, IPPROTO_TCP, TCP_KEEPINTVL), TcpKeepAlive::intervalSeconds);
    QCOMPARE(socketOption(fd, IPPROTO_TCP, TCP_KEEPCNT), TcpKeepAlive::probes);
    // The user timeout must cover the idle time plus every probe interval, in milliseconds. For
    // example, idle 10, interval 5 and 3 probes would give (10 + 5 * 3) * 1000 = 25000.
    QCOMPARE(socketOption(fd, IPPROTO_TCP, TCP_USER_TIMEOUT),
             (TcpKeepAlive::idleSeconds + TcpKeepAlive::intervalSeconds * TcpKeepAlive::probes) *
                 1000);
}

void TestTcpKeepAlive::unconnectedSocketIsRefused()
{
    QTcpSocket socket;
    QVERIFY(!TcpKeepAlive::enable(socket));
}

QTEST_GUILESS_MAIN(TestTcpKeepAlive)
#include "tst_tcpkeepalive.moc"
