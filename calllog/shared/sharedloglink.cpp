#include "calllog/shared/sharedloglink.h"

#include <QCoreApplication>
#include <QThread>

SharedLogLink::SharedLogLink(const QString& outbox, const SharedLogSettings& settings,
                             SharedLogConnection::SchemaAccess access,
                             SharedLogConnection::Clock clock, QObject* parent)
    : QObject(parent), thread(new QThread),
      worker(new SharedLogSender(outbox, settings, access, std::move(clock)))
{
    thread->setObjectName(QStringLiteral("shared log link"));
    worker->moveToThread(thread);
    connect(thread, &QThread::started, worker, &SharedLogSender::start);
    // Both outlive the link while the server holds the thread; each goes
    // when the thread ends: the worker, with its connections, on its own
    // thread.
    connect(thread, &QThread::finished, worker, &QObject::deleteLater);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    connect(worker, &SharedLogSender::jobDone, this, &SharedLogLink::jobDone);
    connect(worker, &SharedLogSender::stateChanged, this, &SharedLogLink::stateChanged);
    connect(worker, &SharedLogSender::delivered, this, &SharedLogLink::delivered);
    thread->start();
}

SharedLogLink::~SharedLogLink()
{
    retire(0, 0);
}

quint64 SharedLogLink::post(const Job& job)
{
    const quint64 ticket = ++tickets;
    if (!retired) {
        SharedLogSender* w = worker;
        QMetaObject::invokeMethod(
            worker, [w, ticket, job] { w->runJob(ticket, job); }, Qt::QueuedConnection);
    }
    return ticket;
}

void SharedLogLink::wake(quint64 serial)
{
    if (!retired) {
        QMetaObject::invokeMethod(worker, "wake", Qt::QueuedConnection, Q_ARG(quint64, serial));
    }
}

void SharedLogLink::retire(int graceMs, int waitMs)
{
    if (retired) {
        return;
    }
    retired = true;
    // Replies of a retired link are no one's.
    disconnect(worker, nullptr, this, nullptr);
    SharedLogSender* w = worker;
    QMetaObject::invokeMethod(
        worker, [w, graceMs] { w->finish(graceMs); }, Qt::QueuedConnection);
    if (waitMs > 0 && thread->wait(unsigned(waitMs))) {
        // Ended: the deletion its finished() queued here happens now, not
        // in an event loop that may never run again (the program ending).
        QCoreApplication::sendPostedEvents(thread, QEvent::MetaCall);
        QCoreApplication::sendPostedEvents(thread, QEvent::DeferredDelete);
    }
}
