#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "chat/workers/api_call.h"
#include "chat/workers/tests/api_stand_in.h"

namespace tandra::chat {
namespace {

ApiRequest get(std::string address) {
    ApiRequest request;
    request.address = std::move(address);
    return request;
}

class ChatApiCall : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { server_ = new testing::ApiStandIn(); }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override {
        ASSERT_NE(server_->port(), 0);
        server_->forget_requests();
    }
    static inline testing::ApiStandIn* server_ = nullptr;
};

TEST_F(ChatApiCall, SendsMethodHeadersAndBodyAndHandsBackEveryStatusWithItsHeaders) {
    server_->set_routes(R"({"POST /v1/things?a=1": [429, "{\"slow\":1}", {"Retry-After": " 45 "}],
                           "DELETE /v1/things/7": [204, ""]})");
    ApiRequest post;
    post.method = "POST";
    post.address = api_address(server_->origin() + "//", "/v1/things?a=1");
    post.headers = {{"Authorization", "Bearer s3cret"}, {"Content-Type", "application/json"}};
    post.body = R"({"x":1})";
    auto answer = api_call(post, server_->road());
    ASSERT_TRUE(answer.has_value()) << answer.error();
    EXPECT_EQ(answer->status, 429);
    EXPECT_EQ(answer->body, R"({"slow":1})");
    EXPECT_EQ(answer_header(*answer, "retry-after"), "45");

    ApiRequest remove;
    remove.method = "DELETE";
    remove.address = server_->origin() + "/v1/things/7";
    answer = api_call(remove, server_->road());
    ASSERT_TRUE(answer.has_value()) << answer.error();
    EXPECT_EQ(answer->status, 204);

    const auto seen = server_->requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].path, "/v1/things?a=1");
    EXPECT_EQ(seen[0].body, R"({"x":1})");
    EXPECT_EQ(testing::seen_header(seen[0], "authorization"), "Bearer s3cret");
    EXPECT_EQ(testing::seen_header(seen[0], "content-type"), "application/json");
    EXPECT_EQ(seen[1].method, "DELETE");
    EXPECT_EQ(seen[1].body, "");
}

TEST_F(ChatApiCall, AnAgentReusedForManyCallsGetsEachAnswer) {
    server_->set_routes(R"({"GET /a": [200, "one"], "GET /b": [500, "two"]})");
    ApiAgent agent(server_->road());
    for (int round = 0; round < 2; ++round) {
        auto a = agent.call(get(server_->origin() + "/a"));
        auto b = agent.call(get(server_->origin() + "/b"));
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->body, "one");
        EXPECT_EQ(b->status, 500);
        EXPECT_EQ(b->body, "two");
    }
}

TEST_F(ChatApiCall, PlainHttpAndAStrangeCertificateAreRefused) {
    EXPECT_FALSE(api_call(get("http://api.example.com:" + std::to_string(server_->port()) + "/a"),
                          server_->road()));
    ApiRoad untrusted = server_->road();
    untrusted.ca_file.clear();
    EXPECT_FALSE(api_call(get(server_->origin() + "/a"), untrusted));
}

TEST_F(ChatApiCall, SettingTheStopFlagAbandonsASlowAnswer) {
    server_->set_routes(R"({"GET /slow": [200, "late", {}, 60]})");
    ApiRequest slow = get(server_->origin() + "/slow");
    slow.time_limit = std::chrono::minutes(5);
    slow.stop = make_stop_flag();
    std::atomic<bool> returned{false};
    std::expected<ApiAnswer, std::string> answer;
    std::thread caller([&] {
        answer = api_call(slow, server_->road());
        returned = true;
    });
    ASSERT_TRUE(poll_until([&] { return !server_->requests().empty(); }));
    slow.stop->store(true);
    EXPECT_TRUE(poll_until([&] { return returned.load(); }));
    caller.join();
    ASSERT_FALSE(answer.has_value());
    EXPECT_EQ(answer.error(), api_call_stopped);
}

TEST_F(ChatApiCall, AnAnswerPastTheLimitIsMarkedAndDropped) {
    server_->set_routes(R"({"GET /big": [200, "0123456789"]})");
    ApiRequest big = get(server_->origin() + "/big");
    big.max_bytes = 4;
    auto answer = api_call(big, server_->road());
    ASSERT_TRUE(answer.has_value()) << answer.error();
    EXPECT_TRUE(answer->too_large);
    EXPECT_TRUE(answer->body.empty());
}

}  // namespace
}  // namespace tandra::chat
