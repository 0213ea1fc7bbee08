#pragma once
// Reads the text of a session description (RFC 8866) into its session part and its media
// sections. Every line is checked: its type letter, its place in the order the grammar gives,
// and the fields of the lines with a fixed form (v, o, s, c, b, t, m, and the attribute name).
// What an attribute's value means is left to the reader of the description.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace tandra::webrtc {

// Descriptions larger than this are refused before any line is read.
inline constexpr size_t max_sdp_size = 64 * 1024;

struct SdpAttribute {
    std::string name;
    // Absent for a property attribute ("a=rtcp-mux").
    std::optional<std::string> value;

    friend bool operator==(const SdpAttribute&, const SdpAttribute&) = default;
};

struct SdpConnection {
    std::string address_type;  // "IP4" or "IP6"
    std::string address;

    friend bool operator==(const SdpConnection&, const SdpConnection&) = default;
};

struct SdpMedia {
    std::string media;  // "video", "audio", ...
    uint16_t port = 0;
    std::string protocol;
    std::vector<std::string> formats;
    std::vector<SdpConnection> connections;
    std::vector<SdpAttribute> attributes;
    size_t line = 0;  // the line number of its "m=" line, from 1

    // The first attribute of that name, if any.
    const SdpAttribute* find(std::string_view name) const;
    // The values of every attribute of that name, in order (property attributes give "").
    std::vector<std::string_view> values(std::string_view name) const;
};

struct SessionDescription {
    std::string origin;  // the value of the "o=" line
    std::string session_name;
    std::vector<SdpConnection> connections;
    std::vector<SdpAttribute> attributes;
    std::vector<SdpMedia> media;

    const SdpAttribute* find(std::string_view name) const;
    std::vector<std::string_view> values(std::string_view name) const;
};

// Lines end in CRLF or LF; the last line may end without one.
Result<SessionDescription> parse_sdp(std::string_view text);

}  // namespace tandra::webrtc
