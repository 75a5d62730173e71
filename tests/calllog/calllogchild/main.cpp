// Test helper: records calls until it is killed, so that a test can kill a
// program in the middle of a call and of a write.
//   zavi_test_calllogchild <database file> <completed calls>
// Stores the completed calls ("Caller <i>", topic "Topic <i>", one minute
// each), prints "stored", then keeps one call open on line 0 and changes it
// (topic "Open <n>") and writes it over and over.
#include "calllog/calllogstore.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <database file> <completed calls>\n", argv[0]);
        return 2;
    }
    CallLogStore store(QString::fromLocal8Bit(argv[1]));
    if (!store.isOpen()) {
        return 1;
    }
    const int completed = QByteArray(argv[2]).toInt();
    const qint64 base = 1800000000000;
    for (int i = 0; i < completed; ++i) {
        CallRecord call;
        call.id = store.newCallId();
        call.unitKey = QStringLiteral("studio:8080");
        call.line = uint(i % 12);
        call.started = base + i * 60000;
        call.rang = call.started;
        call.answered = call.started + 5000;
        call.ended = call.started + 60000;
        call.holdSeconds = 20;
        call.airSeconds = 30;
        call.name = QStringLiteral("Caller %1").arg(i);
        call.location = QStringLiteral("Town %1").arg(i);
        call.topic = QStringLiteral("Topic %1").arg(i);
        store.queue(call);
    }
    store.flush();
    std::puts("stored");
    std::fflush(stdout);

    CallRecord open;
    open.id = store.newCallId();
    open.unitKey = QStringLiteral("studio:8080");
    open.started = base + completed * 60000;
    open.rang = open.started;
    open.name = QStringLiteral("Open caller");
    for (int n = 0;; ++n) {
        open.topic = QStringLiteral("Open %1").arg(n);
        open.holdSeconds = n;
        store.queue(open);
        store.flush();
    }
}
