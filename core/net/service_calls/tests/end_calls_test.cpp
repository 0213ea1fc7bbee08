// The end of a live stream told to the service: which call each protocol sends, that its outcome
// is dropped, the thread it runs on and its count, and the test mode's call to a stand-in address.

#include "net/service_calls/end_calls.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <thread>
#include <stdexcept>
#include <string>
#include <vector>

#include "net/http_post/testing/stand_in_http_service.h"
#include "testing/poll_until.h"
#include "tests/scripted_service.h"

namespace tandra::orbisk {
namespace {

using http_testing::StandInService;
using std::chrono::steady_clock;

ServiceAnswer status(uint16_t code) {
    return ServiceAnswer{code, json::Value()};
}

TEST(EndCalls, EachProtocolSendsItsOwnStopOnceWhateverTheAnswer) {
    struct Case {
        bool is_quillet;
        uint16_t answered;
        const char* path;
    };
    const Case cases[] = {
        {false, 200, "/streams/stop-whip"},   {false, 404, "/streams/stop-whip"},
        {false, 500, "/streams/stop-whip"},   {true, 204, "/streams/stop-quillet"},
        {true, 500, "/streams/stop-quillet"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + std::to_string(c.answered));
        auto service = std::make_shared<ScriptedService>(status(c.answered));
        end_call_real(RealEndCall{service, c.is_quillet});
        ASSERT_EQ(service->sent.size(), 1u);
        EXPECT_EQ(service->sent[0].method, "POST");
        EXPECT_EQ(service->sent[0].path, c.path);
        EXPECT_EQ(service->sent[0].body, "{}");
    }
    auto signed_out = std::make_shared<ScriptedService>(
        std::unexpected(ServiceError{ServiceError::Kind::call, "not signed in"}));
    end_call_real(RealEndCall{signed_out, false});
    EXPECT_EQ(signed_out->sent.size(), 1u);
}

TEST(EndCalls, RunOnANamedThreadCountedUntilTheyReturn) {
    PendingEndCalls pending;
    auto service = std::make_shared<ScriptedService>(status(500));
    std::vector<std::string> log;
    ASSERT_TRUE(start_end_call(RealEndCall{service, false}, pending,
                               [&](std::string_view line) { log.emplace_back(line); }));
    ASSERT_TRUE(pending.wait_until_none(steady_clock::now() + std::chrono::seconds(30)));
    EXPECT_EQ(pending.count(), 0u);
    ASSERT_EQ(service->sent.size(), 1u);
    EXPECT_EQ(service->sent[0].thread, "tandra-orbisk-e");  // the system keeps 15 bytes
    EXPECT_TRUE(log.empty());                               // a refused real end call says nothing
}

// A client that fails by throwing still lets the count come down, so quitting never waits for a
// call that is over.
TEST(EndCalls, AThrowingClientStillLowersTheCount) {
    struct Throwing final : ServiceClient {
        ServiceResult<ServiceAnswer> call_service_api(std::string_view, std::string_view,
                                                      std::optional<json::Value>) override {
            throw std::runtime_error("broken client");
        }
        ServiceResult<std::string> account_user_id() override { return std::string("u1"); }
    };
    PendingEndCalls pending;
    ASSERT_TRUE(start_end_call(RealEndCall{std::make_shared<Throwing>(), true}, pending, nullptr));
    EXPECT_TRUE(pending.wait_until_none(steady_clock::now() + std::chrono::seconds(30)));
}

// A service that holds its answer until the test lets it go.
struct HeldService final : ServiceClient {
    std::promise<void> entered;
    std::shared_future<void> release;
    std::atomic<bool> answered{false};
    ServiceResult<ServiceAnswer> call_service_api(std::string_view, std::string_view,
                                                  std::optional<json::Value>) override {
        entered.set_value();
        release.wait();
        answered = true;
        return status(200);
    }
    ServiceResult<std::string> account_user_id() override { return std::string("u1"); }
};

bool end_call_thread_running() {
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        if (name == "tandra-orbisk-e") {
            return true;
        }
    }
    return false;
}

// The count dropped while a call is still on the network (a test's count, the process's own at
// exit): the call's thread is waited for within the count's bound, and one let go after it touches
// nothing that was freed.
TEST(EndCalls, ACountDroppedWhileACallRunsWaitsForItOrLetsItGoSafely) {
    struct Case {
        std::chrono::milliseconds bound;
        bool waited;
    };
    for (const Case c : {Case{hang_limit, true}, Case{std::chrono::milliseconds(0), false}}) {
        SCOPED_TRACE(c.bound.count());
        auto service = std::make_shared<HeldService>();
        std::promise<void> release;
        service->release = release.get_future().share();
        std::future<void> entered = service->entered.get_future();
        auto pending = std::make_unique<PendingEndCalls>(c.bound);
        ASSERT_TRUE(start_end_call(RealEndCall{service, false}, *pending, nullptr));
        entered.wait();
        std::jthread releaser;
        if (c.waited) {
            releaser = std::jthread([&] { release.set_value(); });
        }
        pending.reset();
        EXPECT_EQ(service->answered.load(), c.waited);
        if (!c.waited) {
            release.set_value();
        }
        EXPECT_TRUE(poll_until([] { return !end_call_thread_running(); }));
    }
}

TEST(EndCalls, TheTestModesCallPostsThePrettyProtocolAndSaysHowItWent) {
    struct Case {
        bool is_quillet;
        const char* status_line;
        const char* protocol;
        const char* line;
    };
    const Case cases[] = {
        {false, "200 OK", "whip", "[tandra-live] test: the end call was answered\n"},
        {true, "204 No Content", "quillet", "[tandra-live] test: the end call was answered\n"},
        {false, "500 Internal Server Error", "whip",
         "[tandra-live] test: the end call failed: the test address answered 500\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status_line);
        StandInService service(c.status_line, "");
        std::vector<std::string> log;
        end_call_test(TestEndCall{service.address("/end"), c.is_quillet},
                      [&](std::string_view line) { log.emplace_back(line); });
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0], c.line);
        const std::string& request = service.request();
        EXPECT_TRUE(request.starts_with("POST /end HTTP/1.1\r\n")) << request;
        EXPECT_NE(request.find("\r\nContent-Type: application/json; charset=utf-8\r\n"),
                  std::string::npos)
            << request;
        EXPECT_TRUE(
            request.ends_with("\r\n\r\n{\n  \"protocol\": \"" + std::string(c.protocol) + "\"\n}"))
            << request;
    }
    std::vector<std::string> log;
    end_call_test(TestEndCall{"http://127.0.0.1:9/end", false},
                  [&](std::string_view line) { log.emplace_back(line); });
    ASSERT_EQ(log.size(), 1u);
    EXPECT_TRUE(log[0].starts_with("[tandra-live] test: the end call failed: ")) << log[0];
    EXPECT_GT(log[0].size(), std::string("[tandra-live] test: the end call failed: \n").size());
    {
        StandInService service("200 OK", "");
        ::testing::internal::CaptureStderr();
        end_call_test(TestEndCall{service.address("/end"), true}, nullptr);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                  "[tandra-live] test: the end call was answered\n");
    }
    // Only http and https are ever sent to: a test address cannot read a local file.
    log.clear();
    end_call_test(TestEndCall{"file:///etc/passwd", false},
                  [&](std::string_view line) { log.emplace_back(line); });
    ASSERT_EQ(log.size(), 1u);
    EXPECT_TRUE(log[0].starts_with("[tandra-live] test: the end call failed: ")) << log[0];
}

TEST(EndCalls, TheTestAddressNeedsTheHooksAndATestIngest) {
    struct Case {
        const char* hooks;
        const char* ingest;
        const char* end;
        std::optional<std::string> url;
    };
    const Case cases[] = {
        {"1", "rtmp://127.0.0.1/live", "http://127.0.0.1:1/end", "http://127.0.0.1:1/end"},
        {nullptr, "rtmp://127.0.0.1/live", "http://127.0.0.1:1/end", std::nullopt},
        {"yes", "rtmp://127.0.0.1/live", "http://127.0.0.1:1/end", std::nullopt},
        {"1", nullptr, "http://127.0.0.1:1/end", std::nullopt},
        {"1", "rtmp://127.0.0.1/live", nullptr, std::nullopt},
        {"1", "rtmp://127.0.0.1/live", "", std::nullopt},
    };
    const auto put = [](const char* name, const char* value) {
        if (value == nullptr) {
            unsetenv(name);
        } else {
            setenv(name, value, 1);
        }
    };
    for (const Case& c : cases) {
        put("TANDRA_TEST_HOOKS", c.hooks);
        put("TANDRA_TEST_QUILLET_INGEST", c.ingest);
        put("TANDRA_TEST_ORBISK_END_URL", c.end);
        EXPECT_EQ(test_end_url(), c.url) << (c.hooks ? c.hooks : "-") << (c.ingest ? "+" : "-");
    }
    put("TANDRA_TEST_HOOKS", nullptr);
    put("TANDRA_TEST_QUILLET_INGEST", nullptr);
    put("TANDRA_TEST_ORBISK_END_URL", nullptr);
}

}  // namespace
}  // namespace tandra::orbisk
