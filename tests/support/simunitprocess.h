#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

// The simulated unit as a child process on 127.0.0.1: started on a free
// port, stopped hard, started again on the same port, and fed operator
// lines ("ring 4", "hangup 4") on its standard input. Its log (standard
// error) is kept for the report of a failed test. The child is killed with
// this object and, on Linux, also when the test process dies.
class SimUnitProcess : public QProcess
{
    Q_OBJECT

public:
    explicit SimUnitProcess(QString program, QObject* parent = nullptr);
    ~SimUnitProcess() override;

    // Starts the unit with `arguments` (anything but --port) on a free port
    // and waits for its "listening on" line.
    bool start(const QStringList& arguments);
    // Kills the unit at once, as a crash or a power cut would.
    void kill();
    // Starts it again with the same arguments on the same port.
    bool restart();
    // One operator line; true once the unit has read it.
    bool command(const QString& line);

    QString host() const { return QStringLiteral("127.0.0.1"); }
    quint16 port() const { return listeningPort; }
    // "host:port", as the main window keys a unit.
    QString key() const;
    const QByteArray& log() const { return stderrLog; }
    // The last `lines` lines of the log, for a failure report.
    QByteArray logTail(int lines = 40) const;

#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
protected:
    // Qt 6 takes the same step as a child process modifier instead.
    void setupChildProcess() override;
#endif

private:
    bool launch(quint16 port);

    QString program;
    QStringList arguments;
    quint16 listeningPort = 0;
    QByteArray stderrLog;
};
