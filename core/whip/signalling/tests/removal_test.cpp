#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "whip/signalling/resource_removal.h"
#include "whip_test_server.h"

namespace tandra::whip {
namespace {

using test::WhipTestServer;
using ::testing::HasSubstr;

const SignalSettings quick{.removal_pause = std::chrono::milliseconds(10)};

TEST(DeleteResource, AConfirmedRemovalTakesOneRequestWithTheToken) {
    WhipTestServer server;
    EXPECT_TRUE(delete_resource(server.a("/res/42"), "tok", "Tandra Test", quick));
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_THAT(requests[0], HasSubstr(" DELETE /res/42 auth=Bearer tok "));
    EXPECT_THAT(requests[0], HasSubstr("agent=Tandra Test "));
}

TEST(DeleteResource, AResourceAlreadyGoneCountsAsRemoved) {
    WhipTestServer server;
    EXPECT_TRUE(delete_resource(server.a("/res/404"), std::nullopt, "t", quick));
    EXPECT_TRUE(delete_resource(server.a("/res/410"), "", "t", quick));
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_THAT(requests[0], HasSubstr("auth=- "));
    EXPECT_THAT(requests[1], HasSubstr("auth=- "));
}

TEST(DeleteResource, AFailingServerIsAskedThreeTimesThenGivenUp) {
    WhipTestServer server;
    EXPECT_FALSE(delete_resource(server.a("/res/500"), "tok", "t", quick));
    EXPECT_EQ(server.requests().size(), 3u);
}

TEST(DeleteResource, ALaterAttemptCanSucceed) {
    WhipTestServer server;
    EXPECT_TRUE(delete_resource(server.a("/res/flaky-2"), "tok", "t", quick));
    EXPECT_EQ(server.requests().size(), 3u);
}

TEST(DeleteResource, NoServerIsGivenUpAfterThreeAttempts) {
    EXPECT_FALSE(delete_resource("http://127.0.0.1:1/res/1", "tok", "t", quick));
}

}  // namespace
}  // namespace tandra::whip
