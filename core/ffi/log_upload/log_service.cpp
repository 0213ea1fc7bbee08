#include "ffi/log_upload/log_service.h"

#include <curl/curl.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "base/unicode.h"
#include "json/text_reader.h"

namespace tandra {

namespace {

// The makers' service; only its scheme and the "/upload" path are fixed.
constexpr const char* built_in_address = "https://logs.tandra.studio/upload";

json::Value error_answer(std::string message) {
    json::Object out;
    out.insert_or_assign("error", json::Value(std::move(message)));
    return json::Value(std::move(out));
}

struct BodySink {
    std::string body;
    bool over_limit = false;
};

// Keeps at most the answer limit; past it the transfer is ended, and what was read is the answer.
size_t keep_body(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<BodySink*>(user);
    const size_t n = size * count;
    if (sink->body.size() + n > log_answer_limit) {
        sink->body.append(data, log_answer_limit - sink->body.size());
        sink->over_limit = true;
        return 0;
    }
    sink->body.append(data, n);
    return n;
}

struct CurlEasyFree {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct CurlListFree {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

}  // namespace

std::string log_upload_address() {
    const char* set = std::getenv("TANDRA_LOG_UPLOAD_URL");
    if (set != nullptr && is_valid_utf8(set)) {
        return set;
    }
    return built_in_address;
}

Result<LogServiceReply> post_log(const std::string& address, const LogUploadRequest& request) {
    static std::once_flag initialised;
    std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    std::unique_ptr<CURL, CurlEasyFree> curl(curl_easy_init());
    if (!curl) {
        return fail("Couldn't reach the log service: the HTTP client could not start");
    }
    std::unique_ptr<curl_slist, CurlListFree> headers;
    for (const auto& [name, value] : request.headers) {
        const std::string line = name + ": " + value;
        curl_slist* grown = curl_slist_append(headers.get(), line.c_str());
        if (grown == nullptr) {
            return fail("Couldn't reach the log service: out of memory");
        }
        (void)headers.release();
        headers.reset(grown);
    }
    // No "Expect: 100-continue" round trip before the body.
    curl_slist* grown = curl_slist_append(headers.get(), "Expect:");
    if (grown == nullptr) {
        return fail("Couldn't reach the log service: out of memory");
    }
    (void)headers.release();
    headers.reset(grown);

    BodySink sink;
    char error_text[CURL_ERROR_SIZE] = {};
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, address.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, log_upload_time_limit_s);
    curl_easy_setopt(c, CURLOPT_USERAGENT, request.user_agent.c_str());
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, request.body.data());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, keep_body);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error_text);
    const CURLcode done = curl_easy_perform(c);
    if (done != CURLE_OK && !(done == CURLE_WRITE_ERROR && sink.over_limit)) {
        const std::string why = error_text[0] != '\0' ? error_text : curl_easy_strerror(done);
        return fail("Couldn't reach the log service: " + why);
    }
    LogServiceReply reply;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &reply.status);
    reply.body = std::move(sink.body);
    return reply;
}

json::Value log_service_answer(const LogServiceReply& reply) {
    // A body that is not JSON counts as an answer without members.
    auto parsed = json::parse_json_value(reply.body);
    const json::Value none;
    const json::Value& answer = parsed ? *parsed : none;
    const auto text_member = [&answer](std::string_view key) -> const std::string* {
        const json::Value* member = answer.find(key);
        return member != nullptr ? member->if_string() : nullptr;
    };
    if (reply.status != 200 && reply.status != 201) {
        if (const std::string* error = text_member("error")) {
            return error_answer(*error);
        }
        return error_answer("The log service answered " + std::to_string(reply.status));
    }
    const std::string* url = text_member("url");
    if (url == nullptr || url->empty()) {
        return error_answer("The log service answered without a link");
    }
    const std::string* expires = text_member("expires_at");
    json::Object out;
    out.insert_or_assign("url", json::Value(*url));
    out.insert_or_assign("expires_at", json::Value(expires != nullptr ? *expires : std::string()));
    return json::Value(std::move(out));
}

json::Value upload_log(const std::filesystem::path& path, std::string_view kind,
                       std::string_view version, std::string_view system,
                       const std::string& address) {
    Result<LogUploadRequest> request = log_upload_request(path, kind, version, system);
    if (!request) {
        return error_answer(request.error().message);
    }
    Result<LogServiceReply> reply = post_log(address, *request);
    if (!reply) {
        return error_answer(reply.error().message);
    }
    return log_service_answer(*reply);
}

}  // namespace tandra
