#pragma once
// The bytes of a picture named by chat data, fetched from the web. Strangers choose these
// addresses, so only https is spoken (redirects too, at most three), every address the fetch
// connects to must be public (checked on the connection itself, after the name was resolved, so
// no name can point it at this machine or its network), and the fetch is bounded in bytes and
// time.

#include <atomic>
#include <cstdint>
#include <expected>
#include <functional>
#include <string>
#include <vector>

#include "chat/picture_address.h"

namespace tandra::chat {

// A downloaded picture's body.
inline constexpr uint64_t web_picture_max_bytes = 8'388'608;

struct WebPictureFetch {
    uint64_t max_bytes = web_picture_max_bytes;
    uint32_t max_ms = picture_fetch_max_ms;
    // Which connected addresses may be spoken to; tests widen it.
    std::function<bool(const HostAddress&)> allow = is_public_address;
    // Fixed answers for names ("host:port:address") and a certificate file to trust, as tests
    // give them; empty: the system's.
    std::vector<std::string> resolve;
    std::string ca_file;
    std::string user_agent;  // empty: none is sent
    // When given and set, the fetch is abandoned within about a second (a transport failure);
    // it outlives the fetch.
    const std::atomic<bool>* stop = nullptr;
};

// Whatever the server answered, error statuses included.
struct WebAnswer {
    long status = 0;
    std::vector<uint8_t> body;
};

enum class WebFetchFailure : uint8_t {
    address,    // refused before or on connecting: not https, not public, this machine...
    too_large,  // the body would pass `max_bytes`
    transport,  // the client's own failure, the time limit included
};
struct WebFetchError {
    WebFetchFailure kind = WebFetchFailure::transport;
    std::string text;  // for the log
};

// One GET within the bounds and address checks above, on the calling thread; the one road every
// fetch of chat data from the web takes.
std::expected<WebAnswer, WebFetchError> fetch_web_answer(const std::string& address,
                                                         const WebPictureFetch& limits = {});

inline constexpr std::string_view picture_too_large = "the picture is larger than allowed";

// The body of a 2xx answer; the error is a text for the log.
std::expected<std::vector<uint8_t>, std::string> fetch_web_picture(
    const std::string& address, const WebPictureFetch& limits = {});

}  // namespace tandra::chat
