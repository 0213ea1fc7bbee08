// The streaming service's start puts one client in the holder and keeps it for later starts; the
// live control's end call of a stopped stream reaches the service over HTTPS (the tests' service
// with its own authority) as stop-quillet or stop-whip, and sends nothing without a client.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "live/end_calls.h"
#include "live/end_notices.h"
#include "secrets/memory_secret_store.h"
#include "services/orbisk/https_service_client.h"
#include "services/orbisk/testing/orbisk_test_service.h"
#include "services/start/streaming_service_start.h"

namespace tandra {
namespace {

using orbisk::testing::OrbiskTestService;
using orbisk::testing::test_session;

TEST(ServiceApiBase, TheNamedAddressOrTheBuiltInOne) {
    EXPECT_EQ(service_api_base("https://api.example.test/api"), "https://api.example.test/api");
    EXPECT_EQ(service_api_base(nullptr), built_in_service_api);
    EXPECT_EQ(service_api_base(""), built_in_service_api);
    EXPECT_EQ(service_api_base("https://api.\xff.test"), built_in_service_api);
}

TEST(StreamingServiceStart, TheFirstClientIsKeptAndLaterAddressesAreIgnored) {
    ServiceHolder holder;
    std::vector<std::string> made;
    const ServiceClientMaker make = [&](const std::string& api_base) {
        made.push_back(api_base);
        return orbisk::service_session_new(api_base, std::make_shared<MemorySecretStore>());
    };
    const auto first = start_streaming_service("https://one.test/api", holder, make);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->api_base(), "https://one.test/api");
    const auto second = start_streaming_service("https://two.test/api", holder, make);
    EXPECT_EQ(second, first);
    EXPECT_EQ(made, std::vector<std::string>{"https://one.test/api"});
    live::set_service_end_call({});
}

bool wait_for_line(const OrbiskTestService& service, const std::string& line) {
    const auto until = std::chrono::steady_clock::now() + orbisk::testing::long_bound;
    while (std::chrono::steady_clock::now() < until) {
        const auto lines = service.request_lines();
        if (std::ranges::find(lines, line) != lines.end()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

TEST(ServiceEndCall, AStoppedStreamIsEndedAtTheServiceWithTheHeldClient) {
    OrbiskTestService service;
    service.set_routes({{"POST /api/streams/stop-quillet", {{204, ""}}},
                        {"POST /api/streams/stop-whip", {{200, "{}"}}}});
    ServiceHolder holder;
    const Session session = test_session();
    const ServiceClientMaker make = [&](const std::string&) {
        return std::make_shared<orbisk::HttpsServiceClient>(
            service.options([session] { return std::optional<Session>(session); }));
    };
    // Without a client nothing is sent.
    live::set_service_end_call(held_service_end_call(holder));
    EXPECT_FALSE(live::start_end_call("quillet"));

    ASSERT_NE(start_streaming_service(service.api_base(), holder, make), nullptr);
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(live::start_end_call("quillet"));
    EXPECT_TRUE(wait_for_line(service, "POST /api/streams/stop-quillet"));
    EXPECT_TRUE(live::start_end_call("whip"));
    EXPECT_TRUE(wait_for_line(service, "POST /api/streams/stop-whip"));
    EXPECT_EQ(live::wait_end_notices(orbisk::testing::long_bound), 0u);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(log.find(session.access_token), std::string::npos) << log;

    for (const json::Value& request : service.requests()) {
        EXPECT_EQ(*request.find("authorization")->if_string(), "Bearer " + session.access_token);
    }
    live::set_service_end_call({});
}

}  // namespace
}  // namespace tandra
