// zavi-demo-profile: makes sure the unit list of a separate settings
// location holds the simulated unit, so that the demo never reads or writes
// the user's own unit list or key file; optionally points that profile at a
// shared call log, as the Log Location dialog would.

#include "app/sharedlogdialog.h"
#include "app/talentboarddialog.h"
#include "app/unittablemodel.h"
#include "settings/usersettings.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zavi-demo-profile"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Adds a unit without a saved password to the unit list kept under DIR (used as "
        "XDG_CONFIG_HOME); rows already there stay as they are. Can switch its talent "
        "board on."));
    parser.addHelpOption();
    const QCommandLineOption dirOption(QStringLiteral("config-home"),
                                       QStringLiteral("Settings location of the demo (required)."),
                                       QStringLiteral("dir"));
    // The key in address:port form is what is compared against column 0 of the unit list below,
    // and it is also the key the board settings are saved under.
    const QCommandLineOption unitOption(QStringLiteral("unit"),
                                        QStringLiteral("Unit key, address:port (default "
                                                       "127.0.0.1:8080)."),
                                        QStringLiteral("key"), QStringLiteral("127.0.0.1:8080"));
    const QCommandLineOption userOption(QStringLiteral("user"),
                                        QStringLiteral("User name (default demo)."),
                                        QStringLiteral("name"), QStringLiteral("demo"));
    const QCommandLineOption boardOption(
        QStringLiteral("board"),
        QStringLiteral("Switches the unit's talent board on, listening on this address; its "
                       "password comes from $ZAVI_BOARD_PASSWORD (needed unless loopback)."),
        QStringLiteral("address"));
    const QCommandLineOption boardPortOption(
        QStringLiteral("board-port"),
        QStringLiteral("Port of the talent board's page (default %1; 0 picks free ones).")
            .arg(BoardConfig::defaultPort),
        QStringLiteral("port"), QString::number(BoardConfig::defaultPort));
    const QCommandLineOption sharedOption(
        QStringLiteral("shared-log"),
        QStringLiteral("Keep the call log in the shared log at HOST:PORT/DATABASE, logging in "
                       "as --shared-user with the password read from standard input."),
        QStringLiteral("server"));
    const QCommandLineOption sharedUserOption(QStringLiteral("shared-user"),
                                              QStringLiteral("User of the shared log."),
                                              QStringLiteral("name"));
    const QCommandLineOption boardChatOption(
        QStringLiteral("board-chat"),
        QStringLiteral("Lets the host send studio chat from the talent board."));
    const QCommandLineOption boardCertificateOption(
        QStringLiteral("board-certificate"),
        QStringLiteral("Serves the talent board over HTTPS with this PEM certificate."),
        QStringLiteral("file"));
    const QCommandLineOption boardKeyOption(
        QStringLiteral("board-key"), QStringLiteral("The certificate's unencrypted PEM key."),
        QStringLiteral("file"));
    parser.addOptions({dirOption, unitOption, userOption, boardOption, boardPortOption,
                       boardChatOption, boardCertificateOption, boardKeyOption, sharedOption,
                       sharedUserOption});
    parser.process(app);

    const QString dir = parser.value(dirOption);
    // Usage errors exit with 2 and failures to create or write something exit with 1, for every
    // check that follows.
    if (dir.isEmpty()) {
        std::fputs("zavi-demo-profile: --config-home is required\n", stderr);
        return 2;
    }
    // mkpath also succeeds when the directory already exists, so the tool can run again on the
    // same location.
    if (!QDir().mkpath(dir)) {
        std::fprintf(stderr, "zavi-demo-profile: cannot create %s\n", qPrintable(dir));
        return 1;
    }
    // Before the first settings object: this decides where they live.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(QFileInfo(dir).absoluteFilePath()));

    // Every settings object below is created only after XDG_CONFIG_HOME has been set, so the board
    // settings, shared-log settings and unit list are all read and written under DIR.
    const QString key = parser.value(unitOption);
    if (parser.isSet(boardOption)) {
        BoardConfig board;
        board.enabled = true;
        board.address = parser.value(boardOption);
        board.port = quint16(parser.value(boardPortOption).toUInt());
        // The board password comes from the environment rather than an option; it is empty when
        // the variable is unset, and passwordMissing then decides, from the rest of the config,
        // whether the run has to stop.
        board.password = QString::fromLocal8Bit(qgetenv("ZAVI_BOARD_PASSWORD"));
        board.chatAllowed = parser.isSet(boardChatOption);
        board.certificateFile = parser.value(boardCertificateOption);
        board.keyFile = parser.value(boardKeyOption);
        if (board.passwordMissing()) {
            std::fputs("zavi-demo-profile: a board on that address needs ZAVI_BOARD_PASSWORD\n",
                       stderr);
            return 2;
        }
        UserSettings settings;
        if (!TalentBoardDialog::save(settings, key, board)) {
            std::fputs("zavi-demo-profile: the board's password could not be protected\n", stderr);
            return 1;
        }
    }

    if (parser.isSet(sharedOption)) {
        // The host group is greedy and must be followed by a colon, digits, a slash and a
        // non-empty database. For example, "db.local:5432/calls" gives host db.local, port 5432
        // and database calls.
        const QRegularExpressionMatch where =
            QRegularExpression(QStringLiteral("^(.+):(\\d+)/(.+)$"))
                .match(parser.value(sharedOption));
        // Both the form of the address and --shared-user are checked before anything is read from
        // standard input.
        if (!where.hasMatch() || !parser.isSet(sharedUserOption)) {
            std::fputs("zavi-demo-profile: --shared-log takes HOST:PORT/DATABASE and needs "
                       "--shared-user\n",
                       stderr);
            return 2;
        }
        // The password is the first line of standard input and is read whenever --shared-log is
        // given, so without piped input the tool waits for one line.
        SharedLogSettings shared;
        shared.enabled = true;
        shared.host = where.captured(1);
        shared.port = where.captured(2).toInt();
        shared.database = where.captured(3);
        shared.user = parser.value(sharedUserOption);
        // Never on a command line, where every user of the PC sees it.
        shared.password = QTextStream(stdin).readLine();
        UserSettings settings;
        if (!SharedLogDialog::save(settings, shared)) {
            std::fputs("zavi-demo-profile: the password cannot be stored protected\n", stderr);
            return 1;
        }
    }

    // The board and shared-log settings have already been saved by this point. A unit whose key is
    // already listed therefore leaves its existing row untouched, but still gets those settings.
    UnitTableModel units;
    units.load();
    for (int row = 0; row < units.rowCount(); ++row) {
        if (units.data(units.index(row, 0)).toString() == key) {
            return 0;
        }
    }
    // The new row goes at the end: column 0 holds the key, column 1 the user name, and column 2 an
    // empty string.
    const int row = units.rowCount();
    units.insertRows(row, 1);
    units.setData(units.index(row, 0), key);
    units.setData(units.index(row, 1), parser.value(userOption));
    units.setData(units.index(row, 2), QString());
    units.save();
    return 0;
}
