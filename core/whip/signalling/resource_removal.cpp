#include "whip/signalling/resource_removal.h"

#include <thread>

#include "whip/signalling/signal_agent.h"

namespace tandra::whip {

bool delete_resource(std::string_view resource, const std::optional<std::string>& token,
                     std::string_view user_agent, const SignalSettings& settings) {
    // The removal always goes over the system's default route.
    SignalAgent agent{.time_limit = settings.removal_limit,
                      .user_agent = std::string(user_agent),
                      .card = std::nullopt,
                      .trust_file = settings.trust_file,
                      .body_limit = answer_body_limit};
    SignalRequest removal{
        .method = "DELETE", .address = std::string(resource), .headers = {}, .body = {}};
    if (const std::optional<std::string> authorization = bearer_header(token)) {
        removal.headers.emplace_back("Authorization", *authorization);
    }
    for (int attempt = 1; attempt <= removal_attempts; ++attempt) {
        if (attempt > 1)
            std::this_thread::sleep_for(settings.removal_pause);
        const std::expected<SignalReply, std::string> reply = agent.send(removal);
        if (reply && ((reply->status >= 200 && reply->status <= 299) || reply->status == 404 ||
                      reply->status == 410)) {
            return true;
        }
    }
    return false;
}

}  // namespace tandra::whip
