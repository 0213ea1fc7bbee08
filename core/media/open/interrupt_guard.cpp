#include "media/open/interrupt_guard.h"

#include <limits>
#include <utility>

namespace tandra {
namespace {

constexpr uint64_t no_limit = std::numeric_limits<uint64_t>::max();
constexpr uint64_t busy_gap_ns = 1'000'000;
constexpr std::chrono::nanoseconds brake_pause{2'000'000};

uint64_t elapsed_ns(const InterruptGuard& guard) {
    const auto elapsed = guard.clock.now() - guard.started;
    const auto count = std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count();
    return count <= 0 ? 0 : static_cast<uint64_t>(count);
}

}  // namespace

std::shared_ptr<InterruptGuard> interrupt_guard_new(uint64_t limit_s, uint32_t limit_ns,
                                                    CancelFlag cancel, GuardClock clock) {
    auto guard = std::make_shared<InterruptGuard>();
    uint64_t total = 0;
    if (__builtin_mul_overflow(limit_s, uint64_t{1'000'000'000}, &total) ||
        __builtin_add_overflow(total, uint64_t{limit_ns}, &total)) {
        total = no_limit;
    }
    guard->clock = std::move(clock);
    guard->started = guard->clock.now();
    guard->cancel = std::move(cancel);
    guard->limit_ns = total;
    return guard;
}

std::shared_ptr<InterruptGuard> interrupt_guard_for(std::chrono::nanoseconds limit,
                                                    CancelFlag cancel) {
    const int64_t ns = limit.count() < 0 ? 0 : limit.count();
    return interrupt_guard_new(static_cast<uint64_t>(ns / 1'000'000'000),
                               static_cast<uint32_t>(ns % 1'000'000'000), std::move(cancel));
}

int interrupt_poll(void* opaque) {
    if (opaque == nullptr) {
        return 0;
    }
    InterruptGuard& guard = *static_cast<InterruptGuard*>(opaque);
    if (guard.aborted.load()) {
        return 1;
    }
    if (!guard.armed.load()) {
        return 0;
    }
    if (guard.outcome.load() != 0) {
        return 1;
    }
    if (cancel_flag_is_set(guard.cancel)) {
        guard.outcome.store(2);
        return 1;
    }
    const uint64_t elapsed = elapsed_ns(guard);
    if (guard.limit_ns <= elapsed) {
        guard.outcome.store(1);
        return 1;
    }
    const uint64_t previous = guard.last_poll_ns.exchange(elapsed);
    const uint64_t gap = elapsed < previous ? 0 : elapsed - previous;
    if (previous == 0 || gap >= busy_gap_ns) {
        return 0;
    }
    guard.clock.sleep(brake_pause);
    guard.last_poll_ns.store(elapsed_ns(guard));
    return 0;
}

std::optional<InterruptReason> interrupt_reason(const InterruptGuard& guard) {
    switch (guard.outcome.load()) {
        case 1:
            return InterruptReason::TimedOut;
        case 2:
            return InterruptReason::Stopped;
        default:
            break;
    }
    if (guard.armed.load() && cancel_flag_is_set(guard.cancel)) {
        return InterruptReason::Stopped;
    }
    return std::nullopt;
}

std::chrono::nanoseconds interrupt_elapsed(const InterruptGuard& guard) {
    const auto elapsed = guard.clock.now() - guard.started;
    return elapsed.count() < 0 ? std::chrono::nanoseconds::zero()
                               : std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed);
}

void interrupt_abort(InterruptGuard& guard) {
    guard.aborted.store(true);
}

void interrupt_disarm(InterruptGuard& guard) {
    guard.armed.store(false);
}

}  // namespace tandra
