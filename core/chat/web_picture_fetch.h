#pragma once
// The bytes of a picture named by chat data, fetched from the web. Strangers choose these
// addresses, so only https is spoken (redirects too, at most three), every address the fetch
// connects to must be public (checked on the connection itself, after the name was resolved, so
// no name can point it at this machine or its network), and the fetch is bounded in bytes and
// time.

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
};

inline constexpr std::string_view picture_too_large = "the picture is larger than allowed";

// The body of a 2xx answer; the error is a text for the log.
std::expected<std::vector<uint8_t>, std::string> fetch_web_picture(
    const std::string& address, const WebPictureFetch& limits = {});

}  // namespace tandra::chat
