#include "whip/signalling/signal_agent.h"

#include <curl/curl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>

#include <fmt/format.h>

#include "output/stream/card/udp_pin.h"

namespace tandra::whip {
namespace {

struct CurlEasyFree {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct CurlListFree {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

struct BodySink {
    std::string body;
    uint64_t limit = 0;
    bool over_limit = false;
};

size_t keep_body(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<BodySink*>(user);
    const size_t n = size * count;
    if (sink->body.size() + n > sink->limit) {
        sink->over_limit = true;
        return 0;  // ends the transfer
    }
    sink->body.append(data, n);
    return n;
}

// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool valid_utf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto b0 = static_cast<uint8_t>(text[i]);
        size_t length = 0;
        uint32_t c = 0;
        if (b0 < 0x80) {
            ++i;
            continue;
        } else if ((b0 & 0xE0) == 0xC0) {
            length = 2;
            c = b0 & 0x1F;
        } else if ((b0 & 0xF0) == 0xE0) {
            length = 3;
            c = b0 & 0x0F;
        } else if ((b0 & 0xF8) == 0xF0) {
            length = 4;
            c = b0 & 0x07;
        } else {
            return false;
        }
        if (i + length > text.size())
            return false;
        for (size_t k = 1; k < length; ++k) {
            const auto b = static_cast<uint8_t>(text[i + k]);
            if ((b & 0xC0) != 0x80)
                return false;
            c = (c << 6) | (b & 0x3F);
        }
        const uint32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
        if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

// Characters 32 to 126 and the tab.
bool printable_ascii(std::string_view text) {
    for (const char ch : text) {
        const auto c = static_cast<uint8_t>(ch);
        if (c != '\t' && (c < 32 || c > 126))
            return false;
    }
    return true;
}

// The connections of one request made from a card: addresses of a family the card has no
// address of are skipped; the socket is pinned to the card's interface and bound to its address.
struct PinnedConnect {
    const output::stream::ResolvedCard* card = nullptr;
    bool tried = false;
};

curl_socket_t open_pinned_socket(void* user, curlsocktype purpose, curl_sockaddr* address) {
    auto* pin = static_cast<PinnedConnect*>(user);
    if (purpose != CURLSOCKTYPE_IPCXN)
        return CURL_SOCKET_BAD;
    const bool v6 = address->family == AF_INET6;
    if (!v6 && address->family != AF_INET)
        return CURL_SOCKET_BAD;
    const std::optional<output::stream::IpAddress>& own = v6 ? pin->card->v6 : pin->card->v4;
    if (!own)
        return CURL_SOCKET_BAD;
    pin->tried = true;
    const int fd = ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
    if (fd < 0)
        return CURL_SOCKET_BAD;
    if (!output::stream::pin_socket_to_card(fd, pin->card->name, *own, v6)) {
        ::close(fd);
        return CURL_SOCKET_BAD;
    }
    return fd;
}

}  // namespace

std::expected<SignalReply, std::string> SignalAgent::send(const SignalRequest& request) const {
    static std::once_flag initialised;
    std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    std::unique_ptr<CURL, CurlEasyFree> curl(curl_easy_init());
    if (!curl)
        return std::unexpected(std::string("the HTTP client could not start"));
    std::unique_ptr<curl_slist, CurlListFree> headers;
    const auto add_header = [&headers](const std::string& line) {
        curl_slist* grown = curl_slist_append(headers.get(), line.c_str());
        if (grown == nullptr)
            return false;
        (void)headers.release();
        headers.reset(grown);
        return true;
    };
    for (const auto& [name, value] : request.headers) {
        if (!add_header(name + ": " + value))
            return std::unexpected(std::string("out of memory"));
    }
    // No "Expect: 100-continue" round trip before the body.
    if (!add_header("Expect:"))
        return std::unexpected(std::string("out of memory"));

    BodySink sink{.body = {}, .limit = body_limit, .over_limit = false};
    PinnedConnect pin{.card = card ? &*card : nullptr, .tried = false};
    char error_text[CURL_ERROR_SIZE] = {};
    CURL* c = curl.get();
    const long limit_ms = static_cast<long>(time_limit.count());
    curl_easy_setopt(c, CURLOPT_URL, request.address.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, limit_ms);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, limit_ms);
    curl_easy_setopt(c, CURLOPT_FORBID_REUSE, 1L);
    if (!user_agent.empty())
        curl_easy_setopt(c, CURLOPT_USERAGENT, user_agent.c_str());
    if (!trust_file.empty()) {
        curl_easy_setopt(c, CURLOPT_CAINFO, trust_file.c_str());
        curl_easy_setopt(c, CURLOPT_CAPATH, nullptr);
    }
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    if (request.method == "DELETE") {
        curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, "DELETE");
    } else {
        curl_easy_setopt(c, CURLOPT_POST, 1L);
        if (request.method != "POST") {
            curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        }
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, request.body.c_str());
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(request.body.size()));
    }
    if (card) {
        curl_easy_setopt(c, CURLOPT_OPENSOCKETFUNCTION, open_pinned_socket);
        curl_easy_setopt(c, CURLOPT_OPENSOCKETDATA, &pin);
    }
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, keep_body);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error_text);
    const CURLcode done = curl_easy_perform(c);

    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    if (done != CURLE_OK && status == 0) {
        if (card && !pin.tried) {
            return std::unexpected(fmt::format("{} has no address for this server", card->name));
        }
        return std::unexpected(
            std::string(error_text[0] != '\0' ? error_text : curl_easy_strerror(done)));
    }
    SignalReply reply;
    reply.status = static_cast<uint16_t>(status);
    curl_header* location = nullptr;
    if (curl_easy_header(c, "Location", 0, CURLH_HEADER, -1, &location) == CURLHE_OK &&
        location != nullptr && location->value != nullptr && printable_ascii(location->value)) {
        reply.location = std::string(location->value);
    }
    // A body past the limit, broken off after the headers or not UTF-8 counts as empty.
    reply.body_read = done == CURLE_OK && !sink.over_limit && valid_utf8(sink.body);
    if (reply.body_read)
        reply.body = std::move(sink.body);
    return reply;
}

SignalAgent signal_agent(uint32_t time_limit_s, std::string user_agent,
                         std::optional<output::stream::ResolvedCard> card) {
    return SignalAgent{.time_limit = std::chrono::seconds(time_limit_s),
                       .user_agent = std::move(user_agent),
                       .card = std::move(card),
                       .trust_file = {},
                       .body_limit = answer_body_limit};
}

}  // namespace tandra::whip
