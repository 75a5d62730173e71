#include "tests/support/simunitprocess.h"

#include <QDeadlineTimer>
#include <QProcessEnvironment>
#include <QRegularExpression>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>
#endif

namespace {

constexpr int startTimeoutMs = 10000;
// A port freed by a killed unit can be taken by someone else for a moment;
// a few attempts ride that out.
constexpr int restartAttempts = 5;
constexpr int maxLog = 512 * 1024;

// Runs in the child between fork and exec. A test process that crashes or is
// killed on a timeout takes the unit with it; the unit itself runs on when
// its input closes.
void dieWithParent()
{
#ifdef Q_OS_LINUX
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
#endif
}

} // namespace

SimUnitProcess::SimUnitProcess(QString program, QObject* parent)
    : QProcess(parent), program(std::move(program))
{
    setProgram(this->program);
    setReadChannel(QProcess::StandardOutput);
    // A password in the developer's environment must not change what the
    // tests' arguments say.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("ZAVI_SIMUNIT_PASSWORD"));
    setProcessEnvironment(environment);
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    setChildProcessModifier(dieWithParent);
#endif
    connect(this, &QProcess::readyReadStandardError, this, [this] {
        stderrLog += readAllStandardError();
        // Only the tail is ever shown; a long test must not hoard the rest.
        if (stderrLog.size() > maxLog) {
            stderrLog.remove(0, stderrLog.size() - maxLog / 2);
        }
    });
}

SimUnitProcess::~SimUnitProcess()
{
    kill();
}

bool SimUnitProcess::start(const QStringList& arguments)
{
    this->arguments = arguments;
    return launch(0);
}

void SimUnitProcess::kill()
{
    if (state() != QProcess::NotRunning) {
        QProcess::kill();
        waitForFinished(startTimeoutMs);
    }
}

bool SimUnitProcess::restart()
{
    kill();
    for (int attempt = 0; attempt < restartAttempts; ++attempt) {
        if (launch(listeningPort)) {
            return true;
        }
    }
    return false;
}

bool SimUnitProcess::command(const QString& line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    return write(bytes) == bytes.size() && waitForBytesWritten(startTimeoutMs);
}

QString SimUnitProcess::key() const
{
    return QStringLiteral("%1:%2").arg(host()).arg(listeningPort);
}

QByteArray SimUnitProcess::logTail(int lines) const
{
    const QList<QByteArray> all = stderrLog.split('\n');
    return all.mid(qMax(0, all.size() - lines - 1)).join('\n');
}

#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
void SimUnitProcess::setupChildProcess()
{
    dieWithParent();
}
#endif

bool SimUnitProcess::launch(quint16 port)
{
    stderrLog += "--- starting\n";
    QStringList all = arguments;
    all << QStringLiteral("--port") << QString::number(port);
    setArguments(all);
    QProcess::start(QIODevice::ReadWrite);
    if (!waitForStarted(startTimeoutMs)) {
        return false;
    }
    static const QRegularExpression listening(QStringLiteral("^listening on .*:(\\d+)$"));
    QDeadlineTimer deadline(startTimeoutMs);
    while (!deadline.hasExpired()) {
        if (!canReadLine() && !waitForReadyRead(int(deadline.remainingTime()))) {
            break;
        }
        while (canReadLine()) {
            const QString line = QString::fromUtf8(readLine()).trimmed();
            const QRegularExpressionMatch match = listening.match(line);
            if (match.hasMatch()) {
                listeningPort = quint16(match.captured(1).toUInt());
                return listeningPort != 0;
            }
        }
    }
    stderrLog += readAllStandardError();
    kill();
    return false;
}
