#pragma once
// The one request entry of the stream-info editor, the category pickers, the go-live check, the
// viewer counters and the overlay lists: a request name and an argument text in, one JSON value
// out. Per-platform requests are tried first, then the stream-info automation's, then the
// streaming service's. It never fails as a whole: every failure is {"error": text}. Called on
// the caller's thread; it blocks for the platform and service calls it makes.

#include <string_view>

#include "json/value.h"
#include "services/stream_info_entry/request_roads.h"

namespace tandra::stream_requests {

json::Value stream_info_request(std::string_view name, std::string_view argument,
                                const RequestRoads& roads);

// Through the process's roads.
json::Value stream_info_request(std::string_view name, std::string_view argument);

// An unsigned 64-bit decimal number: an optional "+", then digits, no overflow; none otherwise.
std::optional<uint64_t> read_decimal_u64(std::string_view text);

}  // namespace tandra::stream_requests
