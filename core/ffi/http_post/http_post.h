#pragma once
// One POST to an http or https address, redirects not followed, with a time limit and a limit on
// how much of the answer is kept.

#include <cstdint>
#include <span>
#include <string>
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
};

// Any HTTP status, and at most the answer limit of the body.
struct HttpReply {
    long status = 0;
    std::string body;
};

// No answer at all (the address, name lookup, connection, TLS, the time limit) is the HTTP
// client's own text.
Result<HttpReply> http_post(const HttpPost& request);

}  // namespace tandra
