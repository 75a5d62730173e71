// zavi-demo-profile: makes sure the unit list of a separate settings
// location holds the simulated unit, so that the demo never reads or writes
// the user's own unit list or key file.

#include "app/talentboarddialog.h"
#include "app/unittablemodel.h"
#include "surface/usersettings.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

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
    parser.addOptions({dirOption, unitOption, userOption, boardOption, boardPortOption});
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

    const QString key = parser.value(unitOption);
    if (parser.isSet(boardOption)) {
        BoardConfig board;
        board.enabled = true;
        board.address = parser.value(boardOption);
        board.port = quint16(parser.value(boardPortOption).toUInt());
        board.password = QString::fromLocal8Bit(qgetenv("ZAVI_BOARD_PASSWORD"));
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

    UnitTableModel units;
    units.load();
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
