// Going live to Orbisk over WHIP through the C interface: the signed-in account asks the tests'
// streaming service (HTTPS on this machine) for its admission, sets the title, publishes the
// program to the aiortc WHIP endpoint the admission names, and the stop tells the service the WHIP
// stream has ended. Only a missing sign-in is told to sign in; the service's refusal is its own.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "clock/renderer/renderer_handle.h"
#include "ffi/tests/live/live_road.h"
#include "live/end_calls.h"
#include "quillet/golive/start_quillet.h"
#include "services/orbisk/https_service_client.h"
#include "services/orbisk/testing/orbisk_test_service.h"
#include "services/requests/service_holder.h"
#include "services/start/streaming_service_start.h"
#include "whip/stack/tests/whip_endpoint.h"

namespace tandra::live_road {
namespace {

using orbisk::testing::OrbiskTestService;
using orbisk::testing::test_session;

// The signed-in account's client of the tests' service, for the go-live road and for the end
// calls, while it lives; the core's own again after.
class SignedIn {
  public:
    explicit SignedIn(const OrbiskTestService& service)
        : client_(std::make_shared<orbisk::HttpsServiceClient>(
              service.options([session = test_session()] { return std::optional(session); }))) {
        holder_.set(client_);
        live::set_service_end_call(held_service_end_call(holder_));
        quillet::quillet_service_source() = [client = client_] { return client; };
    }
    ~SignedIn() {
        quillet::quillet_service_source() = {};
        live::set_service_end_call(held_service_end_call(service_holder()));
    }
    SignedIn(const SignedIn&) = delete;
    SignedIn& operator=(const SignedIn&) = delete;

  private:
    std::shared_ptr<orbisk::HttpsServiceClient> client_;
    ServiceHolder holder_;
};

bool asked(const OrbiskTestService& service, const std::string& line) {
    const std::vector<std::string> lines = service.request_lines();
    return std::ranges::find(lines, line) != lines.end();
}

TEST(OrbiskWhipRoad, ASignedInAccountIsAdmittedAndPublishesWhereItsAdmissionSays) {
    whip::test::WhipEndpoint endpoint("normal");
    ASSERT_TRUE(endpoint.running());
    OrbiskTestService service;
    service.set_routes(
        {{"POST /api/streams/admission-whip",
          {{200, R"({"allowed":true,"whipUrl":")" + endpoint.url() + R"("})"}}},
         {"PUT /api/users/me/stream-info", {{200, "{}"}}},
         {"POST /api/streams/stop-whip", {{200, "{}"}}}});
    OnAir air;
    ASSERT_NE(air.core, nullptr);
    ASSERT_NE(air.renderer, nullptr);
    const SignedIn signed_in(service);

    const std::string request =
        R"([{"kind":"orbisk","protocol":"whip","dest":{"id":"orbisk"},"encoder":"x264",)"
        R"("title":"Road test","category":"just-chatting"}])";
    const json::Value answer =
        answer_of(core_live_start(air.core.get(), air.renderer, request.c_str()));
    const std::string answer_text = json::to_compact_text(answer);
    ASSERT_NE(answer.find("results"), nullptr) << answer_text;
    const json::Value& result = answer.find("results")->if_array()->front();
    EXPECT_NE(result.find("ok"), nullptr) << answer_text;
    EXPECT_EQ(text_of(result, "protocol"), "whip") << answer_text;
    EXPECT_EQ(text_of(result, "destination"), "Orbisk") << answer_text;
    EXPECT_EQ(answer_text.find("/whip"), std::string::npos) << "the answer never shows the path";
    const std::vector<std::string> before_air = service.request_lines();
    ASSERT_GE(before_air.size(), 2u);
    EXPECT_EQ(before_air[0], "POST /api/streams/admission-whip");
    EXPECT_EQ(before_air[1], "PUT /api/users/me/stream-info");
    const std::vector<json::Value> requests = service.requests();
    EXPECT_EQ(text_of(requests[0], "body"), "{}");
    EXPECT_EQ(text_of(requests[0], "authorization"), "Bearer " + test_session().access_token);
    EXPECT_EQ(text_of(requests[1], "body"), R"({"categorySlug":"just-chatting","title":"Road test"})");

    EXPECT_TRUE(wait_for([&] {
        const std::optional<std::string> progress = endpoint.progress();
        return progress && number_in(*progress, "video_frames") >= 30;
    })) << endpoint.progress().value_or("nothing decoded");
    const json::Value status = answer_of(core_live_status(air.core.get()));
    EXPECT_EQ(text_of(status, "destination_id"), "orbisk") << json::to_compact_text(status);
    EXPECT_EQ(text_of(status, "state"), "live") << json::to_compact_text(status);
    EXPECT_EQ(json::to_compact_text(status).find("/whip"), std::string::npos)
        << "the status never shows the endpoint's path: " << json::to_compact_text(status);

    // One Orbisk stream at a time, whichever way the second would send.
    for (const char* protocol : {"whip", "quillet"}) {
        const std::string second = R"([{"kind":"orbisk","protocol":")" + std::string(protocol) +
                                   R"(","dest":{"id":"orbisk-2"}}])";
        const std::string again = json::to_compact_text(
            answer_of(core_live_start_more(air.core.get(), air.renderer, second.c_str())));
        EXPECT_NE(again.find("Orbisk takes one stream at a time"), std::string::npos) << again;
    }

    EXPECT_FALSE(asked(service, "POST /api/streams/stop-whip"));
    const json::Value stopped = answer_of(core_live_stop(air.core.get()));
    ASSERT_NE(stopped.find("canvases"), nullptr) << json::to_compact_text(stopped);
    EXPECT_EQ(core_live_end_notices_wait(60000), 0u) << "the end call never returned";
    EXPECT_TRUE(asked(service, "POST /api/streams/stop-whip"));
    EXPECT_EQ(service.request_lines().back(), "POST /api/streams/stop-whip");

    const std::optional<std::string> report = endpoint.report();
    ASSERT_TRUE(report) << "the endpoint wrote no report: the stream's resource wasn't deleted";
    EXPECT_GE(number_in(*report, "video_frames"), 30) << *report;
    EXPECT_EQ(report->find(test_session().access_token), std::string::npos)
        << "the account's token never goes to the WHIP endpoint: " << *report;
}

TEST(OrbiskWhipRoad, OnlyAMissingSignInIsToldToSignIn) {
    OnAir air;
    ASSERT_NE(air.core, nullptr);
    ASSERT_NE(air.renderer, nullptr);
    const std::string request = R"({"kind":"orbisk","protocol":"whip"})";
    EXPECT_EQ(ffi_testing::take(core_live_start_one(air.core.get(), air.renderer, request.c_str())),
              R"({"error":"Sign in to Orbisk first."})");

    OrbiskTestService service;
    service.set_routes({{"POST /api/streams/admission-whip",
                         {{200, R"({"allowed":false,"reason":"Verify your email first."})"},
                          {403, "{}"}}}});
    const SignedIn signed_in(service);
    for (const char* refusal :
         {R"({"error":"Verify your email first."})",
          R"({"error":"Orbisk isn't letting this account go live right now."})"}) {
        EXPECT_EQ(
            ffi_testing::take(core_live_start_one(air.core.get(), air.renderer, request.c_str())),
            refusal);
    }
    EXPECT_EQ(core_live_end_notices_wait(60000), 0u);
    EXPECT_EQ(service.request_lines(),
              (std::vector<std::string>{"POST /api/streams/admission-whip",
                                        "POST /api/streams/admission-whip"}))
        << "a refused admission asks nothing more and sends no end call";
    EXPECT_EQ(ffi_testing::take(core_live_status(air.core.get())), "null");
}

}  // namespace
}  // namespace tandra::live_road
