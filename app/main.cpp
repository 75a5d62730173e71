#include "app/commandline.h"
#include "app/displayscaling.h"
#include "app/mainwindow.h"
#include "app/quitonsignal.h"
#include "app/unitaddress.h"
#include "accessibility/unitaccessibility.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLoggingCategory>
#include <QTextStream>

namespace {

void nameProgram()
{
    QCoreApplication::setApplicationName(QStringLiteral("zavi-desktop"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ZAVI_VERSION));
}

} // namespace

int main(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments.append(QString::fromLocal8Bit(argv[i]));
    }
    CommandLine options;
    const CommandLine::Outcome outcome = options.parse(arguments);
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (outcome != CommandLine::Run) {
        // Help, version and errors need no display: a terminal on a machine
        // without one gets its answer too.
        QCoreApplication core(argc, argv);
        nameProgram();
        switch (outcome) {
        case CommandLine::ShowHelp:
            out << options.helpText();
            return 0;
        case CommandLine::ShowVersion:
            out << QCoreApplication::applicationName() << ' '
                << QCoreApplication::applicationVersion() << '\n';
            return 0;
        default:
            err << QCoreApplication::applicationName() << ": " << options.errorText() << '\n';
            return 2;
        }
    }

    DisplayScaling::setUp();
    // Before the application exists: assistive technology may ask for its
    // interface as soon as it does.
    UnitAccessibility::installFactory();
    QApplication app(argc, argv);
    // Again, now that QApplication has installed Qt's factory of its
    // widgets: the embedded ones are asked of this one first.
    UnitAccessibility::installFactory();
    nameProgram();
    if (options.verbose()) {
        // Every layer's debug lines. A rule, not a switch on the categories:
        // QT_LOGGING_RULES keeps the last word, as everywhere in Qt.
        QLoggingCategory::setFilterRules(QStringLiteral("zavi.*.debug=true"));
    }
    // Lets the desktop match the window to the installed entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("zavi-desktop"));

    MainWindow window;
    window.show();
    // A logout, Ctrl+C or a closed terminal quits as closing the window does.
    // An open dialog is cancelled first: its own event loop would outlive
    // the quit under Qt 6.
    QuitOnSignal quitOnSignal;
    QObject::connect(&quitOnSignal, &QuitOnSignal::quitRequested, &window, [&window] {
        for (int dialogs = 0; dialogs < 8; ++dialogs) {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->close()) {
                break;
            }
        }
        window.close();
    });
    if (options.connectRequested() &&
        !window.connectStoredUnit(options.connectAddress(), options.connectPort())) {
        err << QApplication::applicationName() << ": "
            << QCoreApplication::translate("CommandLine",
                                           "No stored unit at %1; add it in the program first.")
                   .arg(UnitAddress::key(options.connectAddress(), options.connectPort()))
            << '\n';
        return 2;
    }
    return app.exec();
}
