#pragma once
// Time-ordered ids for every node of a collection.

#include <cstdint>
#include <functional>
#include <mutex>
#include <span>

#include "base/uuid.h"

namespace tandra {

// A new RFC 9562 version-7 UUID from the process-wide generator: every id it returns is greater
// than every id it returned before, so maps keyed by id list nodes in creation order. Ends the
// process if the wall clock reads a time before 1970.
Uuid new_id();

// The generator behind `new_id`, with its time and random sources passed in so that tests can
// drive the ordering rules. Safe to call from any thread.
//
// Layout: 48 bits of Unix milliseconds, the version nibble 7, a 42-bit counter (the 12 bits
// before the variant and the 30 bits after it), then 32 fresh random bits. The counter starts
// from a random value whenever the stored millisecond moves on and otherwise counts up by one.
// Two cases would break the rise of ids, and both are met by carrying the stored millisecond
// forward instead of following the clock:
// - the counter is at its largest: the stored millisecond moves on by one and the counter
//   starts again from a random value;
// - the clock reads an earlier millisecond than the one stored (it was set back): the stored
//   one is kept and the counter goes on, until the clock passes it again.
// Ids therefore may run a little ahead of the clock, never out of order.
class IdGenerator {
  public:
    // Milliseconds since 1970-01-01 UTC; negative for an instant before 1970.
    using TimeSource = std::function<int64_t()>;
    // Fills the span with random bytes.
    using RandomSource = std::function<void(std::span<uint8_t>)>;

    IdGenerator(TimeSource now_ms, RandomSource random);

    // Ends the process if the time source reads before 1970, or if the stored millisecond would
    // leave the 48 bits (after the year 10889).
    Uuid next();

  private:
    TimeSource now_ms_;
    RandomSource random_;
    std::mutex lock_;
    int64_t last_ms_ = -1;  // none made yet
    uint64_t counter_ = 0;
};

// The system's precise wall clock (CLOCK_REALTIME) in milliseconds since 1970, rounded down;
// negative before 1970.
int64_t precise_unix_ms();

// Fills the span from the operating system's random source (getrandom); ends the process if
// that source fails.
void os_random_bytes(std::span<uint8_t> out);

}  // namespace tandra
