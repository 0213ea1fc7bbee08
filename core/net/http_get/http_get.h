#pragma once
// One GET to an https address (or plain http to this machine) whose answer is handed to a
// receiver as it arrives: first the status, then the body in chunks. Redirects are followed, at
// most a limit of them, only where the web address rule allows.

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/error.h"

namespace tandra {

struct HttpGet {
    std::string address;
    std::vector<std::pair<std::string, std::string>> headers;  // sent to every address
    // The "Authorization" value for an address (the first and each redirect's); none: no header.
    std::function<std::optional<std::string>(std::string_view address)> authorization;
    std::string user_agent;  // empty: the client's own
    // Bytes to start from: a "Range: bytes=<from>-" header when above 0.
    uint64_t range_from = 0;
    long connect_limit_ms = 15000;
    long head_limit_ms = 20000;   // from the start to the answer's status and headers
    long whole_limit_ms = 0;      // the whole call; 0: none
    long quiet_limit_s = 0;       // the longest wait for more of the body; 0: none
    int redirect_limit = 10;
    // When given and set, the transfer ends within about a second with `http_get_stopped`.
    const std::atomic<bool>* stop = nullptr;
};

inline constexpr std::string_view http_get_stopped = "stopped";
// The body ended before the length its answer announced (the connection closed early).
inline constexpr std::string_view http_get_cut_short = "the connection closed before the end";

// What the answer is handed to, on the calling thread.
struct HttpGetReceiver {
    // The final answer's status, once, before any of its body; false ends the transfer there.
    std::function<bool(long status)> status;
    // A chunk of the body; false ends the transfer (the call then answers the status).
    std::function<bool(std::span<const char> chunk)> body;
};

struct HttpGetEnd {
    long status = 0;
    bool ended_by_receiver = false;  // the receiver said false
};

// The transport's failure (address, name lookup, connection, TLS, a time limit, a cut answer,
// a redirect the address rule refuses) as the HTTP client describes it.
Result<HttpGetEnd> http_get(const HttpGet& request, const HttpGetReceiver& receiver);

}  // namespace tandra
