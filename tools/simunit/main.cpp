// zavi-simunit: a simulated unit on 127.0.0.1 for demos and screenshots.

#include "simunit.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zavi-simunit"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Simulated ZAVI Zaverid unit on 127.0.0.1: answers logins and resyncs with twelve lines "
        "of demo calls, ticks the call timers every second and follows line commands.\n"
        "The password comes from --password or the environment variable "
        "ZAVI_SIMUNIT_PASSWORD; without one, only --accept-any starts the unit."));
    parser.addHelpOption();
    const QCommandLineOption portOption({QStringLiteral("p"), QStringLiteral("port")},
                                        QStringLiteral("TCP port (default 8080)."),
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
        QStringLiteral("Accept every user name and password (demo only)."));
    parser.addOptions({portOption, userOption, passwordOption, acceptAnyOption});
    parser.process(app);

    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    if (!portOk || port == 0 || port > 65535) {
        std::fprintf(stderr, "zavi-simunit: bad port '%s'\n", qPrintable(parser.value(portOption)));
        return 2;
    }

    Credentials credentials;
    credentials.userName = parser.value(userOption);
    credentials.acceptAny = parser.isSet(acceptAnyOption);
    credentials.password = parser.isSet(passwordOption)
                               ? parser.value(passwordOption)
                               : qEnvironmentVariable("ZAVI_SIMUNIT_PASSWORD");
    if (credentials.password.isEmpty() && !credentials.acceptAny) {
        std::fprintf(stderr, "zavi-simunit: give a password (--password or ZAVI_SIMUNIT_PASSWORD) "
                             "or --accept-any\n");
        return 2;
    }

    SimUnit unit(credentials);
    if (!unit.listen(static_cast<quint16>(port))) {
        std::fprintf(stderr, "zavi-simunit: cannot listen on 127.0.0.1:%u: %s\n", port,
                     qPrintable(unit.errorString()));
        return 1;
    }
    std::fprintf(stderr, "zavi-simunit: listening on 127.0.0.1:%u%s\n", port,
                 credentials.acceptAny ? " (accepting any login)" : "");
    return app.exec();
}
