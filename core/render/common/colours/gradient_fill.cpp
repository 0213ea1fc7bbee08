#include "render/common/colours/gradient_fill.h"

#include "render/common/colours/hex_colours.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace tandra::render {

namespace {

std::optional<GradientKind> gradient_kind(const json::Value* kind) {
    const std::string* text = kind != nullptr ? kind->if_string() : nullptr;
    if (text == nullptr) {
        return std::nullopt;
    }
    if (*text == "linear") {
        return GradientKind::linear;
    }
    if (*text == "radial") {
        return GradientKind::radial;
    }
    if (*text == "conic") {
        return GradientKind::conic;
    }
    return std::nullopt;
}

double number_or_zero(const json::Value* value) {
    if (value == nullptr) {
        return 0;
    }
    if (const auto* u = std::get_if<uint64_t>(&value->data)) {
        return static_cast<double>(*u);
    }
    if (const auto* i = std::get_if<int64_t>(&value->data)) {
        return static_cast<double>(*i);
    }
    if (const auto* d = std::get_if<double>(&value->data)) {
        return *d;
    }
    return 0;
}

}  // namespace

std::optional<GradientFill> read_gradient_fill(const json::Value& fill) {
    if (!fill.is_object()) {
        return std::nullopt;
    }
    auto kind = gradient_kind(fill.find("kind"));
    if (!kind) {
        return std::nullopt;
    }
    GradientFill gradient;
    gradient.kind = *kind;
    const json::Value* colours = fill.find("colors");
    gradient.colours =
        colours != nullptr ? collect_stop_colors(*colours) : std::vector<PackedColour>{};
    if (gradient.colours.size() < 2) {
        return std::nullopt;
    }
    if (const json::Value* midpoints = fill.find("midpoints"); midpoints && midpoints->is_array()) {
        gradient.midpoints = fill_midpoints(*midpoints);
        bool all_halfway = std::all_of(gradient.midpoints.begin(), gradient.midpoints.end(),
                                       [](float m) { return std::fabs(m - 0.5f) <= 0.000001f; });
        if (all_halfway) {
            gradient.midpoints.clear();
        }
    }
    const json::Value* blend = fill.find("blend");
    gradient.linear_light =
        blend != nullptr && blend->if_string() != nullptr && *blend->if_string() == "linear_light";
    gradient.angle = number_or_zero(fill.find("angle"));
    return gradient;
}

}  // namespace tandra::render
