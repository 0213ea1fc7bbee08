#pragma once
// The YouTube tests' Google and YouTube on this machine: the chat workers' HTTPS API stand-in
// answering as both the token service and the Data API, and a client pointed at it.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "chat/workers/tests/api_stand_in.h"
#include "chat/youtube/youtube_client.h"
#include "json/text_reader.h"
#include "json/write.h"

namespace tandra::chat::testing {

struct Route {
    std::string request;  // "GET /youtube/v3/..."
    long status = 200;
    json::Value body;     // sent as compact JSON; a string is sent as it is
    double delay_seconds = 0;
};

class YouTubeStandIn : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { server_ = new ApiStandIn(); }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override {
        ASSERT_NE(server_->port(), 0);
        server_->set_routes("{}");
        server_->forget_requests();
    }

    static YouTubeEndpoints endpoints() {
        const std::string origin = server_->origin();
        return {origin + "/token", origin + "//", origin + "/revoke", origin + "/auth",
                server_->road()};
    }
    static void answer(const std::vector<Route>& routes) {
        json::Object all;
        for (const Route& route : routes) {
            const std::string text = route.body.if_string() != nullptr
                                         ? *route.body.if_string()
                                         : json::to_compact_text(route.body);
            json::Array entry{json::Value(route.status), json::Value(text)};
            if (route.delay_seconds > 0) {
                entry.push_back(json::Value(json::Object{}));
                entry.push_back(json::Value(route.delay_seconds));
            }
            all[route.request] = json::Value(std::move(entry));
        }
        server_->set_routes(json::to_compact_text(json::Value(std::move(all))));
    }
    // "METHOD path" of every request in arrival order.
    static std::vector<std::string> seen() {
        std::vector<std::string> lines;
        for (const SeenRequest& request : server_->requests()) {
            lines.push_back(request.method + " " + request.path);
        }
        return lines;
    }
    static json::Value parsed(const std::string& text) {
        auto value = json::parse_json_value(text);
        return value ? std::move(*value) : json::Value();
    }
    std::shared_ptr<YouTubeClient> client(std::string access = "old-access",
                                          std::string refresh = "the-refresh",
                                          ClientTimings timings = {}) {
        return new_shared_youtube_client(
            endpoints(), {"id-1", "secret-1"}, {std::move(access), std::move(refresh)},
            [this](const TokenGrant& grant) { saved_.push_back(grant.access_token); }, timings);
    }

    static inline ApiStandIn* server_ = nullptr;
    std::vector<std::string> saved_;  // access tokens handed to the tokens-changed callback
};

}  // namespace tandra::chat::testing
