// Receive path throughput: frames per second from a peer's writes to the
// endpoint's receive hook, through a real loopback TCP connection, with every
// frame decoded into a Message.
#include "ipc/ipcclient.h"
#include "ipc/ipcqt.h"
#include "message/message.h"

#include <QCoreApplication>
#include <QTcpServer>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

// Counts each frame after the base class has handled it, so the benchmark can tell when a batch
// has fully arrived.
class CountingClient : public IPCClient
{
public:
    void receive(const Message& message) override
    {
        IPCClient::receive(message);
        ++frames;
    }
    long frames = 0;
};

// A typical unit status frame (about 165 bytes on the wire).
std::string lineStatusFrame(unsigned line)
{
    Message status;
    status.name = "line_status";
    status.attributes.set_uint("line_id", line);
    status.attributes.set_string("status", "on_air");
    status.attributes.set_string("location", "Springfield, Ohio");
    status.attributes.set_string("time", "00:04:17");
    status.attributes.set_uint("ring_num", 2);
    status.attributes.set_bool("priority", false);
    status.attributes.set_bool("override", false);
    status.attributes.set_bool("locked", true);
    status.attributes.set_bool("utility", false);
    std::string text;
    status.write_to_string(1, text, false);
    text = strip_xml_declaration(text);
    // Each frame ends with a NUL byte, so a batch is simply frames placed back to back.
    text.push_back('\0');
    return text;
}

// Joins a listening server to the endpoint's IPCQt channel on localhost; the server's side of the
// connection, peer, is used to write frames to the endpoint.
struct Loopback
{
    QTcpServer server;
    CountingClient endpoint;
    IPCQt* socket = nullptr;
    QTcpSocket* peer = nullptr;

    bool open()
    {
        if (!server.listen(QHostAddress::LocalHost)) {
            return false;
        }
        socket = new IPCQt;
        endpoint.set_channel(socket);
        socket->connectToHost(QHostAddress::LocalHost, server.serverPort());
        // Both the client connect and the server accept wait up to 5 s; if either times out, the
        // benchmark is skipped.
        if (!socket->waitForConnected(5000) || !server.waitForNewConnection(5000)) {
            return false;
        }
        peer = server.nextPendingConnection();
        return peer != nullptr;
    }
};

void BM_ReceiveLoopback(benchmark::State& state)
{
    const int framesPerBatch = static_cast<int>(state.range(0));
    QByteArray batch;
    for (int i = 0; i < framesPerBatch; ++i) {
        const std::string frame = lineStatusFrame(static_cast<unsigned>(i % 12));
        batch.append(frame.data(), static_cast<int>(frame.size()));
    }
    Loopback link;
    if (!link.open()) {
        state.SkipWithError("loopback connection failed");
        return;
    }
    for (auto _ : state) {
        // The target is taken from the running count, so each pass waits only for its own batch
        // even though frames add up across passes.
        const long target = link.endpoint.frames + framesPerBatch;
        link.peer->write(batch);
        while (link.endpoint.frames < target) {
            // Blocks until the socket has new events, so the wait does not busy-spin.
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    }
    if (link.socket->state() != QAbstractSocket::ConnectedState) {
        state.SkipWithError(qPrintable(link.socket->errorString()));
    }
    state.SetItemsProcessed(state.iterations() * framesPerBatch);
    state.SetBytesProcessed(state.iterations() * batch.size());
}
// Uses batches of 1, 100 and 2000 frames. Real time is measured because most of each pass is spent
// waiting on events, not using CPU.
BENCHMARK(BM_ReceiveLoopback)->Arg(1)->Arg(100)->Arg(2000)->UseRealTime();

// The same frames cut and decoded without a socket, for comparison.
void BM_IncomingDataOnly(benchmark::State& state)
{
    const std::string frame = lineStatusFrame(3);
    CountingClient endpoint;
    // The channel is never connected; frames go straight into incoming_data(), so no socket is
    // involved.
    endpoint.set_channel(new IPCQt);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            endpoint.incoming_data(frame.data(), static_cast<unsigned>(frame.size())));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_IncomingDataOnly);

} // namespace

int main(int argc, char** argv)
{
    // Needed so that sockets and processEvents() have an application event loop.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
