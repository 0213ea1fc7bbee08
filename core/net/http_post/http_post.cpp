#include "net/http_post/http_post.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace tandra {
namespace {

struct BodySink {
    std::string body;
    uint64_t limit = 0;
    bool over_limit = false;
};

// Keeps at most the answer limit; past it the transfer is ended, and what was read is the answer.
size_t keep_body(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<BodySink*>(user);
    const size_t n = size * count;
    if (sink->body.size() + n > sink->limit) {
        sink->body.append(data, sink->limit - sink->body.size());
        sink->over_limit = true;
        return 0;
    }
    sink->body.append(data, n);
    return n;
}

struct SourceState {
    const std::function<std::optional<size_t>(char*, size_t)>* source;
    bool failed = false;
};

size_t read_body(char* into, size_t size, size_t count, void* user) {
    auto* state = static_cast<SourceState*>(user);
    const std::optional<size_t> n = (*state->source)(into, size * count);
    if (!n || *n > size * count) {
        state->failed = true;
        return CURL_READFUNC_ABORT;
    }
    return *n;
}

// Called by the client about once a second and on every block moved: a non-zero answer ends
// the transfer.
int watch_stop(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<const std::atomic<bool>*>(user)->load() ? 1 : 0;
}

struct CurlEasyFree {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct CurlListFree {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

}  // namespace

std::string header_line(std::string_view name, std::string_view value) {
    // The client leaves out "Name:"; "Name;" is its way to send a header with no value.
    return value.empty() ? std::string(name) + ";" : std::string(name) + ": " + std::string(value);
}

Result<HttpReply> http_post(const HttpPost& request) {
    static std::once_flag initialised;
    std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    std::unique_ptr<CURL, CurlEasyFree> curl(curl_easy_init());
    if (!curl) {
        return fail("the HTTP client could not start");
    }
    std::unique_ptr<curl_slist, CurlListFree> headers;
    const auto add_header = [&headers](const std::string& line) {
        curl_slist* grown = curl_slist_append(headers.get(), line.c_str());
        if (grown == nullptr) {
            return false;
        }
        (void)headers.release();
        headers.reset(grown);
        return true;
    };
    for (const auto& [name, value] : request.headers) {
        if (!add_header(header_line(name, value))) {
            return fail("out of memory");
        }
    }
    // No "Expect: 100-continue" round trip before the body.
    if (!add_header("Expect:")) {
        return fail("out of memory");
    }

    SourceState source{&request.body_source};
    BodySink sink{.body = {}, .limit = request.answer_limit, .over_limit = false};
    char error_text[CURL_ERROR_SIZE] = {};
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, request.address.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, request.protocols.c_str());
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, request.time_limit_s);
    if (!request.user_agent.empty()) {
        curl_easy_setopt(c, CURLOPT_USERAGENT, request.user_agent.c_str());
    }
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    if (request.connect_time_limit_s > 0) {
        curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, request.connect_time_limit_s);
    }
    if (request.method == "GET") {
        curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    } else if (request.method == "DELETE") {
        curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, "DELETE");
    } else {
        curl_easy_setopt(c, CURLOPT_POST, 1L);
        if (request.method != "POST") {
            curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        }
        if (request.body_source) {
            curl_easy_setopt(c, CURLOPT_READFUNCTION, read_body);
            curl_easy_setopt(c, CURLOPT_READDATA, &source);
            curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(request.body_length));
        } else {
            // A null body would make the client read the body from its input instead.
            const void* body =
                request.body.empty() ? static_cast<const void*>("") : request.body.data();
            curl_easy_setopt(c, CURLOPT_POSTFIELDS, body);
            curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(request.body.size()));
        }
    }
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, keep_body);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error_text);
    if (request.stop != nullptr) {
        if (request.stop->load()) {
            return fail(std::string(http_post_stopped));
        }
        curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, watch_stop);
        curl_easy_setopt(c, CURLOPT_XFERINFODATA, request.stop);
    }
    const CURLcode done = curl_easy_perform(c);
    if (source.failed) {
        return fail("the request's body couldn't be read");
    }
    if (done == CURLE_ABORTED_BY_CALLBACK) {
        return fail(std::string(http_post_stopped));
    }
    if (done != CURLE_OK && !(done == CURLE_WRITE_ERROR && sink.over_limit)) {
        return fail(error_text[0] != '\0' ? error_text : curl_easy_strerror(done));
    }
    HttpReply reply;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &reply.status);
    reply.body = std::move(sink.body);
    reply.cut_short = sink.over_limit;
    return reply;
}

}  // namespace tandra
