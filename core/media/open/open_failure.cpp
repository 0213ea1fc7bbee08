#include "media/open/open_failure.h"

#include <cmath>

#include <fmt/format.h>

namespace tandra {

std::string open_failure_text(const MediaOpenError& failure) {
    if (const auto* failed = std::get_if<open_failures::Failed>(&failure)) {
        return fmt::format("can't open \"{}\": {}", failed->device, failed->message);
    }
    if (const auto* busy = std::get_if<open_failures::Busy>(&failure)) {
        return fmt::format("can't open \"{}\": {}", busy->device, busy->message);
    }
    if (const auto* timed_out = std::get_if<open_failures::TimedOut>(&failure)) {
        return fmt::format("\"{}\" opened but sent no picture in {:.0f} s", timed_out->device,
                           timed_out->seconds);
    }
    return fmt::format("opening \"{}\" was called off",
                       std::get<open_failures::Cancelled>(failure).device);
}

std::string nul_byte_message(size_t position) {
    return fmt::format("nul byte found in provided data at position: {}", position);
}

}  // namespace tandra
