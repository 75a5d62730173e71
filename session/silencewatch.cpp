#include "session/silencewatch.h"

#include <algorithm>

void SilenceWatch::reset()
{
    *this = SilenceWatch();
}

void SilenceWatch::frame(qint64 nowMs, bool tick)
{
    if (tick) {
        const qint64 interval = nowMs - lastTickMs;
        if (ticksSeen > 0 && interval > 0 && interval <= maxCadenceMs) {
            if (intervalCount == 0 || interval <= staleAfterMs()) {
                learn(interval);
                longGap = 0;
            } else if (longGap > 0 && 4 * interval <= 5 * longGap && 4 * longGap <= 5 * interval) {
                // Two long gaps alike in a row: the unit ticks slower now.
                learn(longGap);
                learn(interval);
                longGap = 0;
            } else {
                // A gap already judged stale is an outage until another
                // like it follows: learning it at once would let the next
                // outage go unnoticed for longer.
                longGap = interval;
            }
        }
        lastTickMs = nowMs;
        ++ticksSeen;
    }
    lastFrameMs = nowMs;
}

void SilenceWatch::learn(qint64 interval)
{
    intervals[nextInterval] = interval;
    nextInterval = (nextInterval + 1) % keptIntervals;
    intervalCount = std::min(intervalCount + 1, keptIntervals);
}

qint64 SilenceWatch::staleAfterMs() const
{
    qint64 cadence = 0;
    for (int i = 0; i < intervalCount; ++i) {
        cadence = std::max(cadence, intervals[i]);
    }
    return std::max(minStaleMs, cadencesToStale * cadence);
}

qint64 SilenceWatch::silentMs(qint64 nowMs) const
{
    return isWatching() ? std::max<qint64>(0, nowMs - lastFrameMs) : 0;
}

SilenceWatch::Verdict SilenceWatch::verdict(qint64 nowMs) const
{
    const qint64 silent = silentMs(nowMs);
    if (silent > deadAfterMs()) {
        return Verdict::Dead;
    }
    if (silent > staleAfterMs()) {
        return Verdict::Stale;
    }
    return Verdict::Live;
}
