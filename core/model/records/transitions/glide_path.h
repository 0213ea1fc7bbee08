#pragma once
// The path a layer takes when it glides to its new place in a Move transition: a straight line,
// or an arc whose bend says how far it bows off that line and to which side. Tagged by "kind".

#include <concepts>
#include <cstddef>
#include <expected>
#include <optional>
#include <string_view>
#include <variant>

#include "json/read_error.h"
#include "json/record.h"
#include "json/value.h"

namespace tandra {

// A namespace of their own: `Straight` and `Arc` say little outside a glide.
namespace glide_paths {
struct Straight {
    friend bool operator==(const Straight&, const Straight&) = default;
};
// The inspector stores its percentage divided by 100: 0.25 bows a quarter; the sign picks the
// side. Kept as read, whatever its size.
struct Arc {
    double bend = 0.0;
    friend bool operator==(const Arc&, const Arc&) = default;
};
template <std::same_as<Arc> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::defaulted("bend", &Self::bend));
}
}  // namespace glide_paths

using GlidePath = std::variant<glide_paths::Straight, glide_paths::Arc>;

namespace glide_paths {
template <std::same_as<GlidePath> Self>
constexpr auto describe(json::As<Self>) {
    return json::internally_tagged<Self>("GlidePath", "kind",
                                         json::unit_variant<Straight>("straight", "Straight"),
                                         json::struct_variant<Arc>("arc", "Arc"));
}
}  // namespace glide_paths

inline bool is_straight(const GlidePath& path) {
    return std::holds_alternative<glide_paths::Straight>(path);
}

// The tag of a glide path given as a value of its own: 0 for "straight", 1 for "arc". Anything
// but text is refused as no "variant identifier"; other text as an unknown variant.
std::expected<size_t, json::ReadError> read_glide_path_tag(const json::Value& tag);

// The bend in force, -1 to 1: an arc's finite bend clamped; 0 for a straight or missing path
// and for a bend that is not finite.
double glide_bend(const std::optional<GlidePath>& path);

struct GlidePoint {
    double x = 0;
    double y = 0;
    friend bool operator==(const GlidePoint&, const GlidePoint&) = default;
};

// What to add to the straight-line position at progress t (0 to 1, not clamped) so the layer
// travels the arc: perpendicular to the travel, 0 at both ends and at its largest at t = 0.5,
// half the travel times the bend.
GlidePoint glide_offset(const std::optional<GlidePath>& path, GlidePoint start, GlidePoint end,
                        double t);

}  // namespace tandra
