#include "app/commandline.h"
#include "app/mainwindow.h"

#include <QApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zavi-desktop"));
    QApplication::setApplicationVersion(QStringLiteral(ZAVI_VERSION));
    // Lets the desktop match the window to the installed entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("zavi-desktop"));

    CommandLine options;
    QTextStream out(stdout);
    QTextStream err(stderr);
    switch (options.parse(QApplication::arguments())) {
    case CommandLine::ShowHelp:
        out << options.helpText();
        return 0;
    case CommandLine::ShowVersion:
        out << QApplication::applicationName() << ' ' << QApplication::applicationVersion() << '\n';
        return 0;
    case CommandLine::Error:
        err << QApplication::applicationName() << ": " << options.errorText() << '\n';
        return 2;
    case CommandLine::Run:
        break;
    }

    MainWindow window;
    window.show();
    if (options.connectRequested() &&
        !window.connectStoredUnit(options.connectAddress(), options.connectPort())) {
        err << QApplication::applicationName() << ": "
            << QCoreApplication::translate("CommandLine",
                                           "No stored unit at %1:%2; add it in the program first.")
                   .arg(options.connectAddress(), QString::number(options.connectPort()))
            << '\n';
        return 2;
    }
    return app.exec();
}
