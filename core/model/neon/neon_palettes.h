#pragma once
// Where a neon sign's colours come from: the built-in palettes, the user palettes kept with the
// collection (checked as one list whenever it is replaced or opened), the holiday sets and their
// choice by date, palette references as text, and the set-neon-colours action that changes a
// sign's colour mode, palette and holiday together.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "base/uuid.h"
#include "model/records/values/month_day.h"
#include "model/records/sources/neon_records.h"
#include "model/neon/neon_settings.h"
#include "model/records/values/persisted_enums.h"
#include "model/records/values/property_value.h"

namespace tandra {

inline constexpr size_t max_neon_palettes = 100;
inline constexpr size_t max_palette_name_chars = 60;  // Unicode scalar values
inline constexpr size_t max_palette_colors = 12;

// The whole new list, or the first failure's text. The cleaned list has trimmed names and every
// channel on the 1/255 grid, exactly as writing and reading "#rrggbb" would leave it.
Result<std::vector<NeonPalette>> validate_neon_palettes(std::span<const NeonPalette> palettes);

// A stored list as a collection opens. A palette that would make the list fail is mended where
// that keeps the user's colours (a blank, over-long or taken name is replaced or cut, a taken id
// replaced by `fresh_id()`, colours past the twelfth dropped, non-finite channels made 0) and left
// out only when nothing is left to keep (no colours) or the list is full. Every change is
// reported in `repairs`, one line each, so the opener can log it.
struct LoadedNeonPalettes {
    std::vector<NeonPalette> palettes;
    std::vector<std::string> repairs;
};
LoadedNeonPalettes load_neon_palettes(std::span<const NeonPalette> stored,
                                      const std::function<Uuid()>& fresh_id);

// The fixed colours; "main_accent" is the sign's main colour, then its accent colour.
std::vector<ColorTriple> builtin_palette_colors(BuiltinPalette palette, const ColorTriple& main,
                                                const ColorTriple& accent);

// Built-in: its colours. User: that palette's colours, or none when no palette has the id or it
// has no colours.
std::optional<std::vector<ColorTriple>> palette_colors(const PaletteRef& ref,
                                                       const ColorTriple& main,
                                                       const ColorTriple& accent,
                                                       std::span<const NeonPalette> palettes);

// The built-in name, or the id as hyphenated lower-case text: what a sign's property holds.
std::string palette_ref_text(const PaletteRef& ref);

// A built-in name (exact), else a UUID of an existing palette, else a palette name compared in
// Unicode lower case; none when nothing matches.
std::optional<PaletteRef> resolve_palette_ref(std::string_view text,
                                              std::span<const NeonPalette> palettes);

// One property to set (value) or remove (no value).
struct PropertyChange {
    std::string name;
    std::optional<Value> value;

    friend bool operator==(const PropertyChange&, const PropertyChange&) = default;
};

// The property changes that give a sign this colour mode and, when given, this palette, holiday
// and holiday-by-date choice; or the reason they do not go together.
Result<std::vector<PropertyChange>> neon_color_changes(ColorMode mode,
                                                       std::optional<std::string_view> palette,
                                                       std::optional<Holiday> holiday,
                                                       std::optional<bool> holiday_by_date,
                                                       std::span<const NeonPalette> palettes);

// The local calendar date of a Unix time in milliseconds, in the system's time zone. Fails for
// years beyond -9999..9999.
Result<MonthDay> local_month_day(int64_t unix_ms);

// The holiday whose season the date falls in, or none for the rest of the year.
std::optional<Holiday> holiday_by_date(int month, int day);

std::vector<ColorTriple> holiday_set_colors(Holiday holiday);

// The colours mode holiday passes along: the sign's own holiday, or the season's when it follows
// the date; none when the parts are to be lit in the main colour.
std::optional<std::vector<ColorTriple>> holiday_colors(const NeonSettings& settings, int month,
                                                       int day);

}  // namespace tandra
