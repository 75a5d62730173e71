// zavi-simunit: a simulated unit for demos, screenshots and end-to-end tests.

#include "simunit.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>

#include <cstdio>
#include <random>
#include <unistd.h>

namespace {

// Writes the reason after the program's prefix and returns 2, the status for every bad argument or
// missing credential. A failure to listen returns 1 instead, so a script can tell usage errors
// from runtime ones.
int fail(const QString& text)
{
    std::fprintf(stderr, "zavi-simunit: %s\n", qPrintable(text));
    return 2;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zavi-simunit"));
    // Every qInfo line gets the same prefix that fail and the listen error write by hand, so all
    // of standard error reads alike.
    qSetMessagePattern(QStringLiteral("zavi-simunit: %{message}"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Simulated ZAVI Zaverid unit: twelve (or six) lines, four (or six) surfaces, call timers, "
        "caller data, chat, busy-out and auto attendant, for several clients at once.\n"
        "Prints \"listening on ADDRESS:PORT\" on standard output when ready and logs one line "
        "per message on standard error (no passwords, caller data or chat text).\n"
        "The password comes from --password or the environment variable "
        "ZAVI_SIMUNIT_PASSWORD; without one, only --accept-any starts the unit, and only on a "
        "loopback address.\n"
        "Lines read from standard input act as the telephone network: \"ring\", \"ring N\" "
        "(\"ring N M ...\" rings several in one burst), \"hangup N\", \"answer N S\" (a ringing "
        "call taken at surface S, as the Surfaces menu numbers it) or \"attendant N\" (a ringing "
        "call sent to the auto attendant), N being the line as shown (1-12); \"hang\" makes the unit stop "
        "reading and sending on every connection without closing any, \"resume\" carries on."));
    parser.addHelpOption();
    const QCommandLineOption addressOption(
        {QStringLiteral("a"), QStringLiteral("address")},
        QStringLiteral("Address to listen on (default 127.0.0.1). Any other than a loopback "
                       "address needs a password and refuses --accept-any."),
        QStringLiteral("address"), QStringLiteral("127.0.0.1"));
    // With 0 the system picks the port, and the real one is read back from serverPort() for the
    // "listening on" line.
    const QCommandLineOption portOption(
        {QStringLiteral("p"), QStringLiteral("port")},
        QStringLiteral("TCP port (default 8080); 0 picks a free one, shown in the "
                       "\"listening on\" line."),
        QStringLiteral("port"), QStringLiteral("8080"));
    const QCommandLineOption userOption({QStringLiteral("u"), QStringLiteral("user")},
                                        QStringLiteral("User name to accept (default screener)."),
                                        QStringLiteral("name"), QStringLiteral("screener"));
    const QCommandLineOption passwordOption(
        QStringLiteral("password"),
        QStringLiteral("Password to accept (visible to other local users in the process list; "
                       "prefer ZAVI_SIMUNIT_PASSWORD)."),
        QStringLiteral("password"));
    const QCommandLineOption acceptAnyOption(
        QStringLiteral("accept-any"),
        QStringLiteral("Accept every user name and password (loopback addresses only)."));
    const QCommandLineOption linesOption(
        {QStringLiteral("l"), QStringLiteral("lines")},
        QStringLiteral("Number of lines, 12 or 6 (default 12; 6 shows the large layout)."),
        QStringLiteral("count"), QStringLiteral("12"));
    const QCommandLineOption scenarioOption(
        {QStringLiteral("s"), QStringLiteral("scenario")},
        QStringLiteral("quiet: the demo state, no new calls unless rung from standard input "
                       "(default). busy: starts mid-show; calls arrive, are screened, wait, go "
                       "on air and end on their own, and the unit's consoles hold, busy out and "
                       "air calls of their own."),
        QStringLiteral("name"), QStringLiteral("quiet"));
    const QCommandLineOption seedOption(
        QStringLiteral("seed"),
        QStringLiteral("Seed of the busy scenario; the same seed repeats a run exactly "
                       "(default: a random one, logged at start)."),
        QStringLiteral("number"));
    const QCommandLineOption surfacesOption(
        QStringLiteral("surfaces"),
        QStringLiteral("Surfaces reported, 4 or 6 (default 4: the unit's consoles; 6 reports "
                       "the clients' two \"NONE\" entries as consoles too)."),
        QStringLiteral("count"), QStringLiteral("4"));
    const QCommandLineOption recordOption(
        QStringLiteral("call-record"),
        QStringLiteral("Append the unit's own record of its calls to FILE: a line for each call "
                       "beginning or ending, with the time in ms since the epoch, the line and, "
                       "at its end, the caller's name."),
        QStringLiteral("file"));
    parser.addOptions({addressOption, portOption, userOption, passwordOption, acceptAnyOption,
                       linesOption, scenarioOption, seedOption, surfacesOption, recordOption});
    // process() prints help or an error for unknown options and exits on its own, so only stray
    // positional arguments need checking by hand below.
    parser.process(app);
    if (!parser.positionalArguments().isEmpty()) {
        return fail(
            QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().first()));
    }

    // QHostAddress only parses literal addresses. A host name or any other unparseable text leaves
    // it null, so it is refused here.
    const QHostAddress address(parser.value(addressOption));
    if (address.isNull()) {
        return fail(QStringLiteral("bad address '%1'").arg(parser.value(addressOption)));
    }
    bool portOk = false;
    // toUInt rejects signs and non-digits but accepts values above 65535. The range check is
    // needed before the narrowing cast to quint16 further down.
    const uint port = parser.value(portOption).toUInt(&portOk);
    if (!portOk || port > 65535) {
        return fail(QStringLiteral("bad port '%1'").arg(parser.value(portOption)));
    }

    UnitState::Options options;
    const QString lines = parser.value(linesOption);
    // The value is compared as text, not parsed, so forms such as "06" or "+6" are refused and the
    // toUInt below cannot fail.
    if (lines != QLatin1String("12") && lines != QLatin1String("6")) {
        return fail(QStringLiteral("--lines takes 12 or 6, not '%1'").arg(lines));
    }
    options.lines = lines.toUInt();
    const QString surfaces = parser.value(surfacesOption);
    if (surfaces != QLatin1String("4") && surfaces != QLatin1String("6")) {
        return fail(QStringLiteral("--surfaces takes 4 or 6, not '%1'").arg(surfaces));
    }
    options.reportedSurfaces = surfaces.toUInt();
    const QString scenario = parser.value(scenarioOption);
    // "quiet" sets nothing, so that scenario depends on the value Options is constructed with.
    if (scenario == QLatin1String("busy")) {
        options.scenario = UnitState::Scenario::Busy;
    } else if (scenario != QLatin1String("quiet")) {
        return fail(QStringLiteral("--scenario takes quiet or busy, not '%1'").arg(scenario));
    }
    if (parser.isSet(seedOption)) {
        bool seedOk = false;
        // The same toUInt check as for the port, with no range limit beyond unsigned int; "-1"
        // fails.
        options.seed = parser.value(seedOption).toUInt(&seedOk);
        if (!seedOk) {
            return fail(QStringLiteral("bad seed '%1'").arg(parser.value(seedOption)));
        }
    } else {
        // The random seed is printed in the start-up log line when the scenario is busy, so a run
        // worth repeating can be rerun with --seed.
        options.seed = std::random_device()();
    }

    Credentials credentials;
    credentials.userName = parser.value(userOption);
    credentials.acceptAny = parser.isSet(acceptAnyOption);
    credentials.password = parser.isSet(passwordOption)
                               ? parser.value(passwordOption)
                               : qEnvironmentVariable("ZAVI_SIMUNIT_PASSWORD");
    // This check comes before the password check, so --accept-any on a non-loopback address fails
    // with this message even when a password is also given.
    if (credentials.acceptAny && !address.isLoopback()) {
        return fail(QStringLiteral("--accept-any only on a loopback address"));
    }
    // With --accept-any an empty password is allowed, because credentialsMatch then accepts every
    // login without comparing.
    if (credentials.password.isEmpty() && !credentials.acceptAny) {
        return fail(QStringLiteral("give a password (--password or ZAVI_SIMUNIT_PASSWORD) or, "
                                   "on a loopback address, --accept-any"));
    }

    SimUnit unit(credentials, options);
    // The record file is opened before listening, so a bad path stops the program before any
    // client can connect. recordCalls also writes the events that the state queued at
    // construction.
    if (parser.isSet(recordOption) && !unit.recordCalls(parser.value(recordOption))) {
        return fail(QStringLiteral("cannot write %1").arg(parser.value(recordOption)));
    }
    // The narrowing cast is safe because the port was checked against 65535 above.
    if (!unit.listen(address, static_cast<quint16>(port))) {
        std::fprintf(stderr, "zavi-simunit: cannot listen on %s port %u: %s\n",
                     qPrintable(address.toString()), port, qPrintable(unit.errorString()));
        return 1;
    }
    // IPv6 addresses are bracketed so the "ADDRESS:PORT" line splits at its last colon. For
    // example, ::1 on port 8080 prints [::1]:8080.
    const QString shownAddress = address.protocol() == QAbstractSocket::IPv6Protocol
                                     ? QStringLiteral("[%1]").arg(address.toString())
                                     : address.toString();
    const QString seed = options.scenario == UnitState::Scenario::Busy
                             ? QStringLiteral(", seed %1").arg(options.seed)
                             : QString();
    // The three-argument arg() fills %3, %4 and %5 in one pass, so text inside one value is not
    // scanned for markers again. A busy run might log "12 lines, 4 surfaces, busy scenario, seed
    // 42".
    qInfo().noquote() << QStringLiteral("%1 lines, %2 surfaces, %3 scenario%4%5")
                             .arg(options.lines)
                             .arg(options.reportedSurfaces)
                             .arg(scenario, seed,
                                  credentials.acceptAny ? QStringLiteral(", accepting any login")
                                                        : QString());
    // Flushing matters because a test reading this line through a pipe would otherwise wait, since
    // stdout on a pipe is block-buffered.
    std::printf("listening on %s:%u\n", qPrintable(shownAddress), unsigned(unit.serverPort()));
    std::fflush(stdout);

    // Operator lines from standard input; at its end (or with none) the unit
    // just runs on.
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    // Holds the bytes of an unfinished line from one read to the next.
    QByteArray typed;
    // With unit as the context object, the connection ends when the unit is destroyed.
    QObject::connect(&input, &QSocketNotifier::activated, &unit, [&] {
        char buffer[512];
        // One read per notification. A result of 0 (end of input) or below (an error) disables the
        // notifier so it stops firing, and the unit keeps running without operator input.
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            input.setEnabled(false);
            return;
        }
        // The int cast is exact because n is at most 512.
        typed.append(buffer, int(n));
        int end;
        // Each complete line is handled in order and an unfinished tail waits for more input. For
        // example, "ring 3\nha" handles "ring 3" and keeps "ha".
        while ((end = typed.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(typed.left(end));
            // The newline is removed with the line. A carriage return before it stays in the line,
            // and operatorCommand's simplified() strips it.
            typed.remove(0, end + 1);
            const QString answer = unit.operatorCommand(line);
            // A blank line gives an empty answer and is not logged.
            if (!answer.isEmpty()) {
                qInfo().noquote() << "operator:" << line.simplified() << "->" << answer;
            }
        }
        // This bounds memory when the input never sends a newline. The unfinished line is thrown
        // away, not handled.
        if (typed.size() > 4096) {
            typed.clear(); // no line is this long
        }
    });
    // Clients and operator lines are served from this event loop for as long as it runs.
    return app.exec();
}
