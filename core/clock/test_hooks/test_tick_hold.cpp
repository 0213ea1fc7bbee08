#include "clock/test_hooks/test_tick_hold.h"

#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "base/test_hooks.h"

namespace tandra::clock {

namespace {

// The ticks before the hold: the window is up and has read the clock's figures by then.
constexpr uint64_t ticks_before_hold = 180;

int hold_ms() {
    static const int ms = [] {
        const char* value = std::getenv("TANDRA_TEST_HOLD_TICK_MS");
        int parsed = 0;
        if (!test_hooks_enabled() || value == nullptr ||
            std::from_chars(value, value + std::strlen(value), parsed).ec != std::errc{}) {
            return 0;
        }
        return parsed;
    }();
    return ms;
}

std::atomic<bool> held_once{false};

}  // namespace

void hold_tick_for_test(ClockShared& shared) {
    const int ms = hold_ms();
    if (ms <= 0 || held_once.load() || shared.stats.strict()->ticks < ticks_before_hold ||
        held_once.exchange(true)) {
        return;
    }
    log_line(shared, "[test] the program clock holds its tick for " + std::to_string(ms) + " ms\n");
    {
        auto renderer = shared.renderer_slot.lenient();
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
    log_line(shared, "[test] the program clock's held tick ends\n");
}

}  // namespace tandra::clock
