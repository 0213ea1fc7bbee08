#include "control/codec/relay_messages.h"

#include <string>

#include "json/record_io.h"

namespace tandra::control {

std::expected<RelaySays, json::ReadError> parse_relay_says(std::string_view text) {
    return json::read_text<RelaySays>(text);
}

// Two levels at most, so the writer's nesting limit is never reached.
std::string write_studio_says(const StudioSays& message) {
    auto written = json::to_compact(message);
    return written ? std::move(*written) : std::string();
}

}  // namespace tandra::control
