#pragma once

#include <QtGlobal>

#include <array>

// Judges one connection by the gaps in what the unit sends. A unit ticks
// about once a second while connected; once two ticks have shown their
// cadence, a gap in all traffic well beyond it means the unit hung or its
// cable is out while the TCP connection stays open. A connection that has
// not ticked twice is never judged, so a unit ticking slower than the stale
// floor is learned before it is judged. A gap past the stale limit is an
// outage unless the next gap is as long: then the unit ticks that slowly. Times are milliseconds of one monotonic clock; the watch
// keeps no clock of its own so that tests can run a minute in no time.
class SilenceWatch
{
public:
    enum class Verdict { Live, Stale, Dead };

    // The floor of the stale threshold; a slower ticker gets more.
    static constexpr qint64 minStaleMs = 5000;
    // Gaps of this many learned cadences mark the connection stale, and
    // twice that ends it.
    static constexpr int cadencesToStale = 5;

    // Forgets everything: a new connection must show its ticks again.
    void reset();
    // A frame arrived at `nowMs`; `tick` when it was a "timer_tick".
    void frame(qint64 nowMs, bool tick);

    bool isWatching() const { return intervalCount > 0; }
    Verdict verdict(qint64 nowMs) const;
    qint64 silentMs(qint64 nowMs) const;
    qint64 staleAfterMs() const;
    qint64 deadAfterMs() const { return 2 * staleAfterMs(); }

private:
    // The slowest of the last few intervals is the cadence, so a tick that
    // comes late now and then does not count as silence later.
    static constexpr int keptIntervals = 8;
    // No cadence is learned beyond this; longer gaps are outages.
    static constexpr qint64 maxCadenceMs = 60000;

    void learn(qint64 interval);

    qint64 lastFrameMs = 0;
    qint64 lastTickMs = 0;
    int ticksSeen = 0;
    std::array<qint64, keptIntervals> intervals{};
    int intervalCount = 0;
    int nextInterval = 0;
    // The last gap past the stale limit, while the gaps after it are as long.
    qint64 longGap = 0;
};
