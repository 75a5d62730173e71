#pragma once

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QString>
#include <QStringList>

// The program's options: --help, --version, --connect ADDRESS[:PORT] (an
// IPv6 address in brackets), which opens a stored unit's window at start
// (studio machines autostart their screener this way), and --verbose, which
// logs every message exchanged with the units.
class CommandLine
{
    Q_DECLARE_TR_FUNCTIONS(CommandLine)

public:
    enum Outcome { Run, ShowHelp, ShowVersion, Error };

    CommandLine();

    // `arguments` includes the program name, as QCoreApplication::arguments().
    Outcome parse(const QStringList& arguments);

    QString errorText() const { return error; }
    QString helpText() const { return parser.helpText(); }
    bool connectRequested() const { return !address.isEmpty(); }
    QString connectAddress() const { return address; }
    int connectPort() const { return port; }
    bool verbose() const { return verboseSet; }

private:
    QCommandLineParser parser;
    QCommandLineOption connectOption;
    QCommandLineOption verboseOption;
    QString error;
    QString address;
    int port = 0;
    bool verboseSet = false;
};
