/*
 * Installs itself as the watched window's event filter and, on the first paint, queues a
 * zero-delay timer that prints start-up time and peak memory, then exits. Parenting to the window
 * ties the probe's lifetime to it.
 */
#include "bench/perf/firstpaintprobe.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sys/resource.h>

FirstPaintProbe::FirstPaintProbe(QObject* watched) : QObject(watched)
{
    watched->installEventFilter(this);
}

bool FirstPaintProbe::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint && !done) {
        done = true;
        // Measured once the paint has been handled and flushed to the screen.
        QTimer::singleShot(0, this, [] {
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            const char* t0 = std::getenv("ZAVI_PERF_T0");
            const double start = t0 ? std::strtod(t0, nullptr) : 0;
            // Without ZAVI_PERF_T0 the start is 0, so the printed figure is the raw monotonic
            // clock in ms.
            const double ms = (now.tv_sec * 1e9 + now.tv_nsec - start) / 1e6;
            rusage usage{};
            getrusage(RUSAGE_SELF, &usage);
            std::printf("%.2f %ld\n", ms, usage.ru_maxrss);
            std::fflush(stdout);
            // _Exit skips destructors and exit handlers, which is why stdout is flushed first.
            std::_Exit(0);
        });
    }
    return QObject::eventFilter(watched, event);
}
