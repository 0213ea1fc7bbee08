#include "net/http_get/http_get.h"

#include <curl/curl.h>

#include <chrono>
#include <memory>
#include <mutex>

#include "net/http_post/web_address.h"

namespace tandra {
namespace {

struct CurlFree {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct ListFree {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

// One hop of the request: what its answer turned out to be while it arrived.
struct Hop {
    CURL* curl = nullptr;
    const HttpGet* request = nullptr;
    const HttpGetReceiver* receiver = nullptr;
    std::chrono::steady_clock::time_point started;
    bool head_done = false;
    bool redirect = false;
    bool ended_by_receiver = false;
    bool head_too_late = false;
    bool stopped = false;
    bool has_location = false;  // the head so far carries a Location line
    long status = 0;
};

bool is_location_line(std::string_view line) {
    constexpr std::string_view name = "location:";
    if (line.size() < name.size()) {
        return false;
    }
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = line[i];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != name[i]) {
            return false;
        }
    }
    return true;
}

// Each header line; the empty line ends a head, which is the final answer's unless it is an
// interim (1xx) one or a redirect.
size_t on_header(char* data, size_t size, size_t count, void* user) {
    auto* hop = static_cast<Hop*>(user);
    const size_t n = size * count;
    const std::string_view line(data, n);
    if (line.starts_with("HTTP/")) {
        hop->has_location = false;  // a new head begins
        return n;
    }
    if (is_location_line(line)) {
        hop->has_location = true;
        return n;
    }
    if (line != "\r\n" && line != "\n") {
        return n;
    }
    long status = 0;
    curl_easy_getinfo(hop->curl, CURLINFO_RESPONSE_CODE, &status);
    if (status < 200) {
        return n;
    }
    hop->head_done = true;
    hop->status = status;
    if (status >= 300 && status <= 399 && hop->has_location) {
        hop->redirect = true;
        return n;
    }
    if (hop->receiver->status && !hop->receiver->status(status)) {
        hop->ended_by_receiver = true;
        return 0;
    }
    return n;
}

size_t on_body(char* data, size_t size, size_t count, void* user) {
    auto* hop = static_cast<Hop*>(user);
    const size_t n = size * count;
    if (hop->redirect) {
        return n;  // a redirect's own body is not the answer
    }
    if (hop->receiver->body && !hop->receiver->body(std::span<const char>(data, n))) {
        hop->ended_by_receiver = true;
        return CURL_WRITEFUNC_ERROR;
    }
    return n;
}

// Called about once a second and on every block moved: a non-zero answer ends the transfer.
int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* hop = static_cast<Hop*>(user);
    if (hop->request->stop != nullptr && hop->request->stop->load()) {
        hop->stopped = true;
        return 1;
    }
    if (!hop->head_done && hop->request->head_limit_ms > 0 &&
        std::chrono::steady_clock::now() - hop->started >
            std::chrono::milliseconds(hop->request->head_limit_ms)) {
        hop->head_too_late = true;
        return 1;
    }
    return 0;
}

std::string failure_text(CURLcode code, const char* error_text) {
    if (code == CURLE_PARTIAL_FILE) {
        return std::string(http_get_cut_short);
    }
    return error_text[0] != '\0' ? std::string(error_text) : curl_easy_strerror(code);
}

}  // namespace

Result<HttpGetEnd> http_get(const HttpGet& request, const HttpGetReceiver& receiver) {
    static std::once_flag initialised;
    std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    if (!is_https_or_this_machine(request.address)) {
        return fail("the address isn't https: " + request.address);
    }
    const std::unique_ptr<CURL, CurlFree> curl(curl_easy_init());
    if (!curl) {
        return fail("the HTTP client could not start");
    }
    CURL* c = curl.get();
    const auto whole_deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(request.whole_limit_ms);
    std::string address = request.address;
    for (int redirects = 0;; ++redirects) {
        if (request.stop != nullptr && request.stop->load()) {
            return fail(std::string(http_get_stopped));
        }
        std::unique_ptr<curl_slist, ListFree> headers;
        const auto add_header = [&headers](const std::string& line) {
            curl_slist* grown = curl_slist_append(headers.get(), line.c_str());
            if (grown != nullptr) {
                (void)headers.release();
                headers.reset(grown);
            }
            return grown != nullptr;
        };
        bool added = true;
        for (const auto& [name, value] : request.headers) {
            added = added && add_header(name + ": " + value);
        }
        if (request.authorization) {
            if (std::optional<std::string> value = request.authorization(address)) {
                added = added && add_header("Authorization: " + *value);
            }
        }
        if (request.range_from > 0) {
            added = added && add_header("Range: bytes=" + std::to_string(request.range_from) + "-");
        }
        if (!added) {
            return fail("out of memory");
        }
        Hop hop{.curl = c,
                .request = &request,
                .receiver = &receiver,
                .started = std::chrono::steady_clock::now()};
        char error_text[CURL_ERROR_SIZE] = {};
        curl_easy_reset(c);
        curl_easy_setopt(c, CURLOPT_URL, address.c_str());
        curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);  // each redirect is checked below
        curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
        curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, request.connect_limit_ms);
        if (request.whole_limit_ms > 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                whole_deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                return fail("the request took longer than " +
                            std::to_string(request.whole_limit_ms / 1000) + " s");
            }
            curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(left.count()));
        }
        if (request.quiet_limit_s > 0) {
            curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
            curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, request.quiet_limit_s);
        }
        if (!request.user_agent.empty()) {
            curl_easy_setopt(c, CURLOPT_USERAGENT, request.user_agent.c_str());
        }
        curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, on_header);
        curl_easy_setopt(c, CURLOPT_HEADERDATA, &hop);
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, on_body);
        curl_easy_setopt(c, CURLOPT_WRITEDATA, &hop);
        curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, on_progress);
        curl_easy_setopt(c, CURLOPT_XFERINFODATA, &hop);
        curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error_text);

        const CURLcode code = curl_easy_perform(c);
        if (hop.ended_by_receiver) {
            return HttpGetEnd{hop.status, true};
        }
        if (hop.stopped) {
            return fail(std::string(http_get_stopped));
        }
        if (hop.head_too_late) {
            return fail("no answer within " + std::to_string(request.head_limit_ms / 1000) + " s");
        }
        if (code != CURLE_OK) {
            return fail(failure_text(code, error_text));
        }
        if (!hop.redirect) {
            if (!hop.head_done) {
                return fail("the answer had no head");
            }
            return HttpGetEnd{hop.status, false};
        }
        const char* location = nullptr;
        curl_easy_getinfo(c, CURLINFO_REDIRECT_URL, &location);
        const std::string next = location != nullptr ? location : "";
        if (redirects >= request.redirect_limit) {
            return fail("too many redirects");
        }
        if (!may_follow_web_redirect(address, next)) {
            return fail("a redirect to an address that isn't https: " + next);
        }
        address = next;
    }
}

}  // namespace tandra
