// An open core follows the streaming service's stream information for the signed-in account: the
// follower polls it and runs the events worker on the service's event stream; core_close has
// joined both when it returns. Against the tests' streaming service (HTTPS on this machine with
// the test's own authority), whose client the process's holder keeps before the core opens.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/c_interface_support.h"
#include "ffi/tandra_core.h"
#include "services/orbisk/https_service_client.h"
#include "services/orbisk/testing/orbisk_test_service.h"
#include "services/requests/service_holder.h"

namespace tandra {
namespace {

using orbisk::testing::long_bound;
using orbisk::testing::OrbiskTestService;
using orbisk::testing::test_session;

size_t service_threads() {
    const std::vector<std::string> names = ffi_testing::core_threads();
    return std::ranges::count_if(names, [](const std::string& name) {
        return name.starts_with("tandra-orbisk");
    });
}

template <typename Done>
bool wait_until(Done done) {
    const auto until = std::chrono::steady_clock::now() + long_bound;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= until) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

TEST(CoreServiceFollower, AnOpenCoreFollowsTheServiceAndItsCloseJoinsTheFollower) {
    ffi_testing::ScopedEnv memory("TANDRA_ACCOUNT_STORE", "memory");
    OrbiskTestService service;
    service.set_routes(
        {{"GET /api/users/me/stream-info", {{200, R"({"title":"Polled"})"}}},
         {"GET /api/users/me/stream-info/events",
          {{200, "sse:data: {\"title\":\"Pushed\"}\n\n|hold"}}}});
    const Session session = test_session();
    ASSERT_TRUE(service_holder().set(std::make_shared<orbisk::HttpsServiceClient>(
        service.options([session] { return std::optional<Session>(session); }))));
    ASSERT_EQ(service_threads(), 0u);

    ::testing::internal::CaptureStderr();
    TandraCore* core = core_open(nullptr, nullptr);
    ASSERT_NE(core, nullptr);
    const auto asked = [&](const std::string& line) {
        const auto lines = service.request_lines();
        return std::ranges::find(lines, line) != lines.end();
    };
    EXPECT_TRUE(wait_until([&] {
        return asked("GET /api/users/me/stream-info") &&
               asked("GET /api/users/me/stream-info/events");
    }));
    // The follower and the events worker, whose stream stays open.
    EXPECT_EQ(service_threads(), 2u);

    core_close(core);
    EXPECT_EQ(service_threads(), 0u);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(log.find(session.access_token), std::string::npos) << log;
    EXPECT_EQ(log.find("/stream-info"), std::string::npos) << log;

    // A core opened later follows again with the client the holder keeps.
    core = core_open(nullptr, nullptr);
    ASSERT_NE(core, nullptr);
    const auto events_asked = [&] {
        return std::ranges::count(service.request_lines(), "GET /api/users/me/stream-info/events");
    };
    const auto events_before = events_asked();
    EXPECT_TRUE(wait_until([&] { return events_asked() > events_before; }));
    core_close(core);
    EXPECT_EQ(service_threads(), 0u);
}

}  // namespace
}  // namespace tandra
