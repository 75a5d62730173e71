// Sets or removes the password that ZAVI Desktop uses for units saved
// without one. It writes the protected form into the current user's settings;
// the password is read from the terminal (not echoed) or from standard input,
// never from the command line, where other users could see it.

#include "app/unittablemodel.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace {

// Reads one line from standard input. When fromTerminal is set, it prints the prompt on standard
// error and switches terminal echo off for the read, then restores the saved settings. The newline
// written afterwards stands in for the one the user typed, which was not echoed.
QString readLine(const char* prompt, bool fromTerminal)
{
    termios saved{};
    if (fromTerminal) {
        std::fputs(prompt, stderr);
        std::fflush(stderr);
        tcgetattr(STDIN_FILENO, &saved);
        termios silent = saved;
        silent.c_lflag &= ~tcflag_t(ECHO);
        // TCSAFLUSH throws away anything typed before the prompt appeared, so stray keystrokes
        // never become part of the password.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent);
    }
    QTextStream in(stdin);
    const QString line = in.readLine();
    if (fromTerminal) {
        // Echo is restored whatever was read, including an empty line; otherwise the terminal
        // would stay silent after the program exits.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::fputs("\n", stderr);
    }
    return line;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zavi-default-password"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Sets the password that ZAVI Desktop uses for units saved without one, for the "
        "current user. The password is read from the terminal, or as one line from "
        "standard input."));
    parser.addHelpOption();
    const QCommandLineOption remove(QStringLiteral("remove"),
                                    QStringLiteral("Remove the default unit password."));
    parser.addOption(remove);
    parser.process(app);
    // Any positional argument is refused with exit status 2, so nothing given on the command line
    // is ever used as the password.
    if (!parser.positionalArguments().isEmpty()) {
        std::fputs("zavi-default-password: the password is never taken from the command line\n",
                   stderr);
        return 2;
    }

    UnitTableModel units;
    // --remove passes an empty QString to setDefaultUnitPassword without reading anything, and
    // exits 1 only when that call reports failure.
    if (parser.isSet(remove)) {
        if (!units.setDefaultUnitPassword(QString())) {
            std::fputs("zavi-default-password: the settings could not be written\n", stderr);
            return 1;
        }
        return 0;
    }

    // Only an interactive terminal gets prompts, hidden input and a second entry to compare; piped
    // input is taken as a single line with no repeat.
    const bool fromTerminal = isatty(STDIN_FILENO);
    const QString password = readLine("Default unit password: ", fromTerminal);
    if (fromTerminal && readLine("Repeat it: ", true) != password) {
        std::fputs("zavi-default-password: the two entries differ; nothing changed\n", stderr);
        return 1;
    }
    // This check comes after the comparison, so two matching empty entries still stop here instead
    // of clearing the password.
    if (password.isEmpty()) {
        std::fputs("zavi-default-password: empty password; use --remove to remove it\n", stderr);
        return 1;
    }
    if (!units.setDefaultUnitPassword(password)) {
        std::fputs("zavi-default-password: the password could not be protected or saved\n", stderr);
        return 1;
    }
    return 0;
}
