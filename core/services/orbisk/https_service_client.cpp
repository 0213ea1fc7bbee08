#include "services/orbisk/https_service_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdio>
#include <utility>

#include "json/text_reader.h"
#include "json/write.h"
#include "services/orbisk/event_stream_reader.h"

namespace tandra::orbisk {
namespace {

constexpr uint64_t answer_limit = 10485760;

struct CurlEasyFree {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct CurlListFree {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
using Easy = std::unique_ptr<CURL, CurlEasyFree>;
using List = std::unique_ptr<curl_slist, CurlListFree>;

bool append(List& list, const std::string& line) {
    curl_slist* grown = curl_slist_append(list.get(), line.c_str());
    if (grown == nullptr) {
        return false;
    }
    (void)list.release();
    list.reset(grown);
    return true;
}

std::unexpected<ServiceError> call_error(std::string text) {
    return std::unexpected(ServiceError{ServiceError::Kind::call, std::move(text)});
}

std::unexpected<ServiceError> message_error(std::string text) {
    return std::unexpected(ServiceError{ServiceError::Kind::message, std::move(text)});
}

// The HTTP client's failure text with the address and the path taken out (they may carry
// tokens in a query), leaving the host.
std::string scrubbed(std::string text, const std::string& address, std::string_view path) {
    const std::string host = address_host(address);
    for (const std::string_view secret : {std::string_view(address), path}) {
        if (secret.empty()) {
            continue;
        }
        for (size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at)) {
            text.replace(at, secret.size(), host);
            at += host.size();
        }
    }
    return text;
}

void global_init() {
    static std::once_flag initialised;
    std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Sink {
    std::string body;
    bool over = false;
};

size_t keep_body(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const size_t n = size * count;
    if (sink->body.size() + n > answer_limit) {
        sink->over = true;
        return 0;
    }
    sink->body.append(data, n);
    return n;
}

// What every call sets: the address, https only, the trust and name answers, no signals.
void common_options(CURL* c, const HttpsServiceOptions& options, const std::string& address,
                    curl_slist* resolve, char* error_text) {
    curl_easy_setopt(c, CURLOPT_URL, address.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error_text);
    if (!options.trust_file.empty()) {
        curl_easy_setopt(c, CURLOPT_CAINFO, options.trust_file.c_str());
    }
    if (resolve != nullptr) {
        curl_easy_setopt(c, CURLOPT_RESOLVE, resolve);
    }
    if (!options.user_agent.empty()) {
        curl_easy_setopt(c, CURLOPT_USERAGENT, options.user_agent.c_str());
    }
}

List resolve_list(const std::vector<std::string>& entries) {
    List list;
    for (const std::string& entry : entries) {
        (void)append(list, entry);
    }
    return list;
}

}  // namespace

std::function<std::optional<Session>()> session_in_store(std::shared_ptr<SecretStore> store) {
    return [store = std::move(store)]() -> std::optional<Session> {
        Result<std::optional<std::string>> entry = store->get("session");
        if (!entry || !*entry) {
            return std::nullopt;
        }
        auto session = read_saved_session(**entry);
        if (!session) {
            return std::nullopt;
        }
        return std::move(*session);
    };
}

std::string address_host(std::string_view address) {
    const size_t scheme = address.find("://");
    std::string_view rest = scheme == std::string_view::npos ? address : address.substr(scheme + 3);
    rest = rest.substr(0, rest.find_first_of("/?#"));
    if (const size_t at = rest.rfind('@'); at != std::string_view::npos) {
        rest.remove_prefix(at + 1);  // never the user part
    }
    return rest.empty() ? std::string("?") : std::string(rest);
}

HttpsServiceClient::HttpsServiceClient(HttpsServiceOptions options) : options_(std::move(options)) {
    global_init();
}

std::optional<Session> HttpsServiceClient::current_session() {
    if (options_.keeper) {
        return options_.keeper->current_session();
    }
    return options_.session ? options_.session() : std::nullopt;
}

namespace {

// One request: the answer whatever its status, or the transport's failure text (the address and
// the path taken out, leaving the host).
std::expected<ServiceAnswer, std::string> perform(const HttpsServiceOptions& options,
                                                  std::string_view method, std::string_view path,
                                                  const std::optional<std::string>& body,
                                                  const std::vector<std::string>& header_lines) {
    const std::string address = options.api_base + std::string(path);
    Easy curl(curl_easy_init());
    if (!curl) {
        return std::unexpected(std::string("the HTTP client could not start"));
    }
    List headers;
    List resolve = resolve_list(options.resolve);
    const bool sends_body = body.has_value() && method != "GET" && method != "DELETE";
    bool listed = true;
    for (const std::string& line : header_lines) {
        listed = listed && append(headers, line);
    }
    if (!listed || !append(headers, "Accept: application/json") || !append(headers, "Expect:") ||
        // No body: no content type either (the HTTP client would name a form).
        !append(headers, sends_body ? "Content-Type: application/json" : "Content-Type:")) {
        return std::unexpected(std::string("out of memory"));
    }
    char error_text[CURL_ERROR_SIZE] = {};
    CURL* c = curl.get();
    common_options(c, options, address, resolve.get(), error_text);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(c, CURLOPT_TIMEOUT, static_cast<long>(options.time_limit.count()));
    const std::string method_text(method);
    if (method == "GET") {
        curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    } else if (!sends_body) {
        curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, method_text.c_str());
        if (method == "DELETE") {
            curl_easy_setopt(c, CURLOPT_NOBODY, 0L);
        } else {
            curl_easy_setopt(c, CURLOPT_POSTFIELDS, "");
            curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t{0});
        }
    } else {
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, body->c_str());
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body->size()));
        if (method != "POST") {
            curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, method_text.c_str());
        }
    }
    Sink sink;
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, keep_body);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
    const CURLcode done = curl_easy_perform(c);
    if (done != CURLE_OK && !sink.over) {
        return std::unexpected(
            scrubbed(error_text[0] != '\0' ? error_text : curl_easy_strerror(done), address, path));
    }
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    ServiceAnswer answer;
    answer.status = static_cast<uint16_t>(status);
    if (auto parsed = json::parse_json_value(sink.body); parsed && !sink.over) {
        answer.body = std::move(*parsed);
    }
    return answer;
}

}  // namespace

std::expected<ServiceAnswer, std::string> post_service_json(const HttpsServiceOptions& options,
                                                            std::string_view path,
                                                            const json::Value& body,
                                                            const HeaderList& headers) {
    global_init();
    std::vector<std::string> lines;
    for (const auto& [name, value] : headers) {
        lines.push_back(name + ": " + value);
    }
    return perform(options, "POST", path, json::to_compact_text(body), lines);
}

ServiceResult<ServiceAnswer> HttpsServiceClient::send_once(std::string_view method,
                                                           std::string_view path,
                                                           const std::optional<std::string>& body,
                                                           const std::string& token) {
    auto answer = perform(options_, method, path, body, {"Authorization: Bearer " + token});
    if (!answer) {
        return call_error("couldn't reach Orbisk: " + answer.error());
    }
    return std::move(*answer);
}

ServiceResult<ServiceAnswer> HttpsServiceClient::call_with_keeper(
    std::string_view method, std::string_view path, const std::optional<std::string>& body) {
    SessionKeeper& keeper = *options_.keeper;
    // The path is left out of log lines: some carry what only the account may see.
    const std::string label =
        std::string(method) + " (path of " + std::to_string(path.size()) + " bytes)";
    std::expected<Session, SessionError> fresh = keeper.ensure_fresh_session(300);
    if (!fresh) {
        return std::unexpected(to_service_error(fresh.error()));
    }
    Session session = std::move(*fresh);
    unsigned waits = 0;
    bool refreshed = false;
    while (true) {
        ServiceResult<ServiceAnswer> answer = send_once(method, path, body, session.access_token);
        if (!answer || answer->status != 401) {
            return answer;
        }
        switch (keeper.retry_decision_after_401(session, waits, refreshed)) {
            case RetryDecision::wait: {
                const int64_t left = std::max<int64_t>(0, session.expires_at - keeper.wall_seconds());
                keeper.log(label + " answered 401 with a token valid for " + std::to_string(left) +
                           "s more: asking again in 1500 ms before touching the session");
                keeper.pause(std::chrono::milliseconds(1500));
                std::optional<Session> now = keeper.current_session();
                if (!now) {
                    return call_error("signed out: not signed in");
                }
                session = std::move(*now);
                ++waits;
                break;
            }
            case RetryDecision::refresh: {
                std::expected<Session, SessionError> renewed = keeper.force_refresh(session, label);
                if (!renewed) {
                    return std::unexpected(to_service_error(renewed.error()));
                }
                session = std::move(*renewed);
                refreshed = true;
                break;
            }
            case RetryDecision::give_up:
                keeper.log(label + " still answered 401; the session is kept (not signed out)");
                return answer;
        }
    }
}

ServiceResult<ServiceAnswer> HttpsServiceClient::call_service_api(std::string_view method,
                                                                  std::string_view path,
                                                                  std::optional<json::Value> body) {
    const std::optional<std::string> text =
        body ? std::optional<std::string>(json::to_compact_text(*body)) : std::nullopt;
    if (options_.keeper) {
        return call_with_keeper(method, path, text);
    }
    std::optional<Session> session = current_session();
    if (!session) {
        return call_error("signed out: not signed in to Orbisk");
    }
    ServiceResult<ServiceAnswer> answer = send_once(method, path, text, session->access_token);
    if (!answer || answer->status != 401) {
        return answer;
    }
    // Once more with the session read afresh (the sign-in side may have renewed it); a second
    // 401 is handed back and the session kept.
    session = current_session();
    if (!session) {
        return call_error("signed out: not signed in to Orbisk");
    }
    ServiceResult<ServiceAnswer> again = send_once(method, path, text, session->access_token);
    if (again && again->status == 401) {
        std::fprintf(stderr,
                     "tandra: orbisk %.*s (path of %zu bytes) still answered 401; the session is "
                     "kept (not signed out)\n",
                     static_cast<int>(method.size()), method.data(), path.size());
    }
    return again;
}

ServiceResult<std::string> HttpsServiceClient::account_user_id() {
    const std::optional<Session> session = current_session();
    if (!session) {
        return call_error("signed out: not signed in to Orbisk");
    }
    {
        std::lock_guard hold(id_lock_);
        if (user_id_ && id_owner_ == session->username) {
            return *user_id_;
        }
    }
    ServiceResult<ServiceAnswer> answer = call_service_api("GET", "/users/me", std::nullopt);
    if (!answer) {
        return std::unexpected(std::move(answer.error()));
    }
    const json::Value* id = answer->body.find("id");
    if (answer->status < 200 || answer->status > 299 || id == nullptr || !id->is_string()) {
        return message_error("couldn't read the account (status " +
                             std::to_string(answer->status) + ")");
    }
    std::lock_guard hold(id_lock_);
    user_id_ = *id->if_string();
    id_owner_ = session->username;
    return *user_id_;
}

namespace {

struct EventTransfer {
    CURL* curl = nullptr;
    EventStreamReader* reader = nullptr;
    const std::atomic<bool>* stop = nullptr;
    const EventStreamLimits* limits = nullptr;
    std::chrono::steady_clock::time_point started;
    std::chrono::steady_clock::time_point last_bytes;
    bool answered = false;
    long status = 0;
    std::string refused_body;  // the body of an answer that is not an event stream
    std::string quit;          // why the transfer was ended here; empty: it wasn't
};

size_t take_events(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<EventTransfer*>(user);
    const size_t n = size * count;
    transfer->last_bytes = std::chrono::steady_clock::now();
    if (!transfer->answered) {
        transfer->answered = true;
        curl_easy_getinfo(transfer->curl, CURLINFO_RESPONSE_CODE, &transfer->status);
    }
    if (transfer->status < 200 || transfer->status > 299) {
        if (transfer->refused_body.size() + n <= answer_limit) {
            transfer->refused_body.append(data, n);
        }
        return n;
    }
    transfer->reader->take(std::string_view(data, n));
    return n;
}

size_t take_head(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<EventTransfer*>(user);
    transfer->last_bytes = std::chrono::steady_clock::now();
    (void)data;
    return size * count;
}

int watch_transfer(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* transfer = static_cast<EventTransfer*>(user);
    if (transfer->stop->load()) {
        transfer->quit = "stopped";
        return 1;
    }
    const auto now = std::chrono::steady_clock::now();
    long status = 0;
    curl_easy_getinfo(transfer->curl, CURLINFO_RESPONSE_CODE, &status);
    if (status == 0 && now - transfer->started > transfer->limits->answer) {
        transfer->quit = "the event stream didn't answer in time";
        return 1;
    }
    if (status != 0 && now - transfer->last_bytes > transfer->limits->idle) {
        transfer->quit = "the event stream went quiet";
        return 1;
    }
    return 0;
}

}  // namespace

ServiceResult<void> HttpsServiceClient::follow_events(
    std::string_view path, const EventStreamLimits& limits,
    const std::function<void(const ServiceEvent&)>& on_event, const std::atomic<bool>& stop) {
    const std::optional<Session> session = current_session();
    if (!session) {
        return call_error("signed out: not signed in to Orbisk");
    }
    const std::string address = options_.api_base + std::string(path);
    Easy curl(curl_easy_init());
    if (!curl) {
        return call_error("couldn't reach Orbisk: the HTTP client could not start");
    }
    List headers;
    List resolve = resolve_list(options_.resolve);
    if (!append(headers, "Authorization: Bearer " + session->access_token) ||
        !append(headers, "Accept: text/event-stream") ||
        !append(headers, "Cache-Control: no-cache")) {
        return call_error("couldn't reach Orbisk: out of memory");
    }
    char error_text[CURL_ERROR_SIZE] = {};
    CURL* c = curl.get();
    common_options(c, options_, address, resolve.get(), error_text);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, static_cast<long>(limits.connect.count()));
    EventStreamReader reader(on_event);
    EventTransfer transfer;
    transfer.curl = c;
    transfer.reader = &reader;
    transfer.stop = &stop;
    transfer.limits = &limits;
    transfer.started = std::chrono::steady_clock::now();
    transfer.last_bytes = transfer.started;
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, take_events);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, take_head);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, watch_transfer);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &transfer);
    const CURLcode done = curl_easy_perform(c);
    if (transfer.quit == "stopped") {
        return {};
    }
    if (!transfer.quit.empty()) {
        return call_error("couldn't reach Orbisk: " + transfer.quit);
    }
    if (done != CURLE_OK) {
        const std::string cause =
            scrubbed(error_text[0] != '\0' ? error_text : curl_easy_strerror(done), address, path);
        return call_error("couldn't reach Orbisk: " + cause);
    }
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    if (status < 200 || status > 299) {
        const auto body = json::parse_json_value(transfer.refused_body);
        const std::optional<std::string> said =
            body ? service_error_message(*body) : std::optional<std::string>{};
        return message_error("couldn't reach Orbisk: " +
                             said.value_or("status " + std::to_string(status)));
    }
    return {};
}

std::shared_ptr<StreamingService> service_session_new(std::string api_base,
                                                      std::shared_ptr<SecretStore> store) {
    HttpsServiceOptions options;
    options.api_base = std::move(api_base);
    while (options.api_base.ends_with('/')) {
        options.api_base.pop_back();
    }
    auto keeper = std::make_shared<SessionClient>(
        [transport = options](std::string_view path, const json::Value& body,
                              const HeaderList& headers) {
            return post_service_json(transport, path, body, headers);
        },
        std::move(store));
    options.keeper = std::move(keeper);
    return std::make_shared<HttpsServiceClient>(std::move(options));
}

}  // namespace tandra::orbisk
