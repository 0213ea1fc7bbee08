#include "clock/grid/clock_pacing.h"

#include <algorithm>
#include <cstdint>

namespace tandra::clock {

namespace {

uint64_t sat_add(uint64_t a, uint64_t b) {
    uint64_t sum = 0;
    return __builtin_add_overflow(a, b, &sum) ? UINT64_MAX : sum;
}

}  // namespace

bool follow_frame_rate(ClockPacing& pacing, uint32_t numerator, uint32_t denominator,
                       GridInstant now) {
    if (numerator == 0 || denominator == 0) {
        return false;
    }
    const std::optional<GridDuration> wanted = frame_period(numerator, denominator);
    if (!wanted) {
        const std::pair rate{numerator, denominator};
        const bool fresh = pacing.refused_rate != rate;
        pacing.refused_rate = rate;
        return fresh;
    }
    pacing.refused_rate.reset();
    if (*wanted != pacing.period) {
        pacing.start = now;
        pacing.count = 0;
        pacing.period = *wanted;
    }
    return false;
}

void rebase_grid(ClockPacing& pacing, GridInstant held_at, GridInstant now) {
    const unsigned __int128 held = total_ns(saturating_between(held_at, now));
    const unsigned __int128 period = std::max<unsigned __int128>(1, total_ns(pacing.period));
    const unsigned __int128 passed = (held + period / 2) / period;
    pacing.frame = sat_add(pacing.frame, passed > UINT64_MAX ? UINT64_MAX : static_cast<uint64_t>(passed));
    pacing.start = now;
    pacing.count = 0;
}

Result<GridInstant> grid_point(const ClockPacing& pacing, uint64_t k) {
    const GridDuration offset = TRY(scale_duration(pacing.period, k));
    return add_duration(pacing.start, offset);
}

Result<void> pace_tick(ClockPacing& pacing, GridInstant tick_start, bool outputs_active,
                       NamedLock<ClockStats>& stats, TickClock& clock, StopSignal& stop,
                       const std::function<void()>& between_ticks) {
    pacing.count += 1;
    pacing.frame += 1;
    const GridInstant next = TRY(grid_point(pacing, pacing.count));
    const GridInstant now = clock.now();
    const double work_ms = to_ms(saturating_between(tick_start, now));
    {
        auto s = stats.strict();
        s->steps += 1;
        s->step_ms += work_ms;
        raise_max(s->step_max_ms, work_ms);
        if (work_ms > to_ms(pacing.period)) {
            s->steps_over += 1;
        }
    }
    if (now > next) {
        const unsigned __int128 late = total_ns(now) - total_ns(next);
        const unsigned __int128 period = std::max<unsigned __int128>(1, total_ns(pacing.period));
        const unsigned __int128 whole = late / period;
        const uint64_t missed = whole > UINT64_MAX ? UINT64_MAX : static_cast<uint64_t>(whole);
        {
            auto s = stats.strict();
            s->lagged += missed;
            if (outputs_active) {
                s->output_lagged += missed;
            }
            if (missed == 0) {
                s->caught_up += 1;
            }
        }
        // A count past the grid's end fails the next grid point, which re-bases.
        pacing.count = sat_add(pacing.count, missed);
        pacing.frame = sat_add(pacing.frame, missed);
        return {};
    }
    clock.sleep_until(next, stop);
    while (between_ticks && !stop.stop_requested() && clock.now() < next && stop.take_work()) {
        between_ticks();
        clock.sleep_until(next, stop);
    }
    const GridInstant woke = clock.now();
    const double late_ms = to_ms(saturating_between(next, woke));
    auto s = stats.strict();
    s->sleeps += 1;
    s->woke_late_ms += late_ms;
    raise_max(s->woke_late_max_ms, late_ms);
    return {};
}

}  // namespace tandra::clock
