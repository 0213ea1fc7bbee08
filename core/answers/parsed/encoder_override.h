#pragma once
// The encoding a user pins for one streaming destination in place of the automatic choice.

#include <concepts>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "json/read_error.h"
#include "json/record_describe.h"
#include "json/value.h"

namespace tandra {

enum class EncoderChoice : uint8_t { automatic, hardware, software };

template <std::same_as<EncoderChoice> Self>
constexpr auto describe(json::As<Self>) {
    return json::unit_enum<Self>("EncoderChoice", "auto", "hardware", "software");
}

// Every member may be unset; the reader keeps a 0 as given (whoever stores the override drops
// zeros and "auto").
struct EncoderOverride {
    std::optional<uint32_t> lines;  // picture height: 720 for 1280 by 720
    std::optional<uint32_t> fps;
    std::optional<uint32_t> kbps;
    std::optional<EncoderChoice> encoder;

    friend bool operator==(const EncoderOverride&, const EncoderOverride&) = default;
};

// Written with lines and fps always (null when unset), kbps and encoder only when set.
template <std::same_as<EncoderOverride> Self>
constexpr auto describe(json::As<Self>) {
    return json::record(
        "EncoderOverride", json::optional_defaulted("lines", &Self::lines),
        json::optional_defaulted("fps", &Self::fps),
        json::optional_defaulted("kbps", &Self::kbps).omit_when(json::when_none),
        json::optional_defaulted("encoder", &Self::encoder).omit_when(json::when_none));
}

// A whole request or stored text: only white space may follow the record.
std::expected<EncoderOverride, json::ReadError> read_encoder_override_text(std::string_view text);
// The override member of a request that was parsed already.
std::expected<EncoderOverride, json::ReadError> read_encoder_override(const json::Value& value);
std::string encoder_override_text(const EncoderOverride& override_);

}  // namespace tandra
