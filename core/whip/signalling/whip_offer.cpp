#include "whip/signalling/whip_offer.h"

#include <fmt/format.h>

#include "whip/signalling/body_excerpt.h"
#include "whip/signalling/signal_address.h"
#include "whip/signalling/signal_agent.h"

namespace tandra::whip {
namespace {

std::unexpected<SignalError> failed(std::string message) {
    return std::unexpected(SignalError{
        .kind = SignalErrorKind::failed, .status = 0, .detail = {}, .message = std::move(message)});
}

std::unexpected<SignalError> with_detail(SignalErrorKind kind, uint16_t status,
                                         std::string_view body) {
    return std::unexpected(
        SignalError{.kind = kind, .status = status, .detail = body_excerpt(body), .message = {}});
}

}  // namespace

std::optional<std::string> bearer_header(const std::optional<std::string>& token) {
    if (!token || token->empty())
        return std::nullopt;
    return fmt::format("Bearer {}", *token);
}

std::expected<WhipAnswer, SignalError> post_offer(
    std::string_view server, const std::optional<std::string>& token, std::string_view offer,
    std::string_view user_agent, const std::optional<output::stream::ResolvedCard>& card,
    const SignalSettings& settings) {
    SignalAgent agent{.time_limit = settings.offer_limit,
                      .user_agent = std::string(user_agent),
                      .card = card,
                      .trust_file = settings.trust_file,
                      .body_limit = answer_body_limit};
    const std::optional<std::string> authorization = bearer_header(token);
    std::string current(server);
    for (int request = 1;; ++request) {
        SignalRequest post{.method = "POST", .address = current, .headers = {}, .body = {}};
        post.headers.emplace_back("Content-Type", "application/sdp");
        // The token goes only to the configured server's own origin.
        if (authorization && same_origin(current, server)) {
            post.headers.emplace_back("Authorization", *authorization);
        }
        post.body = std::string(offer);
        std::expected<SignalReply, std::string> sent = agent.send(post);
        if (!sent)
            return failed(fmt::format("couldn't reach the server: {}", sent.error()));
        const SignalReply& reply = *sent;

        if (reply.status == 307 || reply.status == 308) {
            if (!reply.location)
                return failed(fmt::format("HTTP {} without a Location", reply.status));
            const std::string next = resolve_location(current, *reply.location);
            if (address_scheme(current) == "https" && address_scheme(next) == "http") {
                return failed(fmt::format(
                    "HTTP {}: the server redirected from https to an unencrypted http address, "
                    "which isn't followed",
                    reply.status));
            }
            if (request > max_offer_redirects) {
                return failed(fmt::format("more than {} redirects", max_offer_redirects));
            }
            current = next;
            continue;
        }
        const std::string_view body =
            reply.body_read ? std::string_view(reply.body) : std::string_view{};
        if (reply.status >= 200 && reply.status <= 299) {
            if (body.find("v=0") == std::string_view::npos) {
                return failed("the server's answer isn't SDP");
            }
            WhipAnswer answer{
                .answer = std::string(body), .resource = {}, .resource_takes_token = false};
            if (reply.location) {
                answer.resource = resolve_location(current, *reply.location);
                answer.resource_takes_token = same_origin(*answer.resource, server);
            }
            return answer;
        }
        switch (reply.status) {
            case 400:
            case 406:
            case 415:
            case 422:
                return with_detail(SignalErrorKind::not_accepted, reply.status, body);
            case 403:
            case 404:
            case 410:
                return with_detail(SignalErrorKind::refused, reply.status, body);
            default:
                return failed(fmt::format("HTTP {}: {}", reply.status, body_excerpt(body)));
        }
    }
}

}  // namespace tandra::whip
