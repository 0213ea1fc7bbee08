#pragma once
// A destination's pinned encoder choices: picture height, frame rate, video bitrate and the
// H.264 encoder family. Kept in the destination's "encode-override" slot, not in the collection,
// so it follows the destination.

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "json/record.h"

namespace tandra::credentials {

enum class EncoderChoice : uint8_t { automatic, hardware, software };
template <std::same_as<EncoderChoice> Self>
constexpr auto describe(json::As<Self>) {
    return json::unit_enum<Self>("EncoderChoice", "auto", "hardware", "software");
}

struct EncoderOverride {
    std::optional<uint32_t> lines;
    std::optional<uint32_t> fps;
    std::optional<uint32_t> kbps;
    std::optional<EncoderChoice> encoder;

    friend bool operator==(const EncoderOverride&, const EncoderOverride&) = default;
};

// Written: "lines" and "fps" always (a number or null), "kbps" and "encoder" only when set.
template <std::same_as<EncoderOverride> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("EncoderOverride", json::optional("lines", &Self::lines),
                        json::optional("fps", &Self::fps),
                        json::optional("kbps", &Self::kbps).omit_when(json::when_none),
                        json::optional("encoder", &Self::encoder).omit_when(json::when_none));
}

// No number set, and the encoder unset or automatic.
bool is_all_default(const EncoderOverride& pinned);
// Zero numbers and the automatic encoder become unset: what is stored never holds them.
EncoderOverride normalized(EncoderOverride pinned);

std::string_view encoder_choice_word(std::optional<EncoderChoice> choice);

}  // namespace tandra::credentials
