// zavi-demo-profile: makes sure the unit list of a separate settings
// location holds the simulated unit, so that the demo never reads or writes
// the user's own unit list or key file; optionally points that profile at a
// shared call log, as the Log Location dialog would.

#include "app/sharedlogdialog.h"
#include "app/unittablemodel.h"
#include "settings/usersettings.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QTextStream>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zavi-demo-profile"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Adds a unit without a saved password to the unit list kept under DIR (used as "
        "XDG_CONFIG_HOME); rows already there stay as they are."));
    parser.addHelpOption();
    const QCommandLineOption dirOption(QStringLiteral("config-home"),
                                       QStringLiteral("Settings location of the demo (required)."),
                                       QStringLiteral("dir"));
    const QCommandLineOption unitOption(QStringLiteral("unit"),
                                        QStringLiteral("Unit key, address:port (default "
                                                       "127.0.0.1:8080)."),
                                        QStringLiteral("key"), QStringLiteral("127.0.0.1:8080"));
    const QCommandLineOption userOption(QStringLiteral("user"),
                                        QStringLiteral("User name (default demo)."),
                                        QStringLiteral("name"), QStringLiteral("demo"));
    const QCommandLineOption sharedOption(
        QStringLiteral("shared-log"),
        QStringLiteral("Keep the call log in the shared log at HOST:PORT/DATABASE, logging in "
                       "as --shared-user with the password read from standard input."),
        QStringLiteral("server"));
    const QCommandLineOption sharedUserOption(QStringLiteral("shared-user"),
                                              QStringLiteral("User of the shared log."),
                                              QStringLiteral("name"));
    parser.addOptions({dirOption, unitOption, userOption, sharedOption, sharedUserOption});
    parser.process(app);

    const QString dir = parser.value(dirOption);
    if (dir.isEmpty()) {
        std::fputs("zavi-demo-profile: --config-home is required\n", stderr);
        return 2;
    }
    if (!QDir().mkpath(dir)) {
        std::fprintf(stderr, "zavi-demo-profile: cannot create %s\n", qPrintable(dir));
        return 1;
    }
    // Before the first settings object: this decides where they live.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(QFileInfo(dir).absoluteFilePath()));

    if (parser.isSet(sharedOption)) {
        const QRegularExpressionMatch where =
            QRegularExpression(QStringLiteral("^(.+):(\\d+)/(.+)$"))
                .match(parser.value(sharedOption));
        if (!where.hasMatch() || !parser.isSet(sharedUserOption)) {
            std::fputs("zavi-demo-profile: --shared-log takes HOST:PORT/DATABASE and needs "
                       "--shared-user\n",
                       stderr);
            return 2;
        }
        SharedLogSettings shared;
        shared.enabled = true;
        shared.host = where.captured(1);
        shared.port = where.captured(2).toInt();
        shared.database = where.captured(3);
        shared.user = parser.value(sharedUserOption);
        // Never on a command line, where every user of the PC sees it.
        shared.password = QTextStream(stdin).readLine();
        QSettings settings(UserSettings::organization(), UserSettings::application());
        if (!SharedLogDialog::save(settings, shared)) {
            std::fputs("zavi-demo-profile: the password cannot be stored protected\n", stderr);
            return 1;
        }
    }

    UnitTableModel units;
    units.load();
    const QString key = parser.value(unitOption);
    for (int row = 0; row < units.rowCount(); ++row) {
        if (units.data(units.index(row, 0)).toString() == key) {
            return 0;
        }
    }
    const int row = units.rowCount();
    units.insertRows(row, 1);
    units.setData(units.index(row, 0), key);
    units.setData(units.index(row, 1), parser.value(userOption));
    units.setData(units.index(row, 2), QString());
    units.save();
    return 0;
}
