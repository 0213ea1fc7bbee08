#pragma once
// How long the program clock's thread has waited for a processor: when the clock falls silent
// while its thread spent most of that time runnable but not running, the computer is overloaded,
// not the graphics device hung. The figure comes from the scheduler's per-thread statistics.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "clock/supervisor_record.h"

namespace tandra {

// The second figure of a schedstat text ("run_ns wait_ns slices"): the total time the thread
// waited on a run queue. None when the text does not read.
std::optional<Milliseconds> schedstat_processor_wait(std::string_view text);

// The total wait of one of this process's threads, from `proc_root`/self/task/<id>/schedstat; none
// when the thread is unknown (id 0), gone, or the scheduler keeps no statistics.
std::optional<Milliseconds> thread_processor_wait(uint32_t thread_id,
                                                  const std::filesystem::path& proc_root = "/proc");

// Remembers the wait figure from the first look after each heartbeat, so a silence can be
// measured against the clock thread's wait during it.
class ClockWaitWatch {
  public:
    // The wait since the heartbeat, given the heartbeat and the figure at this look; none while
    // either figure is missing.
    std::optional<Milliseconds> waited_since(SteadyTime heartbeat,
                                             std::optional<Milliseconds> figure);

  private:
    std::optional<SteadyTime> heartbeat_;
    std::optional<Milliseconds> at_heartbeat_;
};

}  // namespace tandra
