#pragma once
// An aurora source's settings as one typed record, and the small questions asked about aurora
// sources.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "base/uuid.h"
#include "model/records/values/property_bag.h"
#include "model/records/sources/source.h"

namespace tandra::chat_overlay {

enum class AuroraMix : uint8_t { mixed, in_front, by_position, most_active };
enum class AuroraEdges : uint8_t { top, bottom, left, right, all };

using AuroraRgb = std::array<float, 3>;

struct AudioSourceRef {
    uint8_t kind = 0;  // 0 a source (by its id), 1 the stream mix
    Uuid id;
    friend bool operator==(const AudioSourceRef&, const AudioSourceRef&) = default;
};

struct AuroraSettings {
    std::optional<std::pair<double, double>> size;
    std::vector<Uuid> follow;
    std::vector<AuroraRgb> palette;
    std::vector<AudioSourceRef> audio;
    uint32_t points = 8;
    float intensity = 0.85f;
    float softness = 0.6f;
    float reach = 0.5f;
    float drift = 0.3f;
    float ease = 2;
    float react_amount = 0.6f;
    bool use_palette = false;
    bool react = false;
    AuroraMix mix = AuroraMix::mixed;
    AuroraEdges edges = AuroraEdges::bottom;
};

AuroraSettings read_aurora_settings(const PropertyBag& settings);

// "palette" as a comma-separated text or a JSON array of texts; fewer than 2 colours give the
// default palette.
std::vector<AuroraRgb> aurora_palette(const PropertyBag& settings);

// "#" and 6 or 8 ASCII characters; the first three pairs are the colour, a fourth is ignored.
std::optional<AuroraRgb> parse_palette_color(std::string_view text);

// "follow": a comma-separated text of ids (duplicates dropped, order kept) or a node reference.
std::vector<Uuid> read_follow_list(const PropertyBag& settings);

bool is_aurora(const Source& source);
bool aurora_is_animated(const Source& source);
bool aurora_needs_audio(const Source& source);
bool any_aurora_needs_layer_places(std::span<const Source* const> sources);

}  // namespace tandra::chat_overlay
