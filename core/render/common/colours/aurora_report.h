#pragma once
// The colours every aurora background shows now, band by band, for the program clock's report.

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "base/uuid.h"

namespace tandra::render {

// One band of the renderer's aurora state: fourteen floats, of which the tenth to thirteenth
// hold the current colour (linear red, green, blue) and its alpha.
using AuroraBand = std::array<float, 14>;
inline constexpr size_t aurora_band_current_colour = 9;

struct AuroraEntry {
    Uuid id;
    std::span<const AuroraBand> bands;
};

struct AuroraColourRow {
    // Per band: red, green, blue sRGB-encoded (not divided by alpha, not clamped at 1) and alpha.
    std::vector<std::array<float, 4>> colours;
    Uuid id;
    bool flag = false;

    friend bool operator==(const AuroraColourRow&, const AuroraColourRow&) = default;
};

// The aurora's flag, or none when the flag table has no entry for it (reported as false).
using AuroraFlagOf = std::function<std::optional<bool>(const Uuid&)>;

// One row per aurora, in the entries' order.
std::vector<AuroraColourRow> aurora_colour_report(std::span<const AuroraEntry> auroras,
                                                  const AuroraFlagOf& flag_of);

}  // namespace tandra::render
