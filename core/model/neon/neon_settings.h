#pragma once
// The neon sign look of a text, picture or timer source: the typed, clamped view of its "neon_"
// properties, which sources wear the look, and the seed all of a sign's random streams come from.
// The view is read afresh whenever it is needed and never stored; reading never fails, since an
// unusable property simply takes its default.

#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

#include "base/uuid.h"
#include "model/records/sources/neon_records.h"
#include "model/records/values/persisted_enums.h"
#include "model/records/values/property_bag.h"

namespace tandra {

enum class BuiltinPalette : uint8_t { spectrum, main_accent, synthwave, ocean, fire };

// A built-in palette, or a user palette of the collection by id. The colours are looked up when
// the sign is drawn, so a reference to a deleted palette stays as it is.
using PaletteRef = std::variant<BuiltinPalette, Uuid>;

struct NeonSettings {
    std::optional<int64_t> seed;  // none: the pattern follows the source's id
    double glow = 0.8;
    double glow_size = 28;  // picture pixels
    double core = 0.7;
    double unlit = 0.12;
    double flicker = 0.35;
    double stutter = 0.25;
    double threshold = 0.35;
    double light_ups = 0.4;
    double cycle_s = 24;
    uint32_t ignite_ms = 1600;
    uint32_t power_down_ms = 2400;
    ColorTriple color{57.0f / 255.0f, 1.0f, 106.0f / 255.0f};   // #39ff6a
    ColorTriple accent{1.0f, 63.0f / 255.0f, 180.0f / 255.0f};  // #ff3fb4
    bool random_order = false;
    bool whole = false;
    PaletteRef palette = BuiltinPalette::spectrum;
    bool holiday_auto = false;
    std::optional<PaletteRef> accents;  // none: the accent colour alone
    Holiday holiday = Holiday::christmas;
    ColorMode colors = ColorMode::own;

    friend bool operator==(const NeonSettings&, const NeonSettings&) = default;
};

// Every "neon_" property of the bag, each falling back to its default, then clamped. Does not
// look at "neon_sign".
NeonSettings read_neon_settings(const PropertyBag& props);

// The settings of a source that wears the look (see is_neon_sign), else none.
std::optional<NeonSettings> neon_sign_settings(std::string_view type_id, const PropertyBag& props);

// "neon_sign" is the bool true and the type can carry the look.
bool is_neon_sign(std::string_view type_id, const PropertyBag& props);

// Exactly "tandra.text", "tandra.image" and "tandra.timer".
bool is_neon_kind(std::string_view type_id);

// Every number into its range; a non-finite number becomes its default.
NeonSettings clamp_neon_settings(NeonSettings settings);

// Exact, case-sensitive names.
std::optional<ColorMode> parse_color_mode(std::string_view text);
std::optional<Holiday> parse_holiday(std::string_view text);
std::optional<BuiltinPalette> parse_builtin_palette(std::string_view text);

std::string_view color_mode_name(ColorMode mode);
std::string_view holiday_name(Holiday holiday);
std::string_view builtin_palette_name(BuiltinPalette palette);

// The seed S of the sign's random streams: from "neon_seed" when set, else from the source id, so
// that two signs flicker alike exactly when they share a seed.
uint64_t neon_seed_for(const NeonSettings& settings, const Uuid& source_id);

}  // namespace tandra
