#pragma once
// One HTTP request of the WHIP signalling through libcurl: redirects never followed (every
// response comes back with its status), the whole request within a time limit, the body kept up
// to a limit, the Location header only when it is printable ASCII, and the connections made from
// a chosen network card when one is given (else on the system's default route).
//
//   SignalAgent agent{.time_limit = std::chrono::seconds(15), .user_agent = "Tandra"};
//   auto reply = agent.send({.method = "POST", .address = url, .headers = {...}, .body = offer});

#include <chrono>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "output/stream/card/stream_card.h"

namespace tandra::whip {

inline constexpr uint64_t answer_body_limit = 64 * 1024;

struct SignalRequest {
    std::string method = "POST";  // "POST" sends `body`; "DELETE" sends none
    std::string address;
    std::vector<std::pair<std::string, std::string>> headers{};  // in sending order
    std::string body{};
};

struct SignalReply {
    uint16_t status = 0;
    std::optional<std::string> location{};  // absent, or not printable ASCII
    // The body as text; false when it could not be read: longer than the limit, not UTF-8, or
    // broken off after the headers. Such a body counts as empty.
    bool body_read = false;
    std::string body{};
};

// The HTTP client of one offer or one removal.
struct SignalAgent {
    std::chrono::milliseconds time_limit{15000};  // each request, connection and response included
    std::string user_agent{};                     // empty: no User-Agent header
    std::optional<output::stream::ResolvedCard> card{};  // none: the system's default route
    std::string trust_file{};  // certificates to trust in place of the system's; empty: system's
    uint64_t body_limit = answer_body_limit;

    // The response, or the client's description of why none came (a bad address, no route, a
    // refused or timed-out connection, TLS, the time limit; with a card that has no address of
    // the server's families, "{card} has no address for this server").
    std::expected<SignalReply, std::string> send(const SignalRequest& request) const;
};

// The `SignalAgent` of one offer or removal: the time limit in seconds, the user agent, the card.
SignalAgent signal_agent(uint32_t time_limit_s, std::string user_agent,
                         std::optional<output::stream::ResolvedCard> card);

}  // namespace tandra::whip
