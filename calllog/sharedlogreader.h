#pragma once

#include "calllog/sharedlogconnection.h"
#include "calllog/sharedlogsettings.h"

#include <functional>
#include <memory>

class QObject;
class QThread;

// The shared log's connection for reads, kept on a thread of its own. A
// server that stops answering without closing the connection (a hung
// process, a cable pulled) would otherwise hold the thread that asked, and
// with it every unit window, until TCP gives up, or for good. The caller
// waits for a read a bounded time and reads its file when it does not come.
//
// Used from one thread. A read left running when the reader goes is left to
// finish on its own; nothing it writes is read any more.
class SharedLogReader
{
public:
    // Runs on the reader's thread with the open connection; false when the
    // server refused or went away, which closes the connection.
    using Job = std::function<bool(SharedLogConnection&)>;
    enum class Result { Done, Failed, Busy };

    SharedLogReader(const QString& connectionName, const SharedLogSettings& settings,
                    SharedLogConnection::Clock clock);
    ~SharedLogReader();
    SharedLogReader(const SharedLogReader&) = delete;
    SharedLogReader& operator=(const SharedLogReader&) = delete;

    // Runs `job`, connecting first if need be, and waits for it up to
    // `waitMs`. Failed when it could not connect, the job failed or the time
    // ran out; Busy, at once, while an earlier job that ran out of time is
    // still waiting for the server. What a job writes is only to be read
    // after Done.
    Result run(const Job& job, int waitMs);
    // Closes the connection; the next job connects again.
    void disconnect();

private:
    struct Shared;
    struct Call;

    std::shared_ptr<Shared> shared;
    std::shared_ptr<Call> last;
    QThread* thread;
    QObject* context;
};
