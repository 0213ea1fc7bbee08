#pragma once
// A source as the filter phase reads it: its kind, its active filters (enabled, of a kind that
// runs on the card, in filter order) and the settings that decide its style. The caller fills it
// from the collection's source record; the record's identity is that of the shared pointer.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/uuid.h"
#include "render/passes/border_key/border_key.h"
#include "render/passes/filter_keys/filter_motion.h"
#include "render/passes/filter_keys/shader_filters_key.h"

namespace tandra::render {

struct ActiveFilter {
    Uuid id;
    std::string type_id;
    std::string placement;  // glow and shadow: "inner" draws inside the picture
    FilterMotion motion;
    std::optional<ResolvedShader> shader;
};

struct OutlineStyle {
    double width = 0;  // pixels at the reference height
    std::array<uint8_t, 4> colour{};
};

// A live source's record: the picture it has on the card, when it has one.
struct LiveInput {
    bool has_picture = false;
    uint64_t generation = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t alpha_mode = 0;
    std::optional<AutoKey> auto_key;
};

// The files a slideshow shows at a time: `mix` above 0 while it cross-fades to `next`.
struct SlidePosition {
    std::string current;
    std::string next;
    double mix = 0;
};

struct PhaseSource {
    Uuid id;
    std::string type_id;
    bool live_kind = false;  // a camera, capture, media, page or other continuously fed source
    std::vector<ActiveFilter> filters;
    std::optional<std::string> filters_text;  // the active filters as JSON; none: writing failed
    std::string spread;                       // the filters' spread text
    bool neon_sign = false;                   // the "neon_sign" setting
    // Style settings: "color" (four floats 0..1), "fill" written as text when it reads as a
    // gradient, "background" when its alpha byte is not 0, the outline, the LED style written as
    // text, and "size" as a number or a pair.
    std::optional<std::array<float, 4>> colour;
    std::optional<std::string> gradient_fill;
    std::optional<std::array<uint8_t, 4>> background;
    std::optional<OutlineStyle> outline;
    std::optional<std::string> led_style;
    std::optional<double> size_number;
    std::optional<std::pair<double, double>> size_pair;
    std::optional<LiveInput> live;
    // A mirror, switcher or dynamic source: the source its "source" setting names now.
    std::optional<Uuid> link_target;
    // A slideshow: where its show stands at the frame's time.
    std::optional<SlidePosition> slideshow;
};

}  // namespace tandra::render
