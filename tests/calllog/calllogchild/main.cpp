// Test helper: records calls until it is killed, so that a test can kill a
// program in the middle of a call and of a write, or run two programs on one
// file at once.
//   zavi_test_calllogchild <database file> <completed calls> [unit [pause ms [base]]]
// Adds the completed calls of `unit` (default "studio:8080"; "Caller <i>",
// topic "Topic <i>", one minute each from `base`, ms since the epoch, by
// default in 2023) and one call open on line 0 after them,
// prints "stored", then changes the open call (topic "Open <n>", n seconds
// on hold, seen n seconds after it began) and writes it over and over, pausing
// between writes (by default 2 ms, so that a kill lands in one).
#include "calllog/calllogstore.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3 || argc > 6) {
        std::fprintf(stderr,
                     "usage: %s <database file> <completed calls> [unit [pause ms [base]]]\n",
                     argv[0]);
        return 2;
    }
    CallLogStore store(QString::fromLocal8Bit(argv[1]));
    if (!store.isOpen()) {
        return 1;
    }
    const int completed = QByteArray(argv[2]).toInt();
    const QString unit =
        argc >= 4 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral("studio:8080");
    const unsigned long pauseMs = argc >= 5 ? QByteArray(argv[4]).toULong() : 2;
    const qint64 base = argc == 6 ? QByteArray(argv[5]).toLongLong() : 1700000000000;
    for (int i = 0; i < completed; ++i) {
        CallRecord call;
        call.unitKey = unit;
        call.line = uint(i % 12);
        call.started = base + i * 60000;
        call.rang = call.started;
        call.answered = call.started + 5000;
        call.ended = call.started + 60000;
        call.lastSeen = call.ended;
        call.holdSeconds = 20;
        call.airSeconds = 30;
        call.name = QStringLiteral("Caller %1").arg(i);
        call.location = QStringLiteral("Town %1").arg(i);
        call.topic = QStringLiteral("Topic %1").arg(i);
        // As a program does, a write refused while the other holds the
        // file is tried again at the next chance.
        int tries = 0;
        while (!store.attach(call).id) {
            if (++tries == 200) {
                std::fprintf(stderr, "call %d not stored\n", i);
                return 1;
            }
            QThread::msleep(25);
        }
        // Paced like the busiest real program (see below).
        QThread::msleep(2);
    }

    CallRecord open;
    open.unitKey = unit;
    open.started = base + completed * 60000;
    open.rang = open.started;
    open.answered = open.started;
    open.phase = CallRecord::Phase::Holding;
    open.phaseSince = open.started;
    open.lastSeen = open.started;
    open.name = QStringLiteral("Open caller");
    open.topic = QStringLiteral("Open 0");
    for (int tries = 0; !(open = store.attach(open)).id; ++tries) {
        if (tries == 200) {
            return 1;
        }
        QThread::msleep(25);
    }
    // Every call is in the file now, the open one too, whenever the kill
    // comes.
    std::puts("stored");
    std::fflush(stdout);
    for (int n = 0;; ++n) {
        open.topic = QStringLiteral("Open %1").arg(n);
        open.holdSeconds = n;
        open.lastSeen = open.started + n * 1000;
        store.queue(open);
        store.flush();
        QThread::msleep(pauseMs);
    }
}
