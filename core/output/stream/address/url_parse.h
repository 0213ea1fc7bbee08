#pragma once
// A URL parser after the WHATWG URL Standard, for the addresses a stream destination is given:
// the scheme (lowered), the authority (credentials, host, port) and the path of both special
// (http, https, ws, wss, ftp, file) and non-special (rtmp, rtmps, srt, ...) URLs, with the
// standard's failures: a bad scheme, a forbidden host code point, a bad IPv6 address, a port that
// is not a number or is above 65535. Hosts are not converted to Punycode: a non-ASCII domain is
// kept as it was given, which the check does not need.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tandra::output::stream {

struct ParsedUrl {
    std::string scheme;  // lower case, without ":"
    std::string username;
    std::string password;
    std::optional<std::string> host;  // none: the URL has no host ("mailto:x"); may be empty
    std::optional<uint16_t> port;     // none when absent or the scheme's default
    std::string path;                 // "/a/b" with dot segments resolved, or an opaque path
    std::optional<std::string> query;
    std::optional<std::string> fragment;
};

// None when the text is not a URL by the standard.
std::optional<ParsedUrl> parse_url(std::string_view text);

}  // namespace tandra::output::stream
