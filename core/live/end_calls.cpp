#include "live/end_calls.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <span>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "base/test_hooks.h"
#include "base/thread.h"
#include "base/unicode.h"
#include "json/value.h"
#include "json/write.h"
#include "live/end_notices.h"
#include "net/http_post/http_post.h"

namespace tandra::live {

namespace {

struct EndCallSlot {
    std::mutex mutex;  // "service end call"
    ServiceEndCall call;
};

EndCallSlot& end_call_slot() {
    static EndCallSlot slot;
    return slot;
}

// The words of the text, split at Unicode white space.
std::vector<std::string> words_of(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t start = pos;
        const std::optional<char32_t> c = decode_utf8_at(text, pos);
        if (!c) {
            word.push_back(text[start]);
            pos = start + 1;
            continue;
        }
        if (is_white_space(*c)) {
            if (!word.empty()) {
                words.push_back(std::move(word));
                word.clear();
            }
            continue;
        }
        word.append(text.substr(start, pos - start));
    }
    if (!word.empty()) {
        words.push_back(std::move(word));
    }
    return words;
}

void write_line(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

// Runs the job on "tandra-orbisk-end", counted among the pending end notices.
bool run_counted(std::function<void()> job) {
    raise_end_notices();
    try {
        std::thread([job = std::move(job)] {
            set_current_thread_name("tandra-orbisk-end");
            job();
            lower_end_notices();
        }).detach();
    } catch (const std::system_error&) {
        lower_end_notices();
        return false;
    }
    return true;
}

}  // namespace

std::optional<TestIngestWords> test_quillet_ingest() {
    if (!test_hooks_enabled()) {
        return std::nullopt;
    }
    const char* ingest = std::getenv("TANDRA_TEST_QUILLET_INGEST");
    if (ingest == nullptr) {
        return std::nullopt;
    }
    std::vector<std::string> words = words_of(ingest);
    if (words.size() < 2) {
        return std::nullopt;
    }
    return TestIngestWords{std::move(words[0]), std::move(words[1])};
}

std::optional<std::string> test_end_url() {
    if (!test_quillet_ingest()) {
        return std::nullopt;
    }
    const char* address = std::getenv("TANDRA_TEST_ORBISK_END_URL");
    if (address == nullptr || !is_valid_utf8(address)) {
        return std::nullopt;
    }
    return std::string(address);
}

std::string end_call_test_body(bool is_quillet) {
    return json::to_pretty_text(
        json::Value(json::Object{{"protocol", json::Value(is_quillet ? "quillet" : "whip")}}));
}

void end_call_test(const std::string& address, bool is_quillet) {
    const std::string body = end_call_test_body(is_quillet);
    HttpPost request;
    request.address = address;
    request.headers = {{"Content-Type", "application/json; charset=utf-8"}};
    request.body = std::span(reinterpret_cast<const uint8_t*>(body.data()), body.size());
    const Result<HttpReply> reply = http_post(request);
    if (!reply) {
        write_line(std::string(end_call_failed_prefix) + reply.error().message + "\n");
        return;
    }
    if (reply->status < 200 || reply->status > 299) {
        write_line(std::string(end_call_failed_prefix) + "status " + std::to_string(reply->status) +
                   "\n");
        return;
    }
    write_line(std::string(end_call_answered_line));
}

void set_service_end_call(ServiceEndCall call) {
    EndCallSlot& slot = end_call_slot();
    std::lock_guard guard(slot.mutex);
    slot.call = std::move(call);
}

bool start_end_call(std::string_view protocol) {
    const bool is_quillet = protocol == "quillet";
    if (std::optional<std::string> address = test_end_url()) {
        return run_counted([address = std::move(*address), is_quillet] {
            end_call_test(address, is_quillet);
        });
    }
    ServiceEndCall call;
    {
        EndCallSlot& slot = end_call_slot();
        std::lock_guard guard(slot.mutex);
        call = slot.call;
    }
    if (!call) {
        return false;  // the service's side was never set up in this run
    }
    std::optional<std::function<void()>> job = call(is_quillet);
    if (!job || !*job) {
        return false;
    }
    return run_counted(std::move(*job));
}

void end_service_stream(std::string_view protocol) { (void)start_end_call(protocol); }

void spawn_service_quillet_stop() { end_service_stream("quillet"); }

}  // namespace tandra::live
