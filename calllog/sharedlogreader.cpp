/*
 * Runs read jobs against the shared log on a thread of its own, so the calling thread waits only a
 * bounded time for each one. The constructor starts that thread and moves a context object onto
 * it. run() posts each job to the context, where the connection is opened on first need, the job
 * runs, and a per-call semaphore tells the waiting caller. Shared holds what the posted lambdas
 * need and is kept alive by their captures, so it outlives the reader. `last` keeps the latest
 * call, so that a job that outran its wait blocks new ones until it ends.
 */
#include "calllog/sharedlogreader.h"

#include "calllog/calllogstore.h"

#include <QObject>
#include <QSemaphore>
#include <QThread>

#include <atomic>

// What the reader's thread uses; it outlives the reader while a job runs.
struct SharedLogReader::Shared
{
    QString connectionName;
    SharedLogSettings settings;
    SharedLogConnection::Clock clock;
    std::unique_ptr<SharedLogConnection> connection;
};

// Handshake for one run: the worker stores ok, then done, then releases; the caller reads ok only
// after acquiring. done also lets run() and the destructor see a pending job without touching the
// semaphore.
struct SharedLogReader::Call
{
    QSemaphore finished;
    std::atomic<bool> done{false};
    std::atomic<bool> ok{false};
};

SharedLogReader::SharedLogReader(const QString& connectionName, const SharedLogSettings& settings,
                                 SharedLogConnection::Clock clock)
    : shared(std::make_shared<Shared>()), thread(new QThread), context(new QObject)
{
    shared->connectionName = connectionName;
    shared->settings = settings;
    shared->clock = std::move(clock);
    thread->setObjectName(QStringLiteral("shared log reader"));
    // Lambdas posted to the context run on the reader's thread from here on.
    context->moveToThread(thread);
    // The connection belongs to the thread, so it is closed there, as the
    // thread ends.
    QObject::connect(
        thread, &QThread::finished, context, [shared = shared] { shared->connection.reset(); },
        Qt::DirectConnection);
    QObject::connect(thread, &QThread::finished, context, &QObject::deleteLater);
    thread->start();
}

SharedLogReader::~SharedLogReader()
{
    thread->quit();
    if (last && !last->done) {
        // A job waits for a server that does not answer. The thread ends
        // when TCP gives up, and is deleted then.
        QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
        return;
    }
    // The last job has ended, so this waits only for the event loop to leave.
    thread->wait();
    delete thread;
}

SharedLogReader::Result SharedLogReader::run(const Job& job, int waitMs)
{
    // One job at a time: a timed-out job may still be using the connection.
    if (last && !last->done) {
        return Result::Busy;
    }
    auto call = std::make_shared<Call>();
    last = call;
    QMetaObject::invokeMethod(
        context,
        [shared = shared, call, job] {
            if (!shared->connection) {
                shared->connection =
                    std::make_unique<SharedLogConnection>(shared->connectionName, shared->clock);
                if (shared->connection->open(shared->settings,
                                             SharedLogConnection::SchemaAccess::CheckOnly) !=
                    SharedLogConnection::Status::Ready) {
                    qCWarning(zaviCallLog).noquote() << "Call log: the shared log cannot be read:"
                                                     << shared->connection->problem();
                    // Dropping the failed connection makes the next run try to open it again.
                    shared->connection.reset();
                }
            }
            const bool ok = shared->connection && job(*shared->connection);
            if (!ok) {
                shared->connection.reset();
            }
            // ok is stored before done and the release, so the caller sees it once it acquires.
            call->ok = ok;
            call->done = true;
            call->finished.release();
        },
        Qt::QueuedConnection);
    // On timeout the job keeps running; later runs return Busy until it sets done, and each run
    // has a fresh Call, so its late release is never mistaken for another's.
    if (!call->finished.tryAcquire(1, waitMs)) {
        qCWarning(zaviCallLog).noquote()
            << "Call log: the shared log did not answer a read within" << waitMs << "ms";
        return Result::Failed;
    }
    return call->ok ? Result::Done : Result::Failed;
}

void SharedLogReader::disconnect()
{
    // Queued behind any job already posted, so it never closes a connection in use.
    QMetaObject::invokeMethod(
        context, [shared = shared] { shared->connection.reset(); }, Qt::QueuedConnection);
}
