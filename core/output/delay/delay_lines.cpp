#include "output/delay/delay_lines.h"

#include <fmt/format.h>

namespace tandra::output {

std::string delay_started_line(std::string_view name, uint64_t seconds, uint64_t budget_bytes) {
    return fmt::format("[tandra-out] {}: stream delay {} s, buffer up to {} MB", name, seconds,
                       budget_bytes / 1048576);
}

std::string delay_stopped_now_line(std::string_view name, uint64_t unsent) {
    return fmt::format("[tandra-out] {}: stopped now, {} delayed packets left unsent", name,
                       unsent);
}

std::string delay_stopped_line(std::string_view name, uint64_t unsent) {
    return fmt::format("[tandra-out] {}: stopped, {} delayed packets left unsent", name, unsent);
}

std::string delay_draining_line(std::string_view name, uint64_t held_seconds) {
    return fmt::format("[tandra-out] {}: stopping after the delay ({} s held)", name, held_seconds);
}

std::string delay_buffer_line(std::string_view name, uint64_t packets, uint64_t held_bytes,
                              uint64_t peak_bytes, uint64_t dropped) {
    return fmt::format(
        "[tandra-out] {}: delay buffer {} packets, {:.1f} MB (peak {:.1f} MB), {} dropped to stay "
        "in bounds",
        name, packets, static_cast<double>(held_bytes) / 1e6, static_cast<double>(peak_bytes) / 1e6,
        dropped);
}

}  // namespace tandra::output
