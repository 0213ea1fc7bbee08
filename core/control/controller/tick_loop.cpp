#include "control/controller/tick_loop.h"

namespace tandra::control {

namespace {

class SteadyTickClock final : public TickClock {
public:
    TimePoint now() override { return std::chrono::steady_clock::now(); }
    bool wait_for_wake(Receiver<Wake>& wake, TimePoint deadline) override {
        const auto now = std::chrono::steady_clock::now();
        const auto left = deadline > now
                              ? std::chrono::ceil<std::chrono::milliseconds>(deadline - now)
                              : std::chrono::milliseconds::zero();
        return wake.recv_timeout(left).has_value();
    }
};

}  // namespace

TickClock& steady_tick_clock() {
    static SteadyTickClock clock;
    return clock;
}

void run_tick(Receiver<Wake>& wake, const std::atomic<bool>& stopping, TickClock& clock,
              const TickPasses& passes) {
    TickClock::TimePoint next_tick = clock.now();
    while (!stopping.load()) {
        const TickClock::TimePoint top = clock.now();
        if (top >= next_tick) {
            passes.tick();
            next_tick = top + tick_period;
            continue;
        }
        if (clock.wait_for_wake(wake, next_tick) && !stopping.load()) {
            passes.woken();
        }
    }
}

void run_meters(Receiver<Wake>& wake, const std::atomic<bool>& stopping,
                const std::atomic<uint32_t>& subscribers, TickClock& clock,
                const std::function<bool(bool force)>& publish) {
    std::optional<TickClock::TimePoint> last_sent;
    while (!stopping.load()) {
        if (subscribers.load() == 0) {
            last_sent.reset();
            clock.wait_for_wake(wake, TickClock::TimePoint::max());
            continue;
        }
        const TickClock::TimePoint now = clock.now();
        const bool force = !last_sent || now - *last_sent >= std::chrono::seconds(1);
        if (publish(force)) {
            last_sent = now;
        }
        // Counted from the top of the pass, so that the build's own time keeps the 100 ms pace.
        clock.wait_for_wake(wake, now + meters_period);
    }
}

void wake_tick(const Sender<Wake>& wake) { (void)wake.try_send(Wake{}); }

}  // namespace tandra::control
