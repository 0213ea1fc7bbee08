#include "net/service_calls/end_calls.h"

#include <cstdio>
#include <cstdlib>
#include <span>
#include <utility>

#include "base/test_hooks.h"
#include "json/write.h"
#include "net/http_post/http_post.h"
#include "net/service_calls/service_calls.h"

namespace tandra::orbisk {
namespace {

std::string_view protocol_word(bool is_quillet) {
    return is_quillet ? "quillet" : "whip";
}

}  // namespace

void end_call_real(RealEndCall job) {
    if (job.client == nullptr) {
        return;
    }
    if (job.is_quillet) {
        (void)stop_quillet_stream(*job.client);
        return;
    }
    (void)job.client->call_service_api("POST", "/streams/stop-whip", json::Value(json::Object{}));
}

void end_call_test(TestEndCall job, const EndCallLog& log) {
    json::Object body;
    body.emplace("protocol", std::string(protocol_word(job.is_quillet)));
    const std::string text = json::to_pretty_text(json::Value(std::move(body)));
    Result<HttpReply> reply = http_post(
        HttpPost{.address = job.address,
                 .headers = {{"Content-Type", "application/json; charset=utf-8"}},
                 .user_agent = {},
                 .body = std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()),
                 .time_limit_s = 60,
                 .answer_limit = 65536});
    std::string why;
    if (!reply) {
        why = reply.error().message;
    } else if (reply->status < 200 || reply->status > 299) {
        why = "the test address answered " + std::to_string(reply->status);
    }
    const std::string line = why.empty()
                                 ? std::string("[tandra-live] test: the end call was answered\n")
                                 : "[tandra-live] test: the end call failed: " + why + "\n";
    if (log) {
        log(line);
    } else {
        std::fputs(line.c_str(), stderr);
    }
}

std::optional<std::string> test_end_url() {
    const char* ingest = std::getenv("TANDRA_TEST_QUILLET_INGEST");
    const char* end = std::getenv("TANDRA_TEST_ORBISK_END_URL");
    if (!test_hooks_enabled() || ingest == nullptr || *ingest == '\0' || end == nullptr ||
        *end == '\0') {
        return std::nullopt;
    }
    return std::string(end);
}

bool start_end_call(EndCall job, PendingEndCalls& pending, EndCallLog log) {
    auto call = [job = std::move(job), log = std::move(log)]() mutable {
        if (auto* real = std::get_if<RealEndCall>(&job)) {
            end_call_real(std::move(*real));
        } else {
            end_call_test(std::move(std::get<TestEndCall>(job)), log);
        }
    };
    return pending.start("tandra-orbisk-end", std::move(call));
}

}  // namespace tandra::orbisk
