#pragma once
// Whether an automation's audio-level trigger heard its sound past its threshold at the last
// tick: raised and lowered by the program clock once a tick, read anywhere without a lock.

#include <atomic>

namespace tandra::clock {

// The process's flag.
std::atomic<bool>& level_trigger_flag();

}  // namespace tandra::clock
