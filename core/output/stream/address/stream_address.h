#pragma once
// The check run before a stream push starts: only RTMP, RTMPS and SRT addresses that name a
// server, and for RTMP and RTMPS a path (application and stream key), for SRT a port, can be
// pushed to.

#include <optional>
#include <string_view>

namespace tandra::output::stream {

// What an address that is no RTMP, RTMPS or SRT server gets.
inline constexpr std::string_view not_a_stream_address = "use an RTMP, RTMPS or SRT stream address";

// None when the address is usable, else the text to show as it is: "the stream address is
// invalid", "use an RTMP, RTMPS or SRT stream address", "the SRT address needs a port" or "the
// stream address needs an application and stream key".
std::optional<std::string_view> check_stream_address(std::string_view address);

}  // namespace tandra::output::stream
