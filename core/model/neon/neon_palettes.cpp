#include "model/neon/neon_palettes.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <expected>
#include <string>
#include <utility>

#include "base/unicode.h"

namespace tandra {

namespace {

constexpr ColorTriple rgb(uint32_t hex) {
    return {static_cast<float>((hex >> 16) & 0xff) / 255.0f,
            static_cast<float>((hex >> 8) & 0xff) / 255.0f,
            static_cast<float>(hex & 0xff) / 255.0f};
}

// The byte color_to_hex writes, read back as parse_hex_color reads it.
float on_byte_grid(float channel) {
    const float clamped = channel > 0.0f ? (channel < 1.0f ? channel : 1.0f) : 0.0f;
    return static_cast<float>(static_cast<int>(std::round(clamped * 255.0f))) / 255.0f;
}

enum class PaletteProblem { no_name, long_name, taken_name, taken_id, color_count, bad_color };

struct PaletteFault {
    PaletteProblem problem;
    std::string text;
};

bool name_is_taken(std::string_view lower_name, std::span<const NeonPalette> earlier) {
    return std::any_of(earlier.begin(), earlier.end(),
                       [&](const NeonPalette& p) { return to_lower(p.name) == lower_name; });
}

// The palette as the list keeps it, checked against the cleaned palettes before it.
std::expected<NeonPalette, PaletteFault> clean_palette(const NeonPalette& palette,
                                                       std::span<const NeonPalette> earlier) {
    using P = PaletteProblem;
    const auto fault = [](P problem, std::string text) {
        return std::unexpected(PaletteFault{problem, std::move(text)});
    };
    const std::string_view name = trim_white_space(palette.name);
    if (name.empty()) {
        return fault(P::no_name, "a palette needs a name");
    }
    if (count_scalars(name) > max_palette_name_chars) {
        return fault(P::long_name, "a palette's name is at most " +
                                       std::to_string(max_palette_name_chars) + " characters");
    }
    if (name_is_taken(to_lower(name), earlier)) {
        return fault(P::taken_name, "there's already a palette called " + std::string(name));
    }
    if (std::any_of(earlier.begin(), earlier.end(),
                    [&](const NeonPalette& p) { return p.id == palette.id; })) {
        return fault(P::taken_id, "the same palette twice");
    }
    if (palette.colors.empty() || palette.colors.size() > max_palette_colors) {
        return fault(P::color_count,
                     "a palette has 1 to " + std::to_string(max_palette_colors) + " colors");
    }
    for (const ColorTriple& color : palette.colors) {
        if (!std::all_of(color.begin(), color.end(), [](float c) { return std::isfinite(c); })) {
            return fault(P::bad_color, "a palette's color isn't a color");
        }
    }
    NeonPalette cleaned{palette.id, std::string(name), palette.colors};
    for (ColorTriple& color : cleaned.colors) {
        for (float& c : color) {
            c = on_byte_grid(c);
        }
    }
    return cleaned;
}

// At most `limit` scalar values of a text, cut on a character boundary.
std::string first_scalars(std::string_view text, size_t limit) {
    size_t pos = 0;
    for (size_t n = 0; n < limit && decode_utf8_at(text, pos); ++n) {
    }
    return std::string(trim_white_space(text.substr(0, pos)));
}

// "<name> 2", "<name> 3" ...: the first that no earlier palette has and that fits the limit.
std::string free_name(std::string_view name, std::span<const NeonPalette> earlier) {
    for (size_t n = 2;; ++n) {
        const std::string suffix = " " + std::to_string(n);
        std::string candidate =
            first_scalars(name, max_palette_name_chars - suffix.size()) + suffix;
        if (!name_is_taken(to_lower(candidate), earlier)) {
            return candidate;
        }
    }
}

bool ascii_equal_folded(std::string_view text, std::string_view lower_word) {
    if (text.size() != lower_word.size()) {
        return false;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != lower_word[i]) {
            return false;
        }
    }
    return true;
}

Value enum_value(std::string_view text) {
    return Value(PropertyEnum{std::string(text)});
}

}  // namespace

Result<std::vector<NeonPalette>> validate_neon_palettes(std::span<const NeonPalette> palettes) {
    if (palettes.size() > max_neon_palettes) {
        return fail("at most " + std::to_string(max_neon_palettes) + " palettes");
    }
    std::vector<NeonPalette> cleaned;
    cleaned.reserve(palettes.size());
    for (const NeonPalette& palette : palettes) {
        auto one = clean_palette(palette, cleaned);
        if (!one) {
            return fail(std::move(one.error().text));
        }
        cleaned.push_back(std::move(*one));
    }
    return cleaned;
}

LoadedNeonPalettes load_neon_palettes(std::span<const NeonPalette> stored,
                                      const std::function<Uuid()>& fresh_id) {
    // Each mend removes the fault found, but a fresh id could in principle be taken again.
    constexpr int max_mends = 16;
    LoadedNeonPalettes out;
    for (const NeonPalette& original : stored) {
        if (out.palettes.size() >= max_neon_palettes) {
            out.repairs.push_back("at most " + std::to_string(max_neon_palettes) +
                                  " palettes; left out " + original.name);
            continue;
        }
        NeonPalette palette = original;
        for (int mend = 0;; ++mend) {
            auto cleaned = clean_palette(palette, out.palettes);
            if (cleaned) {
                out.palettes.push_back(std::move(*cleaned));
                break;
            }
            std::string& report = cleaned.error().text;
            if (mend == max_mends) {
                out.repairs.push_back(report + "; left out " + palette.name);
                break;
            }
            bool dropped = false;
            switch (cleaned.error().problem) {
                case PaletteProblem::no_name:
                    palette.name = "Palette";
                    report += "; named it " + palette.name;
                    break;
                case PaletteProblem::long_name:
                    palette.name =
                        first_scalars(trim_white_space(palette.name), max_palette_name_chars);
                    report += "; cut it to " + palette.name;
                    break;
                case PaletteProblem::taken_name:
                    palette.name = free_name(trim_white_space(palette.name), out.palettes);
                    report += "; renamed it " + palette.name;
                    break;
                case PaletteProblem::taken_id:
                    palette.id = fresh_id();
                    report += "; gave the copy called " +
                              std::string(trim_white_space(palette.name)) + " a new id";
                    break;
                case PaletteProblem::color_count:
                    if (palette.colors.empty()) {
                        report += "; left out " + std::string(trim_white_space(palette.name)) +
                                  ", which has no colors";
                        dropped = true;
                    } else {
                        palette.colors.resize(max_palette_colors);
                        report += "; kept the first " + std::to_string(max_palette_colors) +
                                  " colors of " + std::string(trim_white_space(palette.name));
                    }
                    break;
                case PaletteProblem::bad_color:
                    for (ColorTriple& color : palette.colors) {
                        for (float& c : color) {
                            c = std::isfinite(c) ? c : 0.0f;
                        }
                    }
                    report += "; made the unreadable channels of " +
                              std::string(trim_white_space(palette.name)) + " 0";
                    break;
            }
            out.repairs.push_back(std::move(report));
            if (dropped) {
                break;
            }
        }
    }
    return out;
}

std::vector<ColorTriple> builtin_palette_colors(BuiltinPalette palette, const ColorTriple& main,
                                                const ColorTriple& accent) {
    switch (palette) {
        case BuiltinPalette::spectrum:
            return {rgb(0x39ff6a), rgb(0x2de2ff), rgb(0x3d6bff),
                    rgb(0xb44cff), rgb(0xff3fb4), rgb(0xffb03a)};
        case BuiltinPalette::main_accent:
            return {main, accent};
        case BuiltinPalette::synthwave:
            return {rgb(0xff3fb4), rgb(0xb44cff), rgb(0x2de2ff)};
        case BuiltinPalette::ocean:
            return {rgb(0x2de2ff), rgb(0x3d6bff), rgb(0x39ffc8)};
        case BuiltinPalette::fire:
            return {rgb(0xff3a1a), rgb(0xff7a1a), rgb(0xffc23a)};
    }
    return {};
}

std::optional<std::vector<ColorTriple>> palette_colors(const PaletteRef& ref,
                                                       const ColorTriple& main,
                                                       const ColorTriple& accent,
                                                       std::span<const NeonPalette> palettes) {
    if (const BuiltinPalette* builtin = std::get_if<BuiltinPalette>(&ref)) {
        return builtin_palette_colors(*builtin, main, accent);
    }
    const Uuid& id = std::get<Uuid>(ref);
    for (const NeonPalette& palette : palettes) {
        if (palette.id == id) {
            if (palette.colors.empty()) {
                return std::nullopt;
            }
            return palette.colors;
        }
    }
    return std::nullopt;
}

std::string palette_ref_text(const PaletteRef& ref) {
    if (const BuiltinPalette* builtin = std::get_if<BuiltinPalette>(&ref)) {
        return std::string(builtin_palette_name(*builtin));
    }
    return uuid_text(std::get<Uuid>(ref));
}

std::optional<PaletteRef> resolve_palette_ref(std::string_view text,
                                              std::span<const NeonPalette> palettes) {
    const std::string_view trimmed = trim_white_space(text);
    if (std::optional<BuiltinPalette> builtin = parse_builtin_palette(trimmed)) {
        return *builtin;
    }
    if (std::optional<Uuid> id = parse_uuid_opt(trimmed)) {
        const bool exists = std::any_of(palettes.begin(), palettes.end(),
                                        [&](const NeonPalette& p) { return p.id == *id; });
        return exists ? std::optional<PaletteRef>(*id) : std::nullopt;
    }
    const std::string lower = to_lower(trimmed);
    for (const NeonPalette& palette : palettes) {
        if (to_lower(palette.name) == lower) {
            return palette.id;
        }
    }
    return std::nullopt;
}

Result<std::vector<PropertyChange>> neon_color_changes(ColorMode mode,
                                                       std::optional<std::string_view> palette,
                                                       std::optional<Holiday> holiday,
                                                       std::optional<bool> holiday_by_date,
                                                       std::span<const NeonPalette> palettes) {
    std::vector<PropertyChange> changes;
    changes.push_back({"neon_colors", enum_value(color_mode_name(mode))});
    const std::string_view palette_text = palette ? trim_white_space(*palette) : "";
    if (!palette_text.empty()) {
        if (mode == ColorMode::light_ups && ascii_equal_folded(palette_text, "accent")) {
            changes.push_back({"neon_accents", std::nullopt});
        } else if (mode != ColorMode::light_ups && mode != ColorMode::cycle) {
            return fail("a palette goes with a color cycle or light-ups");
        } else {
            const std::optional<PaletteRef> ref = resolve_palette_ref(palette_text, palettes);
            if (!ref) {
                return fail("there's no palette called " + std::string(palette_text));
            }
            changes.push_back({mode == ColorMode::cycle ? "neon_palette" : "neon_accents",
                               enum_value(palette_ref_text(*ref))});
        }
    }
    if ((holiday || holiday_by_date) && mode != ColorMode::holiday) {
        return fail("a holiday set goes with holiday colors");
    }
    if (mode == ColorMode::holiday) {
        if (holiday) {
            changes.push_back({"neon_holiday", enum_value(holiday_name(*holiday))});
        }
        if (holiday_by_date) {
            changes.push_back({"neon_holiday_auto", *holiday_by_date
                                                        ? std::optional<Value>(Value(true))
                                                        : std::nullopt});
        }
    }
    return changes;
}

Result<MonthDay> local_month_day(int64_t unix_ms) {
    // Rounds toward minus infinity, so a moment before 1970 keeps its own second.
    const int64_t seconds = unix_ms / 1000 - (unix_ms % 1000 < 0 ? 1 : 0);
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (localtime_r(&t, &local) == nullptr) {
        return fail("the time is outside the calendar");
    }
    const int64_t year = static_cast<int64_t>(local.tm_year) + 1900;
    if (year < -9999 || year > 9999) {
        return fail("the time is outside the calendar");
    }
    return MonthDay{static_cast<uint8_t>(local.tm_mon + 1), static_cast<uint8_t>(local.tm_mday)};
}

std::optional<Holiday> holiday_by_date(int month, int day) {
    if (month == 2 && day >= 1 && day <= 14) {
        return Holiday::valentines;
    }
    if ((month == 6 && day >= 27) || (month == 7 && day <= 5)) {
        return Holiday::july_4th;
    }
    if (month == 10) {
        return Holiday::halloween;
    }
    if ((month == 11 && day >= 24) || month == 12) {
        return Holiday::christmas;
    }
    return std::nullopt;
}

std::vector<ColorTriple> holiday_set_colors(Holiday holiday) {
    switch (holiday) {
        case Holiday::christmas:
            return {rgb(0xff2a3a), rgb(0x39ff6a)};
        case Holiday::halloween:
            return {rgb(0xff7a1a), rgb(0xa64dff)};
        case Holiday::valentines:
            return {rgb(0xff5fc8), rgb(0xff2a4d)};
        case Holiday::july_4th:
            return {rgb(0xff2a3a), rgb(0xf4f6ff), rgb(0x3a66ff)};
    }
    return {};
}

std::optional<std::vector<ColorTriple>> holiday_colors(const NeonSettings& settings, int month,
                                                       int day) {
    if (!settings.holiday_auto) {
        return holiday_set_colors(settings.holiday);
    }
    const std::optional<Holiday> season = holiday_by_date(month, day);
    if (!season) {
        return std::nullopt;
    }
    return holiday_set_colors(*season);
}

}  // namespace tandra
