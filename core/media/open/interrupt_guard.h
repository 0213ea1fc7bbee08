#pragma once
// The guard FFmpeg polls through a format context's interrupt callback while an input opens or
// reads: it ends a blocking call when its time limit has run out, when the caller's cancel flag
// is set, or when another thread aborts it, and it brakes FFmpeg's busy polling. Once the open has
// succeeded the opener disarms it; from then on only an abort ends a call.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "media/slots/cancel_flag.h"

namespace tandra {

// Why guarded calls were interrupted; none when they were not (or only by an abort).
enum class InterruptReason : uint8_t { TimedOut, Stopped };

// The clock the limit is read on and the brake's pause; tests pass their own.
struct GuardClock {
    std::function<std::chrono::steady_clock::time_point()> now = std::chrono::steady_clock::now;
    std::function<void(std::chrono::nanoseconds)> sleep = [](std::chrono::nanoseconds pause) {
        std::this_thread::sleep_for(pause);
    };
};

struct InterruptGuard {
    GuardClock clock;
    std::chrono::steady_clock::time_point started;
    CancelFlag cancel;
    uint64_t limit_ns = 0;
    // Elapsed nanoseconds at the previous poll; 0 before the first.
    std::atomic<uint64_t> last_poll_ns = 0;
    // While false the limit and the cancel flag are not looked at.
    std::atomic<bool> armed = true;
    // While true every poll interrupts.
    std::atomic<bool> aborted = false;
    // 0, 1 the limit ran out, 2 the cancel flag was seen set; written only by `interrupt_poll`.
    std::atomic<uint8_t> outcome = 0;
};

// A guard of limit seconds plus limit nanoseconds (saturating at the largest 64-bit total), made
// now, armed, watching `cancel`.
std::shared_ptr<InterruptGuard> interrupt_guard_new(uint64_t limit_s, uint32_t limit_ns,
                                                    CancelFlag cancel, GuardClock clock = {});

// The same for a duration (a negative one counts as zero).
std::shared_ptr<InterruptGuard> interrupt_guard_for(std::chrono::nanoseconds limit,
                                                    CancelFlag cancel);

// FFmpeg's interrupt callback, the guard its opaque value: 1 abandons the blocking call, 0 goes
// on. A poll less than 1 ms after the one before sleeps 2 ms first.
int interrupt_poll(void* opaque);

std::optional<InterruptReason> interrupt_reason(const InterruptGuard& guard);

// Now minus the guard's start; zero when the clock reads earlier.
std::chrono::nanoseconds interrupt_elapsed(const InterruptGuard& guard);

// Callable from any thread.
void interrupt_abort(InterruptGuard& guard);
void interrupt_disarm(InterruptGuard& guard);

}  // namespace tandra
