#include "chat/web_picture_fetch.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

namespace tandra::chat {

namespace {

struct Transfer {
    const WebPictureFetch* limits = nullptr;
    std::vector<uint8_t> body;
    bool too_large = false;
    bool refused_address = false;
};

size_t keep_body(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (transfer->body.size() + n > transfer->limits->max_bytes) {
        transfer->too_large = true;
        return 0;  // ends the transfer
    }
    transfer->body.insert(transfer->body.end(), data, data + n);
    return n;
}

// Every connection the fetch opens, the first and those of redirects, is checked here against
// the address it is about to reach.
curl_socket_t open_checked(void* user, curlsocktype, curl_sockaddr* target) {
    auto* transfer = static_cast<Transfer*>(user);
    HostAddress address;
    if (target->family == AF_INET && target->addrlen >= sizeof(sockaddr_in)) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(&target->addr);
        std::memcpy(address.bytes.data(), &v4->sin_addr, 4);
    } else if (target->family == AF_INET6 && target->addrlen >= sizeof(sockaddr_in6)) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&target->addr);
        address.v6 = true;
        std::memcpy(address.bytes.data(), &v6->sin6_addr, 16);
    } else {
        transfer->refused_address = true;
        return CURL_SOCKET_BAD;
    }
    if (!transfer->limits->allow(address)) {
        transfer->refused_address = true;
        return CURL_SOCKET_BAD;
    }
    return socket(target->family, target->socktype, target->protocol);
}

// Called by the client about once a second and on every block moved: non-zero ends the fetch.
int watch_stop(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<const std::atomic<bool>*>(user)->load() ? 1 : 0;
}

struct CurlFree {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct ListFree {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

}  // namespace

std::expected<WebAnswer, WebFetchError> fetch_web_answer(const std::string& address,
                                                         const WebPictureFetch& limits) {
    const auto failed = [](WebFetchFailure kind, std::string text) {
        return std::unexpected(WebFetchError{kind, std::move(text)});
    };
    if (auto checked = check_web_picture_address(address); !checked) {
        return failed(WebFetchFailure::address, checked.error());
    }
    static std::once_flag initialised;
    std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    std::unique_ptr<CURL, CurlFree> curl(curl_easy_init());
    if (!curl) {
        return failed(WebFetchFailure::transport, "the HTTP client could not start");
    }
    CURL* c = curl.get();
    Transfer transfer{&limits, {}, false, false};
    std::unique_ptr<curl_slist, ListFree> resolve;
    for (const std::string& entry : limits.resolve) {
        resolve.reset(curl_slist_append(resolve.release(), entry.c_str()));
    }
    char error_text[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_URL, address.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 3L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, long{limits.max_ms});
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.max_bytes));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, keep_body);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(c, CURLOPT_OPENSOCKETFUNCTION, open_checked);
    curl_easy_setopt(c, CURLOPT_OPENSOCKETDATA, &transfer);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error_text);
    if (resolve) {
        curl_easy_setopt(c, CURLOPT_RESOLVE, resolve.get());
    }
    if (!limits.user_agent.empty()) {
        curl_easy_setopt(c, CURLOPT_USERAGENT, limits.user_agent.c_str());
    }
    if (!limits.ca_file.empty()) {
        curl_easy_setopt(c, CURLOPT_CAINFO, limits.ca_file.c_str());
    }
    if (limits.stop != nullptr) {
        curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, watch_stop);
        curl_easy_setopt(c, CURLOPT_XFERINFODATA, limits.stop);
        if (limits.stop->load()) {
            return failed(WebFetchFailure::transport, "stopped");
        }
    }
    const CURLcode result = curl_easy_perform(c);
    if (result == CURLE_ABORTED_BY_CALLBACK) {
        return failed(WebFetchFailure::transport, "stopped");
    }
    if (transfer.refused_address) {
        return failed(WebFetchFailure::address, "pictures are fetched only from public addresses");
    }
    if (transfer.too_large || result == CURLE_FILESIZE_EXCEEDED) {
        return failed(WebFetchFailure::too_large, "the answer is larger than allowed");
    }
    if (result != CURLE_OK) {
        return failed(WebFetchFailure::transport, error_text[0]
                                                      ? std::string(error_text)
                                                      : std::string(curl_easy_strerror(result)));
    }
    WebAnswer answer;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &answer.status);
    answer.body = std::move(transfer.body);
    return answer;
}

std::expected<std::vector<uint8_t>, std::string> fetch_web_picture(const std::string& address,
                                                                   const WebPictureFetch& limits) {
    std::expected<WebAnswer, WebFetchError> answer = fetch_web_answer(address, limits);
    if (!answer) {
        return std::unexpected(answer.error().kind == WebFetchFailure::too_large
                                   ? std::string(picture_too_large)
                                   : std::move(answer.error().text));
    }
    if (answer->status < 200 || answer->status > 299) {
        return std::unexpected("HTTP " + std::to_string(answer->status));
    }
    return std::move(answer->body);
}

}  // namespace tandra::chat
