#pragma once
// What a stream delay shares with the output that owns its sink: how much it holds and when the
// newest of it is due, read for the live status, and the two flags by which the stopping side
// says what becomes of what it holds. Single words, written and read without a lock.

#include <atomic>
#include <cstdint>
#include <memory>

namespace tandra::output {

struct DelayStatus {
    std::atomic<uint64_t> held_bytes{0};    // bytes of the packets now held
    std::atomic<uint64_t> held_packets{0};  // the packets now held
    std::atomic<uint64_t> due_in_ms{0};   // until the newest held packet is due; 0 when empty
    // Set by the stopping side before it closes the delay's input: let everything held out, each
    // packet at its time.
    std::atomic<bool> drain{false};
    // Set by the stopping side: stop at once and discard everything held.
    std::atomic<bool> abort{false};
};

// All zero, both flags clear.
std::shared_ptr<DelayStatus> new_delay_status();

}  // namespace tandra::output
