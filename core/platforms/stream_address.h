#pragma once
// The one address a destination pushes to, made from its server address and stream key by each
// protocol's convention: SRT carries the key as the "streamid" query parameter, RTMP and RTMPS
// as the last path segment (with an empty application segment when the server names none).

#include <string>
#include <string_view>

namespace tandra::platforms {

// Whether the query (after the first "?") has a part whose name, before its first "=" and
// trimmed, is "streamid" in any ASCII letter case.
bool has_streamid_parameter(std::string_view address);

// Both trimmed; an empty key gives the server. "srt://" (lower case) gets "?" or "&" and
// "streamid=" and the key unless it has a stream id already; any other address gets "/" and the
// key before its query, its base's trailing "/"s removed, and "//" for an "rtmp://" or
// "rtmps://" server that names no application.
std::string join_server_and_key(std::string_view server, std::string_view key);

}  // namespace tandra::platforms
