#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>

#include "live/end_calls.h"
#include "live/end_notices.h"
#include "net/http_post/testing/stand_in_http_service.h"

namespace tandra::live {
namespace {

using namespace std::chrono_literals;

// The test mode's environment, taken away again at the end.
class TestMode {
  public:
    TestMode(const char* hooks, const char* ingest, const std::string& end_address) {
        set("TANDRA_TEST_HOOKS", hooks);
        set("TANDRA_TEST_QUILLET_INGEST", ingest);
        set("TANDRA_TEST_ORBISK_END_URL", end_address.empty() ? nullptr : end_address.c_str());
    }
    ~TestMode() {
        ::unsetenv("TANDRA_TEST_HOOKS");
        ::unsetenv("TANDRA_TEST_QUILLET_INGEST");
        ::unsetenv("TANDRA_TEST_ORBISK_END_URL");
        set_service_end_call({});
    }
    TestMode(const TestMode&) = delete;
    TestMode& operator=(const TestMode&) = delete;

  private:
    static void set(const char* name, const char* value) {
        if (value == nullptr) {
            ::unsetenv(name);
        } else {
            ::setenv(name, value, 1);
        }
    }
};

TEST(EndCalls, TheTestIngestIsItsFirstTwoWordsWhileTheHooksAreOn) {
    {
        TestMode mode("1", " https://127.0.0.1:4443/in\u3000pin-text extra ", "");
        const auto words = test_quillet_ingest();
        ASSERT_TRUE(words);
        EXPECT_EQ(words->first, "https://127.0.0.1:4443/in");
        EXPECT_EQ(words->second, "pin-text");
        EXPECT_EQ(test_end_url(), std::nullopt);
    }
    {
        TestMode mode("1", "only-one", "http://127.0.0.1:1/end");
        EXPECT_EQ(test_quillet_ingest(), std::nullopt);
        EXPECT_EQ(test_end_url(), std::nullopt);
    }
    {
        TestMode mode("yes", "a b", "http://127.0.0.1:1/end");
        EXPECT_EQ(test_quillet_ingest(), std::nullopt);
        EXPECT_EQ(test_end_url(), std::nullopt) << "without the hooks the address does nothing";
    }
    {
        TestMode mode("1", "a b", "http://127.0.0.1:1/end");
        EXPECT_EQ(test_end_url(), std::optional<std::string>("http://127.0.0.1:1/end"));
    }
}

TEST(EndCalls, TheTestBodyNamesTheProtocolInPrettyJson) {
    EXPECT_EQ(end_call_test_body(true), "{\n  \"protocol\": \"quillet\"\n}");
    EXPECT_EQ(end_call_test_body(false), "{\n  \"protocol\": \"whip\"\n}");
}

TEST(EndCalls, TheTestModePostsToTheTestAddressOnAThreadOfItsOwn) {
    http_testing::StandInService service("200 OK", "{}");
    TestMode mode("1", "https://127.0.0.1:4443/in pin", service.address("/end"));
    testing::internal::CaptureStderr();
    EXPECT_TRUE(start_end_call("quillet"));
    EXPECT_EQ(wait_end_notices(30000ms), 0u);
    const std::string said = testing::internal::GetCapturedStderr();
    const std::string& request = service.request();
    EXPECT_EQ(request.rfind("POST /end HTTP/1.1\r\n", 0), 0u) << request;
    EXPECT_NE(request.find("Content-Type: application/json; charset=utf-8\r\n"), std::string::npos)
        << request;
    EXPECT_NE(request.find("\r\n\r\n{\n  \"protocol\": \"quillet\"\n}"), std::string::npos)
        << request;
    EXPECT_NE(said.find(end_call_answered_line), std::string::npos) << said;
    EXPECT_EQ(pending_end_notices(), 0u);
}

TEST(EndCalls, AnErrorAnswerOfTheTestAddressIsAFailedLine) {
    http_testing::StandInService service("500 Internal Server Error", "{}");
    TestMode mode("1", "https://127.0.0.1:4443/in pin", service.address("/end"));
    testing::internal::CaptureStderr();
    EXPECT_TRUE(start_end_call("whip"));
    EXPECT_EQ(wait_end_notices(30000ms), 0u);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(service.request().find("\"protocol\": \"whip\""), std::string::npos);
    EXPECT_NE(said.find(std::string(end_call_failed_prefix) + "status 500\n"), std::string::npos)
        << said;
}

TEST(EndCalls, WithoutTheServiceSideNothingIsCalled) {
    TestMode mode(nullptr, nullptr, "");
    EXPECT_FALSE(start_end_call("quillet"));
    EXPECT_EQ(pending_end_notices(), 0u);
    // The service's side that never made its client sends nothing either.
    set_service_end_call([](bool) { return std::optional<std::function<void()>>(); });
    EXPECT_FALSE(start_end_call("quillet"));
    EXPECT_EQ(pending_end_notices(), 0u);
}

TEST(EndCalls, TheServiceSidesCallRunsCountedWithTheProtocolFlag) {
    TestMode mode(nullptr, nullptr, "");
    auto ran = std::make_shared<std::atomic<int>>(0);
    auto quillet = std::make_shared<std::atomic<bool>>(false);
    set_service_end_call([ran, quillet](bool is_quillet) {
        return std::optional<std::function<void()>>([ran, quillet, is_quillet] {
            quillet->store(is_quillet);
            ran->fetch_add(1);
        });
    });
    EXPECT_TRUE(start_end_call("quillet"));
    EXPECT_EQ(wait_end_notices(30000ms), 0u);
    EXPECT_EQ(ran->load(), 1);
    EXPECT_TRUE(quillet->load());
    end_service_stream("whip");
    EXPECT_EQ(wait_end_notices(30000ms), 0u);
    EXPECT_EQ(ran->load(), 2);
    EXPECT_FALSE(quillet->load());
    spawn_service_quillet_stop();
    EXPECT_EQ(wait_end_notices(30000ms), 0u);
    EXPECT_EQ(ran->load(), 3);
    EXPECT_TRUE(quillet->load());
}

}  // namespace
}  // namespace tandra::live
