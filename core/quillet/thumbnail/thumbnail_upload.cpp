#include "quillet/thumbnail/thumbnail_upload.h"

#include <curl/curl.h>

#include <cstdio>
#include <memory>
#include <thread>
#include <utility>

#include "json/text_reader.h"
#include "json/value.h"

namespace tandra::quillet {
namespace {

constexpr const char* operation = "the thumbnail upload";

struct Answer {
    long status = 0;
    std::string body;
};

struct Received {
    std::string body;
    bool over = false;
};

size_t keep_body(char* data, size_t size, size_t count, void* user) {
    auto* received = static_cast<Received*>(user);
    const size_t bytes = size * count;
    if (received->body.size() + bytes > thumbnail_answer_limit) {
        received->over = true;
        return 0;  // ends the transfer
    }
    received->body.append(data, bytes);
    return bytes;
}

// The host of the API base, for texts: never the path.
std::string host_of(std::string_view address) {
    const size_t scheme = address.find("://");
    std::string_view rest = scheme == std::string_view::npos ? address : address.substr(scheme + 3);
    return std::string(rest.substr(0, rest.find_first_of("/?")));
}

std::expected<Answer, std::string> post_once(const ThumbnailService& service,
                                             const std::string& address, const std::string& token,
                                             std::span<const uint8_t> jpeg) {
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) {
        return std::unexpected("couldn't reach Orbisk: the HTTP client could not start");
    }
    curl_slist* headers = nullptr;
    headers = curl_slist_append(headers, "Content-Type: image/jpeg");
    const std::string bearer = "Authorization: Bearer " + token;
    headers = curl_slist_append(headers, bearer.c_str());
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> header_list(headers,
                                                                            curl_slist_free_all);
    curl_slist* resolve = nullptr;
    for (const std::string& entry : service.resolve) {
        resolve = curl_slist_append(resolve, entry.c_str());
    }
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> resolve_list(resolve,
                                                                             curl_slist_free_all);
    Received received;
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, address.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, reinterpret_cast<const char*>(jpeg.data()));
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(jpeg.size()));
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, keep_body);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &received);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, static_cast<long>(service.time_limit.count()));
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    if (!service.trust_file.empty()) {
        curl_easy_setopt(c, CURLOPT_CAINFO, service.trust_file.c_str());
    }
    if (resolve != nullptr) {
        curl_easy_setopt(c, CURLOPT_RESOLVE, resolve);
    }
    const CURLcode result = curl_easy_perform(c);
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    if (result != CURLE_OK && !(received.over && status != 0)) {
        return std::unexpected("couldn't reach Orbisk (" + host_of(service.api_base) +
                               "): " + curl_easy_strerror(result));
    }
    // A body past the limit, or one that could not be read, counts as empty.
    return Answer{status, received.over ? std::string() : std::move(received.body)};
}

// The answer's "message" as the service client reads error answers: a text, or the first text of
// a list.
std::optional<std::string> message_of(const std::string& body) {
    auto value = json::parse_json_value(body);
    if (!value) {
        return std::nullopt;
    }
    const json::Value* message = value->find("message");
    if (message == nullptr) {
        return std::nullopt;
    }
    if (const std::string* text = message->if_string()) {
        return *text;
    }
    if (const json::Array* list = message->if_array(); list && !list->empty()) {
        if (const std::string* first = list->front().if_string()) {
            return *first;
        }
    }
    return std::nullopt;
}

void write_line(const ThumbnailService& service, const std::string& line) {
    if (service.log) {
        service.log(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

}  // namespace

std::optional<std::string> upload_stream_thumbnail(const ThumbnailService& service,
                                                   std::string_view broadcast_path,
                                                   std::span<const uint8_t> jpeg) {
    const std::string address =
        service.api_base + "/streams/" + std::string(broadcast_path) + "/thumbnail";
    if (!service.session) {
        return "not signed in";
    }
    std::expected<ServiceSession, std::string> session = service.session(thumbnail_token_margin);
    if (!session) {
        return session.error();
    }
    std::expected<Answer, std::string> answer = post_once(service, address, session->access_token, jpeg);
    // A refused token: first asked again with the session read afresh after a short wait, then
    // after a forced refresh; then the answer stands. The session is never dropped here.
    for (int step = 0; answer && answer->status == 401 && step < 2; ++step) {
        if (step == 0) {
            write_line(service, std::string(operation) + " answered 401 with a token valid for " +
                                    std::to_string(session->valid_for.count()) +
                                    "s more: asking again in " +
                                    std::to_string(service.retry_wait.count()) +
                                    " ms before touching the session");
            std::this_thread::sleep_for(service.retry_wait);
            session = service.session(thumbnail_token_margin);
        } else {
            session = service.refresh ? service.refresh()
                                      : std::expected<ServiceSession, std::string>(
                                            std::unexpected("not signed in"));
        }
        if (!session) {
            return "not signed in";
        }
        answer = post_once(service, address, session->access_token, jpeg);
        if (answer && answer->status == 401 && step == 1) {
            write_line(service, std::string(operation) +
                                    " still answered 401; the session is kept (not signed out)");
        }
    }
    if (!answer) {
        return answer.error();
    }
    if (answer->status >= 200 && answer->status <= 299) {
        return std::nullopt;
    }
    return message_of(answer->body)
        .value_or("the thumbnail wasn't taken (HTTP " + std::to_string(answer->status) + ")");
}

std::optional<std::string> upload_nothing(std::span<const uint8_t>) { return std::nullopt; }

ThumbnailUploader broadcast_uploader(std::shared_ptr<const ThumbnailService> service,
                                     std::string broadcast_path) {
    return [service = std::move(service), path = std::move(broadcast_path)](
               std::span<const uint8_t> jpeg) { return upload_stream_thumbnail(*service, path, jpeg); };
}

ThumbnailUploader null_uploader() { return upload_nothing; }

}  // namespace tandra::quillet
