#pragma once

#include <QObject>

// Start-up probe for the start-up benchmark's children: on the first paint
// of the watched window it prints the milliseconds since the moment the
// parent noted before starting the process (ZAVI_PERF_T0, CLOCK_MONOTONIC
// nanoseconds) and the peak resident set so far, then ends the program.
class FirstPaintProbe : public QObject
{
    Q_OBJECT

public:
    explicit FirstPaintProbe(QObject* watched);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool done = false;
};
