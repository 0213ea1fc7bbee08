#pragma once
// One request (a POST unless told otherwise) to an http or https address, redirects not followed,
// with a time limit and a limit on how much of the answer is kept.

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

struct HttpPost {
    std::string address;
    std::vector<std::pair<std::string, std::string>> headers;  // in sending order
    std::string user_agent;                                    // empty: the client's own
    std::span<const uint8_t> body;
    long time_limit_s = 60;
    uint64_t answer_limit = 10485760;  // bytes of the body kept; past it the transfer ends
    // "GET" and "DELETE" send no body; any other method sends `body`.
    std::string method = "POST";
    long connect_time_limit_s = 0;  // 0: the client's own
    // The schemes the address may use, as the HTTP client names them.
    std::string protocols = "http,https";
    // When given and set, the transfer is abandoned within about a second and the
    // request fails with `http_post_stopped`; it outlives the call.
    const std::atomic<bool>* stop = nullptr;
    // When set, the body is read from here instead of `body`, `body_length` bytes in all: each
    // call fills at most `room` bytes at `into` and answers how many it wrote, or nothing to
    // abandon the request. The body is never held whole.
    std::function<std::optional<size_t>(char* into, size_t room)> body_source = {};
    uint64_t body_length = 0;
};

inline constexpr std::string_view http_post_stopped = "stopped";

// Any HTTP status, and at most the answer limit of the body.
struct HttpReply {
    long status = 0;
    std::string body;
    bool cut_short = false;  // the body went past the answer limit
};

// No answer at all (the address, name lookup, connection, TLS, the time limit) is the HTTP
// client's own text.
Result<HttpReply> http_post(const HttpPost& request);

// A header's line; an empty value is sent as an empty header (not left out).
std::string header_line(std::string_view name, std::string_view value);

}  // namespace tandra
