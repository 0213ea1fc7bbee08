#pragma once
// Ambient match colours: read-back samples as display colours for the uniform-colour test, and
// the colour each layer reports at full brightness.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "base/uuid.h"

namespace tandra::render {

// Linear light, premultiplied by alpha.
struct AmbientSample {
    float red = 0;
    float green = 0;
    float blue = 0;
    float alpha = 0;
};

// sRGB-encoded, 0 to 1 (a premultiplied channel above its alpha stays above 1).
using DisplayColour = std::array<float, 3>;

// One colour per sample whose alpha is above 0.001, in order: un-premultiplied by its alpha
// (at most 1), negative channels as 0, then encoded.
std::vector<DisplayColour> ambient_display_colours(std::span<const AmbientSample> samples);

enum class ColourChannel : uint8_t { red = 0, green = 1, blue = 2 };
// Channel `k` of every colour, in order.
std::vector<float> ambient_channel(std::span<const DisplayColour> colours, ColourChannel k);

// What the renderer's ambient table holds for one layer, as far as the report reads it. The
// flag and the level belong to the code that fills the table; the report only carries them.
struct AmbientEntry {
    Uuid layer;
    uint8_t flag = 0;
    std::array<float, 3> linear{};
    float level = 0;
};

struct AmbientReportRow {
    Uuid layer;
    DisplayColour colour{};  // the brightest channel 1: hue and saturation only
    float level = 0;
    uint8_t flag = 0;

    friend bool operator==(const AmbientReportRow&, const AmbientReportRow&) = default;
};

// One row per entry, in the entries' order.
std::vector<AmbientReportRow> ambient_report(std::span<const AmbientEntry> entries);

}  // namespace tandra::render
