// What going live over Quillet asks of the streaming service, against a scripted client.

#include "quillet/golive/quillet_service.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "json/text_reader.h"
#include "json/write.h"

namespace tandra::quillet {
namespace {

using orbisk::ServiceAnswer;
using orbisk::ServiceError;
using orbisk::ServiceResult;

// Answers each path from its script (the last answer repeating) and notes every call.
class PathScript final : public orbisk::ServiceClient {
  public:
    std::map<std::string, std::vector<ServiceResult<ServiceAnswer>>> answers;
    std::vector<std::string> calls;  // "METHOD path body"
    std::mutex mutex;

    ServiceResult<ServiceAnswer> call_service_api(std::string_view method, std::string_view path,
                                                  std::optional<json::Value> body) override {
        std::lock_guard guard(mutex);
        calls.push_back(std::string(method) + " " + std::string(path) + " " +
                        (body ? json::to_compact_text(*body) : "-"));
        auto& list = answers[std::string(path)];
        if (list.empty()) {
            return ServiceAnswer{404, json::Value(nullptr)};
        }
        ServiceResult<ServiceAnswer> answer = list.front();
        if (list.size() > 1) {
            list.erase(list.begin());
        }
        return answer;
    }
    ServiceResult<std::string> account_user_id() override { return std::string("u1"); }
    size_t count() {
        std::lock_guard guard(mutex);
        return calls.size();
    }
};

ServiceAnswer answer(uint16_t status, std::string_view body) {
    auto value = json::parse_json_value(body);
    return ServiceAnswer{status, value ? *value : json::Value(nullptr)};
}

TEST(QuilletService, TheAdmissionSaysWhereToPublish) {
    PathScript service;
    service.answers["/streams/admission-quillet"] = {answer(
        200, R"({"publishUrl":"https://ingest.example:4443/","broadcastPath":"live/b1","ingestOrigin":"eu"})")};
    const auto admission = request_quillet_admission(service);
    ASSERT_TRUE(admission) << admission.error().text;
    EXPECT_EQ(*admission, (QuilletAdmission{"https://ingest.example:4443/", "live/b1", "eu"}));
    EXPECT_EQ(service.calls, (std::vector<std::string>{"POST /streams/admission-quillet {}"}));
}

TEST(QuilletService, ARefusedOrEmptyAdmissionIsItsText) {
    PathScript service;
    service.answers["/streams/admission-quillet"] = {answer(403, "{}")};
    EXPECT_EQ(request_quillet_admission(service).error().text, admission_refused_text);
    service.answers["/streams/admission-quillet"] = {answer(409, R"({"message":"Already live."})")};
    EXPECT_EQ(request_quillet_admission(service).error().text, "Already live.");
    service.answers["/streams/admission-quillet"] = {answer(200, R"({"publishUrl":"https://x"})")};
    EXPECT_EQ(request_quillet_admission(service).error().text, no_publish_address_text);
    service.answers["/streams/admission-quillet"] = {
        std::unexpected(ServiceError{ServiceError::Kind::call, "couldn't reach Orbisk: timed out"})};
    EXPECT_EQ(request_quillet_admission(service).error().text, "couldn't reach Orbisk: timed out");
}

TEST(QuilletService, AQuilletAdmissionWithAnEmptyIngestOriginHasNone) {
    PathScript service;
    service.answers["/streams/admission-quillet"] = {
        answer(200, R"({"publishUrl":"https://x/","broadcastPath":"b","ingestOrigin":""})")};
    const auto admission = request_quillet_admission(service);
    ASSERT_TRUE(admission) << admission.error().text;
    EXPECT_EQ(admission->ingest_origin, std::nullopt);
}

// One answer of the service and what each admission makes of it: the address, or the error's
// text. Both admissions read a refusal alike.
struct AdmissionCase {
    const char* name;
    ServiceResult<ServiceAnswer> answer;
    std::string whip;     // the WHIP admission's address or error text
    std::string quillet;  // the Quillet admission's publish URL or error text
};

TEST(QuilletService, BothAdmissionsReadTheServicesAnswerAlike) {
    const std::string not_now = admission_refused_text;
    const std::string nowhere = no_publish_address_text;
    const std::vector<AdmissionCase> cases = {
        {"admitted", answer(200, R"({"whipUrl":"https://whip.example/w/1","publishUrl":"https://q/",)"
                                 R"("broadcastPath":"live/b"})"),
         "https://whip.example/w/1", "https://q/"},
        {"allowed true", answer(201, R"({"allowed":true,"whipUrl":"https://w","publishUrl":"https://q",)"
                                     R"("broadcastPath":"b"})"),
         "https://w", "https://q"},
        {"not allowed, a reason", answer(200, R"({"allowed":false,"reason":"Verify your email first.",)"
                                              R"("whipUrl":"https://w"})"),
         "Verify your email first.", "Verify your email first."},
        {"not allowed, a reason that isn't text",
         answer(200, R"({"allowed":false,"reason":7,"message":"Words."})"), not_now, not_now},
        {"not allowed, only a message", answer(200, R"({"allowed":false,"message":"Banned."})"),
         "Banned.", "Banned."},
        {"not allowed, an empty reason", answer(200, R"({"allowed":false,"reason":""})"), "", ""},
        {"not allowed, no words", answer(200, R"({"allowed":false})"), not_now, not_now},
        {"allowed not a boolean", answer(200, R"({"allowed":"no","whipUrl":"https://w",)"
                                              R"("publishUrl":"https://q","broadcastPath":"b"})"),
         "https://w", "https://q"},
        {"allowed, no address", answer(200, R"({"allowed":true})"), nowhere, nowhere},
        {"empty addresses", answer(200, R"({"whipUrl":"","publishUrl":"","broadcastPath":""})"),
         nowhere, nowhere},
        {"addresses that aren't text", answer(200, R"({"whipUrl":1,"publishUrl":[],"broadcastPath":{}})"),
         nowhere, nowhere},
        {"not an object", answer(200, R"(["https://w"])"), nowhere, nowhere},
        {"403 without words", answer(403, "{}"), not_now, not_now},
        {"403 with a list of words", answer(403, R"({"message":["Suspended."]})"), "Suspended.",
         "Suspended."},
        {"500 without words", answer(500, "{}"), "couldn't reach Orbisk: status 500",
         "couldn't reach Orbisk: status 500"},
        {"503 with words", answer(503, R"({"message":"Down for upkeep."})"), "Down for upkeep.",
         "Down for upkeep."},
        {"the call failed",
         std::unexpected(ServiceError{ServiceError::Kind::call, "couldn't reach Orbisk: timed out"}),
         "couldn't reach Orbisk: timed out", "couldn't reach Orbisk: timed out"},
    };
    for (const AdmissionCase& one : cases) {
        SCOPED_TRACE(one.name);
        PathScript service;
        service.answers["/streams/admission-whip"] = {one.answer};
        service.answers["/streams/admission-quillet"] = {one.answer};
        const ServiceResult<std::string> whip = whip_admission(service);
        EXPECT_EQ(whip ? *whip : whip.error().text, one.whip);
        const ServiceResult<QuilletAdmission> quillet = request_quillet_admission(service);
        EXPECT_EQ(quillet ? quillet->publish_url : quillet.error().text, one.quillet);
        EXPECT_EQ(service.calls, (std::vector<std::string>{"POST /streams/admission-whip {}",
                                                           "POST /streams/admission-quillet {}"}));
    }
}

TEST(QuilletService, TheTitleAndCategoryArePutAsGiven) {
    PathScript service;
    service.answers["/users/me/stream-info"] = {answer(200, "{}"), answer(400, R"({"message":"Unknown category."})"),
                                                answer(500, "{}")};
    EXPECT_TRUE(set_stream_title(service, StreamTitle{" Hi ", "just-chatting"}));
    EXPECT_EQ(service.calls.back(),
              R"(PUT /users/me/stream-info {"categorySlug":"just-chatting","title":" Hi "})");
    EXPECT_EQ(set_stream_title(service, StreamTitle{"Hi", "nope"}).error().text, "Unknown category.");
    // Without the service's own words the status is named.
    EXPECT_EQ(set_stream_title(service, StreamTitle{"Hi", "chess"}).error().text,
              "couldn't set the title (status 500)");
}

TEST(QuilletService, AReconnectAsksForANewAdmissionAndTellsARefusalFromOtherFailures) {
    auto service = std::make_shared<PathScript>();
    service->answers["/streams/admission-quillet"] = {
        answer(200, R"({"publishUrl":"https://relay.example/q//","broadcastPath":"live/b2"})"),
        answer(403, "{}"),
        std::unexpected(ServiceError{ServiceError::Kind::call, "couldn't reach Orbisk: down"})};
    const PublishTargetSource source = readmit_publish_target(service);
    const auto first = source();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->address, "https://relay.example/q/orbisk/live/b2");
    EXPECT_EQ(first->ingest_host, "relay.example");
    const auto refused = source();
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, 0);
    const auto failed = source();
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().kind, 1);
    EXPECT_EQ(failed.error().text, "couldn't reach Orbisk: down");
}

TEST(QuilletService, AFailureOnceAdmittedSendsTheEndNoticeOnItsOwnThread) {
    auto service = std::make_shared<PathScript>();
    service->answers["/streams/stop-quillet"] = {answer(200, "{}")};
    PendingEndCalls pending;
    const json::Value reply = fail_with_end_notice(service, "no canvas", pending);
    EXPECT_EQ(json::to_compact_text(reply), R"({"error":"no canvas"})");
    ASSERT_TRUE(pending.wait_until_none(std::chrono::steady_clock::now() + std::chrono::seconds(30)));
    EXPECT_EQ(service->calls, (std::vector<std::string>{"POST /streams/stop-quillet {}"}));

    // Without a client nothing is sent.
    EXPECT_EQ(json::to_compact_text(fail_with_end_notice(nullptr, "no canvas", pending)),
              R"({"error":"no canvas"})");
    EXPECT_EQ(pending.count(), 0u);
}

}  // namespace
}  // namespace tandra::quillet
