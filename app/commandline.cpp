#include "app/commandline.h"

namespace {

constexpr int defaultPort = 8080;

} // namespace

CommandLine::CommandLine()
    : connectOption(QStringList{QStringLiteral("c"), QStringLiteral("connect")},
                    tr("Open the window of the stored unit at ADDRESS (port 8080 unless given)."),
                    QStringLiteral("ADDRESS[:PORT]")),
      // No -v: that is --version's.
      verboseOption(QStringLiteral("verbose"),
                    tr("Log every message exchanged with the units on standard error, callers' "
                       "names, notes and chat included."))
{
    parser.setApplicationDescription(tr("Remote control for ZAVI Zaverid studio telephone units."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(connectOption);
    parser.addOption(verboseOption);
}

CommandLine::Outcome CommandLine::parse(const QStringList& arguments)
{
    error.clear();
    address.clear();
    port = 0;
    verboseSet = false;
    if (!parser.parse(arguments)) {
        error = parser.errorText();
        return Error;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        return ShowHelp;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        return ShowVersion;
    }
    if (!parser.positionalArguments().isEmpty()) {
        error = tr("Unexpected argument: %1").arg(parser.positionalArguments().first());
        return Error;
    }
    verboseSet = parser.isSet(verboseOption);
    if (!parser.isSet(connectOption)) {
        return Run;
    }

    const QString target = parser.value(connectOption).trimmed();
    // The port follows the last colon; an address with more than one colon
    // is taken whole, the way the unit list splits its keys.
    QString host = target;
    int number = defaultPort;
    if (target.count(QLatin1Char(':')) == 1) {
        const int colon = target.indexOf(QLatin1Char(':'));
        host = target.left(colon);
        bool ok = false;
        const QString portText = target.mid(colon + 1);
        number = portText.toInt(&ok);
        if (!ok || number < 1 || number > 65535) {
            error = tr("Not a port number between 1 and 65535: \"%1\"").arg(portText);
            return Error;
        }
    }
    if (host.isEmpty()) {
        error = tr("No unit address given to --connect.");
        return Error;
    }
    address = host;
    port = number;
    return Run;
}
