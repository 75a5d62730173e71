/*
 * Turns the program's arguments into an outcome and, for --connect, a host and port. The
 * constructor registers help, version, connect and verbose options on one QCommandLineParser.
 * parse resets the stored results, runs the parser, then checks help, version, stray arguments,
 * verbose and connect in that order. The connect value goes through UnitAddress::parse, and a
 * missing port falls back to 8080.
 */
#include "app/commandline.h"

#include "app/unitaddress.h"

namespace {

constexpr int defaultPort = 8080;

} // namespace

CommandLine::CommandLine()
    : connectOption(QStringList{QStringLiteral("c"), QStringLiteral("connect")},
                    tr("Open the window of the stored unit at ADDRESS (port 8080 unless given; an "
                       "IPv6 address in brackets, as in [::1]:8080)."),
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
    // Resets every result first, so a second parse never keeps an earlier address or error.
    error.clear();
    address.clear();
    port = 0;
    verboseSet = false;
    if (!parser.parse(arguments)) {
        error = parser.errorText();
        return Error;
    }
    // Help and version are checked before stray arguments, so "--help extra" still shows help.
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
    const UnitAddress unit = UnitAddress::parse(target);
    if (!unit.isValid()) {
        // An empty host with no leading bracket counts as no address given; anything else is
        // quoted back as not an address.
        error = unit.host().isEmpty() && !target.startsWith(QLatin1Char('['))
                    ? tr("No unit address given to --connect.")
                    : tr("Not a unit address: \"%1\" (an IPv6 address goes in brackets, as "
                         "in [::1]:8080)")
                          .arg(target);
        return Error;
    }
    // "host" gives 8080, "host:08080" also gives 8080 through toInt, and "host:0" or "host:70000"
    // fails the range check.
    int number = defaultPort;
    if (unit.hasPort()) {
        bool ok = false;
        number = unit.portText().toInt(&ok);
        if (!ok || number < 1 || number > 65535) {
            error = tr("Not a port number between 1 and 65535: \"%1\"").arg(unit.portText());
            return Error;
        }
    }
    address = unit.host();
    port = number;
    return Run;
}
