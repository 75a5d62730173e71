// Test helper: starts the main window as the program does and prints how it
// is scaled, "<logical DPI> <device pixel ratio>", then ends.
#include "app/displayscaling.h"
#include "app/mainwindow.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    DisplayScaling::setUp();
    QApplication app(argc, argv);
    MainWindow window;
    window.show();
    std::printf("%d %.3f\n", window.logicalDpiY(), window.devicePixelRatioF());
    return 0;
}
