#pragma once
// The relay link's control messages: what the relay service says to the studio (`RelaySays`, one
// JSON text per text frame, tagged by "type") and what the studio says to it (`StudioSays`). A
// received text is read straight from its text, so a member named twice is refused and nothing but
// white space may follow the message; the variants take their member from the object form
// ({"type": "open", "ch": 3}, the tag anywhere, other members skipped) or the array form
// (["open", 3]).

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "json/read_error.h"
#include "json/record.h"
#include "json/record_content.h"

namespace tandra::control {

inline constexpr std::string_view relay_protocol = "tandra-relay/1";

// The service took the hello and serves the studio under the relay id `rid` (any text; the link
// compares it with its own).
struct RelayReady {
    std::string rid;
    friend bool operator==(const RelayReady&, const RelayReady&) = default;
};
constexpr auto describe(json::As<RelayReady>) {
    return json::fields(json::required("rid", &RelayReady::rid));
}

// A relayed client connection opened, or ended, on channel `ch`.
struct RelayOpen {
    uint32_t ch = 0;
    friend bool operator==(const RelayOpen&, const RelayOpen&) = default;
};
constexpr auto describe(json::As<RelayOpen>) {
    return json::fields(json::required("ch", &RelayOpen::ch));
}
struct RelayClose {
    uint32_t ch = 0;
    friend bool operator==(const RelayClose&, const RelayClose&) = default;
};
constexpr auto describe(json::As<RelayClose>) {
    return json::fields(json::required("ch", &RelayClose::ch));
}

// Another studio with the same relay settings took the relay over.
struct RelayReplaced {
    friend bool operator==(const RelayReplaced&, const RelayReplaced&) = default;
};

// The service refuses or ends the link, in its own words (the empty text included).
struct RelayError {
    std::string error;
    friend bool operator==(const RelayError&, const RelayError&) = default;
};
constexpr auto describe(json::As<RelayError>) {
    return json::fields(json::required("error", &RelayError::error));
}

using RelaySays = std::variant<RelayReady, RelayOpen, RelayClose, RelayReplaced, RelayError>;
constexpr auto describe(json::As<RelaySays>) {
    return json::internally_tagged<RelaySays>(
        "RelaySays", "type", json::struct_variant<RelayReady>("ready", "Ready"),
        json::struct_variant<RelayOpen>("open", "Open"),
        json::struct_variant<RelayClose>("close", "Close"),
        json::unit_variant<RelayReplaced>("replaced", "Replaced"),
        json::struct_variant<RelayError>("error", "Error"));
}

// The first message on a new link: the protocol's version and the studio's relay secret (64
// lowercase hex digits).
struct StudioHello {
    std::string protocol = std::string(relay_protocol);
    std::string secret;
    friend bool operator==(const StudioHello&, const StudioHello&) = default;
};
constexpr auto describe(json::As<StudioHello>) {
    return json::fields(json::required("protocol", &StudioHello::protocol),
                        json::required("secret", &StudioHello::secret));
}

// The studio ends the relayed connection on channel `ch`, saying why when it knows.
struct StudioClose {
    uint32_t ch = 0;
    std::optional<std::string> reason;
    friend bool operator==(const StudioClose&, const StudioClose&) = default;
};
constexpr auto describe(json::As<StudioClose>) {
    return json::fields(
        json::required("ch", &StudioClose::ch),
        json::optional_defaulted("reason", &StudioClose::reason).omit_when(json::when_none));
}

using StudioSays = std::variant<StudioHello, StudioClose>;
constexpr auto describe(json::As<StudioSays>) {
    return json::internally_tagged<StudioSays>("StudioSays", "type",
                                               json::struct_variant<StudioHello>("hello", "Hello"),
                                               json::struct_variant<StudioClose>("close", "Close"));
}

// The readers of the two variants that carry a text, given what the message reader hands on after
// the tag: in the object form every member but "type" in message order, a repeat kept (and so
// refused as a duplicate), in the array form the elements after the first.
json::Read<RelayReady> read_relay_ready(const json::Content& remainder);
json::Read<RelayError> read_relay_error(const json::Content& remainder);

// The whole text of one text frame; the error names line and column.
std::expected<RelaySays, json::ReadError> parse_relay_says(std::string_view text);

// Compact JSON, "type" first: {"type":"close","ch":7} or {"type":"close","ch":7,"reason":"too
// fast"}. Writing cannot fail.
std::string write_studio_says(const StudioSays& message);

}  // namespace tandra::control
