#include "control/codec/relay_messages.h"

#include <string>

#include "json/record_cursor.h"
#include "json/record_io.h"
#include "json/record_tagged_body.h"

namespace tandra::control {

namespace {

// The variant at `index` read from its remainder by the message's own table, as the message
// reader reads it once it has split the tag off.
template <typename Variant>
json::Read<Variant> read_relay_variant(size_t index, const json::Content& remainder) {
    json::ReadContext ctx{json::read_options_for<RelaySays>()};
    json::Cursor body{json::BufferedCursor(remainder, ctx)};
    RelaySays out;
    TRY(json::read_tagged_body(index, body, &out, json::tagged_table<RelaySays, RelaySays>));
    return std::get<Variant>(std::move(out));
}

}  // namespace

json::Read<RelayReady> read_relay_ready(const json::Content& remainder) {
    return read_relay_variant<RelayReady>(0, remainder);
}

json::Read<RelayError> read_relay_error(const json::Content& remainder) {
    return read_relay_variant<RelayError>(4, remainder);
}

std::expected<RelaySays, json::ReadError> parse_relay_says(std::string_view text) {
    return json::read_text<RelaySays>(text);
}

// Two levels at most, so the writer's nesting limit is never reached.
std::string write_studio_says(const StudioSays& message) {
    auto written = json::to_compact(message);
    return written ? std::move(*written) : std::string();
}

}  // namespace tandra::control
