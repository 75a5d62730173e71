#pragma once

#include "calllog/shared/sharedlogconnection.h"
#include "calllog/shared/sharedlogsettings.h"

#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

// The work of a SharedLogLink, on the link's thread: the one connection to
// the server, and the outbox of a call log file sent through it. The calls
// that changed since the server last acknowledged them go in the order they
// changed, a batch per transaction; only after the server committed a batch
// are its calls marked sent in the file, so a kill in between sends them
// again, which the server takes as a repeat (by uuid and revision). While
// the server cannot be reached it tries again every retryDelayMs. Between
// batches it runs the jobs posted to it (reads, clearing, pruning, a test).
//
// Created on the link's thread's owner, moved to the link's thread, and
// from then on used there alone; its connections, to the file and to the
// server, are opened, used and closed there.
class SharedLogSender : public QObject
{
    Q_OBJECT

public:
    static constexpr int batchSize = 50;
    static constexpr int retryDelayMs = 5000;
    // Runs with the connection open; false when the server refused or went
    // away, which closes the connection.
    using Job = std::function<bool(SharedLogConnection&)>;

    // `filePath` empty: no outbox, jobs only.
    SharedLogSender(QString filePath, SharedLogSettings settings,
                    SharedLogConnection::SchemaAccess access, SharedLogConnection::Clock clock);
    ~SharedLogSender() override;

    // Runs `job`, connecting first if need be, and tells jobDone().
    void runJob(quint64 ticket, const Job& job);
    // Sends what is left for at most `graceMs` (a batch under way is not
    // cut off), then ends the thread.
    void finish(int graceMs);

signals:
    // After every attempt: whether the server was reached, how many calls
    // wait to be sent, and what is wrong (empty when nothing).
    // `serial` is the latest wake() handled: the count includes every
    // change told up to it.
    void stateChanged(bool online, int waiting, const QString& problem, quint64 serial);
    // Calls reached the server.
    void delivered();
    void jobDone(quint64 ticket, bool ok, const QString& problem);

public slots:
    void start();
    // The file changed (the store's `serial`-th change): send what is new.
    void wake(quint64 serial);

private:
    bool openFile(QString* problem);
    bool connectServer();
    int countWaiting();
    bool markSent(const QVector<SharedLogConnection::Sighting>& batch, QString* problem);
    void report(bool online, const QString& problem);
    void sendOutbox();
    bool pastDeadline() const;

    QString filePath;
    SharedLogSettings settings;
    SharedLogConnection::SchemaAccess access;
    SharedLogConnection::Clock clock;
    QString fileConnection;
    QSqlDatabase file;
    QString station;
    QString host;
    std::unique_ptr<SharedLogConnection> server;
    QTimer retryTimer;
    bool sending = false;
    quint64 handled = 0;
    // While finishing: when to stop sending (ms of a monotonic clock).
    qint64 deadline = -1;
};
