#pragma once
// One API stand-in per test program playing Twitch's API host (under "/api") and identity host
// (under "/id"), with a client signed in as user "111" ("me").

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "chat/twitch_api/twitch_client.h"
#include "chat/workers/tests/api_stand_in.h"

namespace tandra::chat::testing {

inline constexpr const char* signed_in_validate =
    R"("GET /id/oauth2/validate": [200, "{\"user_id\":\"111\",\"login\":\"me\",\"scopes\":[\"a\"]}"])";

class TwitchSuite : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { server_ = new ApiStandIn(); }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override {
        ASSERT_NE(server_->port(), 0);
        server_->forget_requests();
    }

    // The routes given plus the signed-in token check.
    static void routes(const std::string& more) {
        server_->set_routes("{" + std::string(signed_in_validate) +
                            (more.empty() ? "" : ", " + more) + "}");
    }
    static TwitchHosts hosts() {
        return {server_->origin() + "/api", server_->origin() + "/id/", server_->road()};
    }
    static std::shared_ptr<TwitchClient> client() {
        return std::make_shared<TwitchClient>(hosts(), "clientid", TwitchTokens{"old", "r1", {}, {}});
    }
    // The requests to the API host, as "METHOD path" without the "/api" prefix.
    static std::vector<std::string> api_requests() {
        std::vector<std::string> seen;
        for (const SeenRequest& request : server_->requests()) {
            if (request.path.starts_with("/api/")) {
                seen.push_back(request.method + " " + request.path.substr(4));
            }
        }
        return seen;
    }

    static inline ApiStandIn* server_ = nullptr;
};

}  // namespace tandra::chat::testing
