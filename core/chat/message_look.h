#pragma once
// A message look: the decoration a chat message carries in its meta under "effect" (a halo
// around the row, flowing text colours, a framed background, a text glow, an idle motion, bold
// text or giant emotes). Colours are [r, g, b, a] arrays of bytes in the meta, a flow's period
// is its "ms".

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/value.h"

namespace tandra::chat {

using LookColour = std::array<uint8_t, 4>;  // red, green, blue, alpha; straight

struct LookShadow {
    float blur = 0;  // pixels at scale 1
    LookColour colour{};
    friend bool operator==(const LookShadow&, const LookShadow&) = default;
};

struct LookHaloField {
    float spread = 0;  // pixels at scale 1
    float radius = 0;
    std::vector<LookColour> stops;
    std::array<float, 2> blur{};         // at rest, at the peak
    std::array<float, 2> opacity{1, 1};  // lowest, highest
    uint32_t pulse_ms = 0;               // 0: no pulse
    friend bool operator==(const LookHaloField&, const LookHaloField&) = default;
};

struct LookFlowField {
    float tile = 1;
    uint32_t period_ms = 0;
    bool alternate = false;
    friend bool operator==(const LookFlowField&, const LookFlowField&) = default;
};

struct LookStars {
    LookColour accent{};
    std::string wash;  // "aurora", "cosmic", "stardust"; empty for the default wash
    friend bool operator==(const LookStars&, const LookStars&) = default;
};

struct Look {
    std::string key;
    std::string kind;  // "galaxy" and "frame" draw their own frame around the row
    float radius = 0;  // pixels at scale 1
    float pad = 0;
    std::vector<LookColour> stops;  // the text colours
    std::optional<LookFlowField> flow;
    std::vector<LookColour> background;
    std::vector<LookShadow> shadows;
    std::optional<LookHaloField> halo;
    std::optional<LookColour> inner;  // solid fill inside the frame
    std::optional<LookStars> stars;   // a star field behind the message
    std::optional<LookColour> text_glow;
    std::optional<std::string> motion;  // "shake", "bounce"
    bool bold = false;
    std::optional<std::string> giant;  // "last", "first2"

    bool framed() const { return kind == "galaxy" || kind == "frame"; }
    friend bool operator==(const Look&, const Look&) = default;
};

// A colour text: "#rrggbb" (opaque) or "#rrggbbaa", hexadecimal digits of either case.
std::optional<LookColour> parse_look_colour(std::string_view text);

// The look of "effect"."overlay" (`overlay`) or "effect"."dock" in an event's meta; nothing when
// there is none or any of its fields does not read (a wrong type, a colour that is no colour,
// negative sizes or non-finite numbers).
std::optional<Look> read_message_look(const json::Value& meta, bool overlay);

// The look as the meta holds it, which `read_message_look` and the chat dock read back: every
// member present (an absent one null), colours [r, g, b, a], sizes the 32-bit values widened.
json::Value message_look_value(const Look& look);

}  // namespace tandra::chat
