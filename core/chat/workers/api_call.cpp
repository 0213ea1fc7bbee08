#include "chat/workers/api_call.h"

#include <curl/curl.h>

#include <mutex>

#include "base/ascii.h"
#include "base/unicode.h"

namespace tandra::chat {

namespace {

struct Transfer {
    const ApiRequest* request = nullptr;
    ApiAnswer answer;
};

size_t keep_body(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (transfer->answer.body.size() + n > transfer->request->max_bytes) {
        transfer->answer.too_large = true;
        return 0;
    }
    transfer->answer.body.append(data, n);
    return n;
}

size_t keep_header(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const size_t n = size * count;
    std::string_view line(data, n);
    if (line.starts_with("HTTP/")) {
        transfer->answer.headers.clear();  // a 100 Continue's headers are not the answer's
    } else if (const size_t colon = line.find(':'); colon != std::string_view::npos) {
        transfer->answer.headers.emplace_back(
            std::string(line.substr(0, colon)),
            std::string(trim_white_space(line.substr(colon + 1))));
    }
    return n;
}

int watch_stop(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* transfer = static_cast<Transfer*>(user);
    return stop_requested(transfer->request->stop) ? 1 : 0;
}

struct ListFree {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

}  // namespace

struct ApiAgent::Handle {
    CURL* curl = nullptr;
    ~Handle() {
        if (curl != nullptr) {
            curl_easy_cleanup(curl);
        }
    }
};

std::optional<std::string> answer_header(const ApiAnswer& answer, std::string_view name) {
    for (const auto& [key, value] : answer.headers) {
        if (equal_ignoring_ascii_case(key, name)) {
            return value;
        }
    }
    return std::nullopt;
}

ApiAgent::ApiAgent(ApiRoad road) : road_(std::move(road)), handle_(std::make_unique<Handle>()) {}

ApiAgent::~ApiAgent() = default;

std::expected<ApiAnswer, std::string> ApiAgent::call(const ApiRequest& request) {
    static std::once_flag initialised;
    std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    if (stop_requested(request.stop)) {
        return std::unexpected(std::string(api_call_stopped));
    }
    if (handle_->curl == nullptr) {
        handle_->curl = curl_easy_init();
        if (handle_->curl == nullptr) {
            return std::unexpected(std::string("the HTTP client could not start"));
        }
    } else {
        curl_easy_reset(handle_->curl);  // keeps the open connections
    }
    CURL* c = handle_->curl;
    Transfer transfer{&request, {}};
    std::unique_ptr<curl_slist, ListFree> resolve;
    for (const std::string& entry : road_.resolve) {
        resolve.reset(curl_slist_append(resolve.release(), entry.c_str()));
    }
    std::unique_ptr<curl_slist, ListFree> headers;
    for (const auto& [name, value] : request.headers) {
        const std::string line = value.empty() ? name + ";" : name + ": " + value;
        headers.reset(curl_slist_append(headers.release(), line.c_str()));
    }
    if (request.body && !answer_header({0, request.headers, {}, false}, "Content-Type")) {
        headers.reset(curl_slist_append(headers.release(), "Content-Type:"));
    }
    char error_text[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_URL, request.address.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(request.time_limit.count()));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, keep_body);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, keep_header);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, watch_stop);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error_text);
    curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    if (request.method == "GET") {
        curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, nullptr);
    } else if (request.body) {
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(request.body->size()));
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, request.body->data());
    } else if (request.method == "POST") {
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t{0});
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, "");
    }
    if (headers) {
        curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    }
    if (resolve) {
        curl_easy_setopt(c, CURLOPT_RESOLVE, resolve.get());
    }
    if (!road_.ca_file.empty()) {
        curl_easy_setopt(c, CURLOPT_CAINFO, road_.ca_file.c_str());
    }
    const CURLcode result = curl_easy_perform(c);
    if (result == CURLE_ABORTED_BY_CALLBACK) {
        return std::unexpected(std::string(api_call_stopped));
    }
    if (result != CURLE_OK && !(result == CURLE_WRITE_ERROR && transfer.answer.too_large)) {
        return std::unexpected(error_text[0] != 0 ? std::string(error_text)
                                                  : std::string(curl_easy_strerror(result)));
    }
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &transfer.answer.status);
    if (transfer.answer.too_large) {
        transfer.answer.body.clear();
    }
    return std::move(transfer.answer);
}

std::expected<ApiAnswer, std::string> api_call(const ApiRequest& request, const ApiRoad& road) {
    ApiAgent agent(road);
    return agent.call(request);
}

std::string api_address(std::string_view base, std::string_view path) {
    while (base.ends_with('/')) {
        base.remove_suffix(1);
    }
    return std::string(base) + std::string(path);
}

}  // namespace tandra::chat
