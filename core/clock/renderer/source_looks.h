#pragma once
// What the inspector asks of a source's latest picture: the colours it is made of (the aurora's
// palette), the colour around its edges with how much of the edge holds it (the key colour's
// guess) and a region of it saved as a picture file (the detector's reference). The picture is
// the one the clock recorded for the source, else the source drawn alone now.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/uuid.h"
#include "clock/clock_shared.h"

namespace tandra {

// A source's picture as straight-alpha RGBA rows, top row first, without padding.
struct SourceLook {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgba;
};

// The recorded picture, else the source drawn alone at about `longer_side` on its longer side;
// none without a picture (no renderer, no collection shown, no such source, a failed drawing).
std::optional<SourceLook> source_look(clock::ClockShared& shared, const Uuid& source,
                                      uint32_t longer_side, int64_t unix_ms);

// The picture's colours, most common first: pixels at least half opaque, grouped by their
// colour to 4 bits a channel; each entry the group's mean red, green, blue (0 to 1) and its
// share of those pixels as weight.
std::vector<std::array<float, 4>> look_palette(const SourceLook& look);

// The most common colour of the picture's outer ring (a tenth of each side, at least a pixel)
// with the share of the ring's opaque pixels that hold it; none when the ring has none.
std::optional<std::array<float, 4>> look_edge_colour(const SourceLook& look);

// The C interface's answers. Palette: 1 with the first `capacity` entries copied and their
// whole number in `count`, 0 and a count of 0 without a picture. Edge colour: 1 with the four
// figures copied, 0 without a picture or colour (`out` untouched).
int32_t source_palette_answer(clock::ClockShared& shared, const Uuid& source, float* out,
                              uint32_t capacity, int32_t* count, int64_t unix_ms);
int32_t source_edge_colour_answer(clock::ClockShared& shared, const Uuid& source, float* out,
                                  int64_t unix_ms);

inline constexpr int32_t region_saved = 1;
inline constexpr int32_t region_no_picture = 0;
inline constexpr int32_t region_refused = -1;    // a path that is not UTF-8 or not a ".png"
inline constexpr int32_t region_not_written = 2;  // the file could not be written

// The region (fractions of the picture, clamped, at least a pixel each way) cut out of the
// source's latest picture and saved as a PNG file at `path`, its folder made when missing; on
// `region_saved` the picture's height in pixels goes to `picture_height` when given.
int32_t save_source_region(clock::ClockShared& shared, const Uuid& source, double x, double y,
                           double width, double height, const std::string& path,
                           int32_t* picture_height, int64_t unix_ms);

}  // namespace tandra
