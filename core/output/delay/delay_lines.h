#pragma once
// The stream delay's log lines, "[tandra-out] " and the sink's name in front.

#include <cstdint>
#include <string>
#include <string_view>

namespace tandra::output {

// "stream delay {} s, buffer up to {} MB": whole seconds, budget in MiB rounded down.
std::string delay_started_line(std::string_view name, uint64_t seconds, uint64_t budget_bytes);
// "stopped now, {} delayed packets left unsent": the stopping side asked to stop at once.
std::string delay_stopped_now_line(std::string_view name, uint64_t unsent);
// "stopped, {} delayed packets left unsent": the input ended without a drain.
std::string delay_stopped_line(std::string_view name, uint64_t unsent);
// "stopping after the delay ({} s held)".
std::string delay_draining_line(std::string_view name, uint64_t held_seconds);
// "delay buffer {} packets, {:.1} MB (peak {:.1} MB), {} dropped to stay in bounds", megabytes
// of 1000000 bytes.
std::string delay_buffer_line(std::string_view name, uint64_t packets, uint64_t held_bytes,
                              uint64_t peak_bytes, uint64_t dropped);

}  // namespace tandra::output
