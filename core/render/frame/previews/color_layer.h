#pragma once
// The plain colour layers the thumbnail scenes are built from, as the records the project model
// takes in: a new time-ordered id, a name, the type "tandra.color", a size and an opaque colour.

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "base/uuid.h"

namespace tandra::render::previews {

inline constexpr const char* color_source_type = "tandra.color";

struct ColorLayerRecord {
    Uuid id;
    std::string name;
    std::string type_id = color_source_type;
    std::array<float, 2> size{};   // the "size" property
    std::array<float, 4> color{};  // the "color" property: red, green, blue and alpha 1
};

// A version 7 id: the Unix milliseconds in its first 48 bits (big-endian), then random bits
// with the version and variant fields set.
Uuid time_ordered_id(uint64_t unix_ms, std::mt19937_64& random);

// Appends one colour layer with a new id taken at `unix_ms`.
void push_color_layer(std::vector<ColorLayerRecord>& layers, std::string name,
                      std::array<float, 2> size, std::array<float, 3> rgb, uint64_t unix_ms,
                      std::mt19937_64& random);

}  // namespace tandra::render::previews
