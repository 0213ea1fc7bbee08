#pragma once
// The schedule of the controller's tick thread ("tandra-control-tick"): a tick pass when the
// thread starts and then one second after the top of the previous tick pass, and between ticks a
// woken pass for each wake-up. Wake-ups come on a one-slot channel sent without waiting, so any
// number of them between two passes costs one woken pass. The clock is injected.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <functional>

#include "base/channel.h"
#include "control/controller/publication.h"

namespace tandra::control {

class TickClock {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    virtual ~TickClock() = default;
    virtual TimePoint now() = 0;
    // Takes a wake-up that comes before `deadline`: true for one, false at the deadline or when
    // the channel is disconnected.
    virtual bool wait_for_wake(Receiver<Wake>& wake, TimePoint deadline) = 0;
};

// The steady clock, waiting on the channel itself.
TickClock& steady_tick_clock();

inline constexpr std::chrono::seconds tick_period{1};

struct TickPasses {
    // The status topics, "stats" forced, and "network".
    std::function<void()> tick;
    // The status topics and "collections", after a wake-up.
    std::function<void()> woken;
};

// Runs until `stopping` is set; the stop sends a wake-up so that the wait ends at once.
void run_tick(Receiver<Wake>& wake, const std::atomic<bool>& stopping, TickClock& clock,
              const TickPasses& passes);

inline constexpr std::chrono::milliseconds meters_period{100};

// The meters thread ("tandra-control-meters"): while `subscribers` is above zero, publishes the
// meters every 100 ms, forced when none went out yet in this run of subscriptions or a whole
// second has passed since the last that went out (`publish` answers whether it went out); while
// it is zero, waits for a wake-up without limit and forgets the last publication.
void run_meters(Receiver<Wake>& wake, const std::atomic<bool>& stopping,
                const std::atomic<uint32_t>& subscribers, TickClock& clock,
                const std::function<bool(bool force)>& publish);

// A wake-up without waiting; one already pending absorbs it.
void wake_tick(const Sender<Wake>& wake);

}  // namespace tandra::control
