#pragma once

#include <QObject>
#include <QSocketNotifier>

// Turns SIGTERM, SIGINT and SIGHUP (a desktop logging out, Ctrl+C, a closed
// terminal) into a signal on the GUI thread, so the program quits the way
// closing its main window does: unit windows save their geometry, open
// calls are closed, the unit list is written. The handler only writes a
// byte to a socket pair; everything else runs from the event loop. One per
// process.
class QuitOnSignal : public QObject
{
    Q_OBJECT

public:
    explicit QuitOnSignal(QObject* parent = nullptr);
    ~QuitOnSignal() override;

    bool isInstalled() const { return notifier != nullptr; }

signals:
    void quitRequested(int signalNumber);

private:
    void readSignal();

    QSocketNotifier* notifier = nullptr;
};
