#include "diagnostics/log_upload/log_service.h"

#include <cstdlib>
#include <string>
#include <utility>

#include "base/unicode.h"
#include "json/text_reader.h"
#include "net/http_post/http_post.h"

namespace tandra {

namespace {

// The makers' service; only its scheme and the "/upload" path are fixed.
constexpr const char* built_in_address = "https://logs.tandra.studio/upload";

json::Value error_answer(std::string message) {
    json::Object out;
    out.insert_or_assign("error", json::Value(std::move(message)));
    return json::Value(std::move(out));
}

}  // namespace

std::string log_upload_address() {
    const char* set = std::getenv("TANDRA_LOG_UPLOAD_URL");
    if (set != nullptr && is_valid_utf8(set)) {
        return set;
    }
    return built_in_address;
}

Result<LogServiceReply> post_log(const std::string& address, const LogUploadRequest& request) {
    Result<HttpReply> reply = http_post(HttpPost{.address = address,
                                                 .headers = request.headers,
                                                 .user_agent = request.user_agent,
                                                 .body = request.body,
                                                 .time_limit_s = log_upload_time_limit_s,
                                                 .answer_limit = log_answer_limit});
    if (!reply) {
        return fail("Couldn't reach the log service: " + reply.error().message);
    }
    return LogServiceReply{.status = reply->status, .body = std::move(reply->body)};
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
