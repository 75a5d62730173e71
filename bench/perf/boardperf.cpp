// zavi-perf-board: the talent board measured (scripts/bench).
//
//   board CLIENTS FRAMES    a unit window with its board on 127.0.0.1 and
//                           CLIENTS WebSocket readers in a child process;
//                           the unit changes line 1 FRAMES times, 20 a
//                           second. Prints "BOARD|clients|cpu s/min|median
//                           ms|p99 ms": the window's CPU (the readers run
//                           in the child, so they are not counted) and the
//                           time from the unit's frame to each reader's
//                           message (none without readers).
//   clients PORT N FRAMES   the child: N readers, each prints
//                           "SEEN|frame|monotonic ns" per change of line 1.
#include "bench/perf/eventloophelpers.h"
#include "bench/perf/scriptedunit.h"
#include "board/boardserver.h"
#include "surface/zavigui.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QProcess>
#include <QTimer>
#include <QWebSocket>

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace {

using perf::cpuSeconds;
using perf::runFor;
using perf::waitFor;

constexpr int frameIntervalMs = 50;

qint64 monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

QByteArray lineFrame(int sequence)
{
    // Line 1 between two states, the frame's number as its timer.
    const char* status = sequence % 2 ? "on air" : "on screened hold";
    return QByteArray("<line_status line_id=\"0\" location=\"0\" locked=\"false\" "
                      "override=\"false\" priority=\"false\" ring_num=\"0\" status=\"") +
           status + "\" time=\"" + QByteArray::number(sequence) + "\" utility=\"false\"/>" + '\0';
}

int clients(quint16 port, int count, int frames)
{
    std::vector<std::unique_ptr<QWebSocket>> sockets;
    int finished = 0;
    QEventLoop loop;
    for (int i = 0; i < count; ++i) {
        auto socket = std::make_unique<QWebSocket>();
        QWebSocket* s = socket.get();
        QObject::connect(s, &QWebSocket::textMessageReceived, s, [&, frames](const QString& text) {
            const qint64 now = monotonicNs();
            const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
            if (message.value(QStringLiteral("type")).toString() != QLatin1String("lines")) {
                return;
            }
            for (const QJsonValue& line : message.value(QStringLiteral("lines")).toArray()) {
                const QJsonObject o = line.toObject();
                if (o.value(QStringLiteral("n")).toInt() == 1) {
                    const int sequence = o.value(QStringLiteral("elapsed")).toInt();
                    std::printf("SEEN|%d|%lld\n", sequence, static_cast<long long>(now));
                    if (sequence == frames && ++finished == count) {
                        loop.quit();
                    }
                }
            }
        });
        s->open(QUrl(QStringLiteral("ws://127.0.0.1:%1/").arg(port)));
        sockets.push_back(std::move(socket));
    }
    // Idle between messages, as a browser is; the cap only ends a lost run.
    QTimer::singleShot(frames * frameIntervalMs + 60000, &loop, &QEventLoop::quit);
    loop.exec();
    std::fflush(stdout);
    return finished == count ? 0 : 1;
}

int board(int clientCount, int frames)
{
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    ScriptedUnit unit;
    ZAVIGui gui(QStringLiteral("127.0.0.1"), unit.port(), QStringLiteral("bench"),
                QStringLiteral("pw"));
    if (!waitFor([&] { return gui.ipcSession().currentState() == IPCObject::IPC_READY; }, 10000)) {
        std::fprintf(stderr, "board: the unit window did not log in\n");
        return 1;
    }
    unit.ringAllLines();
    BoardServer server(&gui.ipcSession(), gui.linesController());
    BoardConfig config;
    config.enabled = true;
    config.port = 0;
    if (!server.start(config)) {
        std::fprintf(stderr, "board: %s\n", qPrintable(server.errorString()));
        return 1;
    }
    QProcess readers;
    if (clientCount > 0) {
        readers.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("clients"), QString::number(server.dataPort()),
                       QString::number(clientCount), QString::number(frames)});
        if (!waitFor([&] { return server.admittedCount() == clientCount; }, 30000)) {
            std::fprintf(stderr, "board: the readers did not connect\n");
            return 1;
        }
    }
    // Settled: every line ringing, the timer ticking.
    runFor(2000);

    std::map<int, qint64> sent;
    const double before = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    // Frames on a timer, the event loop idle in between, as a unit sends.
    int sequence = 0;
    QEventLoop loop;
    QTimer pacer;
    pacer.setInterval(frameIntervalMs);
    QObject::connect(&pacer, &QTimer::timeout, &loop, [&] {
        if (sequence == frames) {
            loop.quit();
            return;
        }
        ++sequence;
        sent[sequence] = monotonicNs();
        unit.send(lineFrame(sequence));
    });
    pacer.start();
    loop.exec();
    // The last frames reach the readers.
    runFor(500);
    const double cpu = cpuSeconds() - before;
    const double seconds = wall.elapsed() / 1000.0;

    std::vector<double> latencies;
    if (clientCount > 0) {
        readers.closeWriteChannel();
        readers.waitForFinished(60000);
        for (const QByteArray& row : readers.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> fields = row.split('|');
            if (fields.size() == 3 && fields[0] == "SEEN") {
                const auto it = sent.find(fields[1].toInt());
                if (it != sent.end()) {
                    latencies.push_back((fields[2].toLongLong() - it->second) / 1e6);
                }
            }
        }
        // A unit tick read in the same pass as a frame adds its second to
        // the line's timer before the board reads it; those few are left out.
        if (latencies.size() < size_t(frames) * size_t(clientCount) * 95 / 100) {
            std::fprintf(stderr, "board: %zu of %d changes reached the readers\n", latencies.size(),
                         frames * clientCount);
            return 1;
        }
    }
    std::sort(latencies.begin(), latencies.end());
    const auto at = [&](double q) {
        return latencies.empty() ? 0.0 : latencies[size_t(q * (latencies.size() - 1))];
    };
    std::printf("BOARD|%d|%.4f|%.2f|%.2f\n", clientCount, cpu * 60.0 / seconds, at(0.5), at(0.99));
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.value(0) == QLatin1String("board") && args.size() == 3) {
        return board(args[1].toInt(), args[2].toInt());
    }
    if (args.value(0) == QLatin1String("clients") && args.size() == 4) {
        return clients(quint16(args[1].toUInt()), args[2].toInt(), args[3].toInt());
    }
    std::fprintf(stderr, "usage: zavi-perf-board board CLIENTS FRAMES | clients PORT N FRAMES\n");
    return 2;
}
