#pragma once
// The pack transitions: ready-made transition shaders converted from the gl-transitions
// collection, each a custom shader text with a "//@" header. Scene changes and layers pick one
// by its id; a transition type names one as "pack:" followed by the id.

#include <array>
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "model/effects/shader_header.h"

namespace tandra {

// One row of the catalogue; every text is static.
struct PackTransition {
    std::string_view id;       // lower-case letters, digits and "_"
    std::string_view name;     // the display name, as in the row's "//@ name:" line
    std::string_view gl_name;  // the transition's name in the gl-transitions collection
    std::string_view author;
    std::string_view license;
    std::string_view source;  // the whole WGSL text, header included, defining `transition`
};

inline constexpr size_t pack_transition_count = 123;

// Ordered by display name without regard to case.
extern const std::array<PackTransition, pack_transition_count> PACK_TRANSITIONS;

// The row whose id is exactly this (case counts); allocates nothing.
std::optional<PackTransition> pack_transition_by_id(std::string_view id);

// The row a transition type text names: "pack:" followed by an exact id; otherwise none.
std::optional<PackTransition> pack_transition_by_name(std::string_view type_text);

// Each row's parsed header by id, in byte order of the ids.
using PackTransitionHeaders = std::map<std::string, ShaderHeader, std::less<>>;

// Built on the first call, from any thread; the same index for the rest of the process.
const PackTransitionHeaders& pack_transition_headers();

// The row's display name, or the id itself when no row has it.
std::string_view pack_transition_display_name(std::string_view id);

// True for a catalogued transition that does not paint a colour of its own between the two
// pictures: only those can show or hide a layer, whose surroundings must stay visible.
bool pack_transition_fits_layer(std::string_view id);

}  // namespace tandra
