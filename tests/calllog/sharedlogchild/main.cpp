// Test helper: sends a call log file's outbox to a shared log and exits
// when everything is sent, so that a test can kill it in the middle.
//   zavi_test_sharedlogchild <database file> <host> <port> <database> <user>
// The password comes on standard input, as it never goes on a command line.
#include "calllog/calllogstore.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s <database file> <host> <port> <database> <user>\n",
                     argv[0]);
        return 2;
    }
    CallLogStore store(QString::fromLocal8Bit(argv[1]));
    if (!store.isOpen()) {
        return 1;
    }
    SharedLogSettings shared;
    shared.enabled = true;
    shared.host = QString::fromLocal8Bit(argv[2]);
    shared.port = QByteArray(argv[3]).toInt();
    shared.database = QString::fromLocal8Bit(argv[4]);
    shared.user = QString::fromLocal8Bit(argv[5]);
    shared.password = QTextStream(stdin).readLine();
    QObject::connect(&store, &CallLogStore::sharedStateChanged, &app, [&store] {
        if (store.allSent()) {
            QCoreApplication::quit();
        }
    });
    store.setShared(shared);
    return app.exec();
}
