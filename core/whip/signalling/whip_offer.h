#pragma once
// The WHIP offer: POSTs the SDP offer (Content-Type "application/sdp", "Authorization: Bearer
// {token}") to the server's WHIP address, follows 307 and 308 redirects itself (at most four),
// and gives the SDP answer with the absolute address of the stream's resource. The bearer token
// only goes to the origin of the configured address: a redirect to another origin is followed
// without it, and a redirect from https to http is not followed at all. Blocks the calling
// thread; nothing is retried (retrying is the publisher's choice).
//
//   auto answer = post_offer(url, token, offer_sdp, "Tandra Studio", card);
//   if (!answer) show(answer.error());            // Refused / NotAccepted / Failed
//   ... answer->answer (SDP), answer->resource (for delete_resource at the end)

#include <chrono>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "output/stream/card/stream_card.h"

namespace tandra::whip {

struct WhipAnswer {
    std::string answer;                     // the server's SDP answer
    std::optional<std::string> resource{};  // absolute; absent when the response had no Location
    // The resource lies on the configured server's origin, so its removal may carry the token;
    // when false, delete_resource is to be called without it.
    bool resource_takes_token = false;
};

enum class SignalErrorKind : uint8_t {
    refused = 0,       // status 403, 404 or 410
    not_accepted = 1,  // status 400, 406, 415 or 422
    failed = 2,        // everything else
};

struct SignalError {
    SignalErrorKind kind = SignalErrorKind::failed;
    uint16_t status = 0;    // refused and not accepted
    std::string detail{};   // refused and not accepted: body_excerpt of the response body
    std::string message{};  // failed: the exact text
    friend bool operator==(const SignalError&, const SignalError&) = default;
};

// What a test or a caller may change about the signalling's client.
struct SignalSettings {
    std::chrono::milliseconds offer_limit{15000};
    std::chrono::milliseconds removal_limit{3000};
    std::chrono::milliseconds removal_pause{750};  // between removal attempts
    std::string trust_file{};                      // empty: the system's certificates
};

inline constexpr int max_offer_redirects = 4;

// `token` absent or empty: no Authorization header; `user_agent` empty: no User-Agent header;
// `card` given: every connection of the offer is made from that card.
std::expected<WhipAnswer, SignalError> post_offer(
    std::string_view server, const std::optional<std::string>& token, std::string_view offer,
    std::string_view user_agent, const std::optional<output::stream::ResolvedCard>& card,
    const SignalSettings& settings = {});

// "Bearer {token}", or none for an absent or empty token.
std::optional<std::string> bearer_header(const std::optional<std::string>& token);

}  // namespace tandra::whip
