#include "model/dynamic/dynamic_bounds.h"

#include <optional>
#include <string_view>

namespace tandra {
namespace {

// Only the enum and text kinds count; a path or url that happens to read "fill" does not.
std::optional<std::string_view> choice(const Source& source, std::string_view name) {
    const Value* value = find_property(source.props, name);
    return value != nullptr ? as_text(*value) : std::nullopt;
}

}  // namespace

Bounds dynamic_bounds(const Source& source, const Bounds& bounds) {
    Bounds out = bounds;
    if (const auto fit = choice(source, "dynamic_fit")) {
        if (*fit == "stretch") {
            out.kind = BoundsKind::stretch;
            out.crop_to_bounds = false;
        } else if (*fit == "inside") {
            out.kind = BoundsKind::fit;
            out.crop_to_bounds = false;
        } else if (*fit == "fill") {
            out.kind = BoundsKind::fill;
            out.crop_to_bounds = true;
        }
    }
    if (const auto align = choice(source, "dynamic_align")) {
        if (*align == "left") {
            out.align.first = 0.0;
        } else if (*align == "center") {
            out.align.first = 0.5;
        } else if (*align == "right") {
            out.align.first = 1.0;
        }
    }
    return out;
}

}  // namespace tandra
