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
        // A gap that was already judged stale is an outage, not the cadence:
        // learning it would let the next outage go unnoticed for longer.
        if (ticksSeen > 0 && interval > 0 && interval <= staleAfterMs()) {
            intervals[nextInterval] = interval;
            nextInterval = (nextInterval + 1) % keptIntervals;
            intervalCount = std::min(intervalCount + 1, keptIntervals);
        }
        lastTickMs = nowMs;
        ++ticksSeen;
    }
    lastFrameMs = nowMs;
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
