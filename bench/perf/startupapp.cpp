// The client's own start-up (as app/main.cpp), probed at its first paint.
#include "app/displayscaling.h"
#include "app/mainwindow.h"
#include "bench/perf/firstpaintprobe.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    DisplayScaling::setUp();
    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("zavi-desktop"));

    MainWindow window;
    new FirstPaintProbe(&window);
    window.show();
    return app.exec();
}
