#pragma once
// Whether a server address the user typed may be streamed to: one of the three stream schemes,
// long enough to name a host, and no host of the adult sites the studio never streams to.

#include <string_view>

namespace tandra::platforms {

// White space trimmed from both ends; "rtmp://", "rtmps://" or "srt://" in lower case and at
// least 10 bytes; refused when any dot-separated label of the host (lower-cased) is one of the
// refused site names.
bool is_usable_server_address(std::string_view address);

}  // namespace tandra::platforms
