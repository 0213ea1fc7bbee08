#pragma once
// A test suite's one https stand-in serving the three emote services under one host, and the
// services' road pointed at it and allowed to reach this machine.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "chat/emote_service_requests.h"
#include "chat/tests/https_stand_in.h"

namespace tandra::chat::testing {

class EmoteServicesSuite : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        char pattern[] = "/tmp/tandra-emote-services-XXXXXX";
        folder_ = mkdtemp(pattern);
        server_ = new HttpsStandIn(folder_);
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
        std::filesystem::remove_all(folder_);
    }
    void SetUp() override {
        ASSERT_NE(server_->port(), 0);
        server_->forget_requests();
    }

    static EmoteServiceRoad road() {
        EmoteServiceRoad road;
        road.seventv_rest = server_->origin() + "/7tv/v3";
        road.bttv_rest = server_->origin() + "/bttv/3";
        road.ffz_rest = server_->origin() + "/ffz/v1";
        road.fetch.allow = [](const HostAddress&) { return true; };
        road.fetch.resolve = {server_->resolve_entry()};
        road.fetch.ca_file = server_->cert();
        return road;
    }

    static inline std::filesystem::path folder_;
    static inline HttpsStandIn* server_ = nullptr;
};

}  // namespace tandra::chat::testing
