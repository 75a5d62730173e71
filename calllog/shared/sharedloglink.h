#pragma once

#include "calllog/shared/sharedlogconnection.h"
#include "calllog/shared/sharedlogsender.h"
#include "calllog/shared/sharedlogsettings.h"

#include <QObject>
#include <QString>

class QThread;

// The one way to the station's shared log: a thread of its own holding the
// one connection to the server (SharedLogSender), through which the outbox
// is sent and every job runs: the windows' reads, clearing, pruning, the
// Log Location dialog's test. A job is posted and its result comes back by
// jobDone(); nothing here waits for the server on the caller's thread.
//
// A server can leave a statement unanswered for good (a hung process keeps
// its connections open and its kernel acknowledges what is sent), so the
// thread is never waited for without a bound: retire() lets it send what is
// left for a moment and end alone, deleting itself, while the link and its
// owner go at once. Nothing the retired thread reports reaches the owner.
class SharedLogLink : public QObject
{
    Q_OBJECT

public:
    using Job = SharedLogSender::Job;

    // `outbox`: the call log file whose changes are sent; empty for a link
    // that only runs jobs.
    SharedLogLink(const QString& outbox, const SharedLogSettings& settings,
                  SharedLogConnection::SchemaAccess access, SharedLogConnection::Clock clock,
                  QObject* parent = nullptr);
    // Retires the link, waiting for nothing.
    ~SharedLogLink() override;

    // Runs `job` on the link's thread; its ticket, told again by jobDone().
    // The job captures nothing by reference: it may run after its poster
    // has gone.
    quint64 post(const Job& job);
    // The outbox changed (the owner's `serial`-th change).
    void wake(quint64 serial);
    // Lets the thread send what is left for at most `graceMs` and end on
    // its own; waits for that at most `waitMs` (0: not at all). From then
    // on the link tells nothing.
    void retire(int graceMs, int waitMs);

signals:
    void jobDone(quint64 ticket, bool ok, const QString& problem);
    // As SharedLogSender's.
    void stateChanged(bool online, int waiting, const QString& problem, quint64 serial);
    void delivered();

private:
    QThread* thread;
    SharedLogSender* worker;
    quint64 tickets = 0;
    bool retired = false;
};
