#pragma once

#include "calllog/sharedlogconnection.h"
#include "calllog/sharedlogsettings.h"

#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QTimer>

#include <memory>

// Sends a call log file's outbox to the shared log, on a thread of its own
// so that a slow or vanished server never holds up a unit window. The calls
// that changed since the server last acknowledged them go in the order they
// changed, a batch per transaction; only after the server committed a batch
// are its calls marked sent in the file, so a kill in between sends them
// again, which the server takes as a repeat (by uuid and revision). While
// the server cannot be reached it tries again every retryDelayMs.
class SharedLogSender : public QObject
{
    Q_OBJECT

public:
    static constexpr int batchSize = 50;
    static constexpr int retryDelayMs = 5000;

    // Created on the store's thread, then moved to its own; everything
    // else runs there.
    SharedLogSender(QString filePath, SharedLogSettings settings, SharedLogConnection::Clock clock);
    ~SharedLogSender() override;

signals:
    // After every attempt: whether the server was reached, how many calls
    // wait to be sent, and what is wrong (empty when nothing).
    // `serial` is the latest wake() handled: the count includes every
    // change told up to it.
    void stateChanged(bool online, int waiting, const QString& problem, quint64 serial);
    // Calls reached the server.
    void delivered();

public slots:
    void start();
    // The file changed (the store's `serial`-th change): send what is new.
    void wake(quint64 serial);

private:
    bool openFile();
    int countWaiting();
    void report(bool online, const QString& problem);

    QString filePath;
    SharedLogSettings settings;
    SharedLogConnection::Clock clock;
    QString fileConnection;
    QSqlDatabase file;
    QString station;
    QString host;
    std::unique_ptr<SharedLogConnection> server;
    QTimer retryTimer;
    bool sending = false;
    quint64 handled = 0;
};
