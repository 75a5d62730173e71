#pragma once

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>

// Root writes to read-only files and folders, so a test that needs them to
// refuse runs again as root in a child that has lost the capabilities to
// override file permissions (setpriv). The test function calls
// `permissionsOverridden(folder)` on a folder it has made read-only; when
// that is true it returns the child's verdict from `rerunWithoutOverride`
// instead of going on.
namespace WithoutPermissionOverride {

constexpr const char* childMark = "ZAVI_TEST_NO_DAC_OVERRIDE";

// True when this process can write into the read-only `folder`.
inline bool permissionsOverridden(const QString& folder)
{
    QFile probe(folder + QStringLiteral("/probe"));
    if (!probe.open(QIODevice::WriteOnly)) {
        return false;
    }
    probe.close();
    probe.remove();
    return true;
}

struct Verdict
{
    enum Kind { Passed, Failed, Skipped } kind = Skipped;
    QString output;
};

// Runs the test function `function` of this test program in the child.
inline Verdict rerunWithoutOverride(const QString& testClass, const QString& function)
{
    if (qEnvironmentVariableIsSet(childMark)) {
        return {Verdict::Failed, QStringLiteral("the child can still write to read-only places")};
    }
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (setpriv.isEmpty()) {
        return {Verdict::Skipped,
                QStringLiteral("this user writes to read-only places, and setpriv is missing")};
    }
    const QString caps = QStringLiteral("-dac_override,-dac_read_search");
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(childMark), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(setpriv,
                {QStringLiteral("--inh-caps=") + caps, QStringLiteral("--bounding-set=") + caps,
                 QCoreApplication::applicationFilePath(), function});
    if (!child.waitForFinished(120000)) {
        return {Verdict::Failed, QStringLiteral("the child did not finish")};
    }
    const QString output = QString::fromLocal8Bit(child.readAll());
    if (!output.contains(QLatin1String("Start testing"))) {
        return {Verdict::Skipped,
                QStringLiteral("could not drop the capabilities: ") + output.trimmed()};
    }
    const bool passed =
        child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 &&
        output.contains(QStringLiteral("PASS   : %1::%2(").arg(testClass, function));
    return {passed ? Verdict::Passed : Verdict::Failed, output};
}

} // namespace WithoutPermissionOverride
