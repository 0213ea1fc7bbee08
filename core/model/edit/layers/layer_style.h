#pragma once
// A layer's style copied as a whole (border, corners, effects, crop, size and position, blend
// and opacity, show and hide transitions) and pasted, all or in part, onto other layers as the
// edit commands that make each one match it. Both read one snapshot and change nothing.

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/uuid.h"
#include "json/record.h"
#include "model/records/layers/blend_mode.h"
#include "model/records/layers/border.h"
#include "model/commands/command.h"
#include "model/records/layers/crop.h"
#include "model/effects/filter_copies.h"
#include "model/records/values/finite_number.h"
#include "model/records/layers/layer_transition.h"
#include "model/records/layers/look.h"
#include "model/state/model_state.h"
#include "model/records/values/property_bag.h"
#include "model/records/layers/transform.h"

namespace tandra {

enum class StylePart : uint8_t {
    border,        // the border with its colours
    border_shape,  // the border without its colours: the target keeps its own
    corners,
    effects,
    crop,
    transform,  // size and position
    blend,      // blend mode and opacity
    transitions,
};
template <std::same_as<StylePart> Self>
constexpr auto describe(json::As<Self>) {
    return json::unit_enum<Self>("StylePart", "border", "border_shape", "corners", "effects",
                                 "crop", "transform", "blend", "transitions");
}

struct Corners {
    Shape shape = Shape::rounded;
    double radius = 0;
    std::optional<CornerRadii> radii{};
    friend bool operator==(const Corners&, const Corners&) = default;
};
template <std::same_as<Corners> Self>
constexpr auto describe(json::As<Self>) {
    return json::record(
        "Corners", json::required("shape", &Self::shape),
        json::required("radius", &Self::radius).template with_codec<FiniteFloatCodec<double>>(),
        json::optional_defaulted("radii", &Self::radii)
            .template with_codec<json::OptionalCodec<CornerRadii, CornerRadiiCodec>>()
            .omit_when(json::when_none));
}

// None as the border copies "no border": pasting it takes the target's border away.
struct BorderCopy {
    std::optional<Border> border{};
    bool with_colors = false;
    friend bool operator==(const BorderCopy&, const BorderCopy&) = default;
};
template <std::same_as<BorderCopy> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("BorderCopy", json::optional("border", &Self::border),
                        json::required("with_colors", &Self::with_colors));
}

// Every part is optional: one that holds nothing is a part the style does not carry.
struct Style {
    uint32_t version = 1;
    std::optional<BorderCopy> border{};
    std::optional<Corners> corners{};
    std::optional<std::vector<EffectCopy>> effects{};
    std::optional<CropPx> crop{};
    std::optional<Transform> transform{};
    std::optional<BlendMode> blend{};
    std::optional<double> opacity{};
    std::optional<LayerTransitions> transitions{};
    friend bool operator==(const Style&, const Style&) = default;
};
template <std::same_as<Style> Self>
constexpr auto describe(json::As<Self>) {
    using S = Self;
    return json::record(
        "Style", json::defaulted("version", &S::version),
        json::optional_defaulted("border", &S::border).omit_when(json::when_none),
        json::optional_defaulted("corners", &S::corners).omit_when(json::when_none),
        json::optional_defaulted("effects", &S::effects).omit_when(json::when_none),
        json::optional_defaulted("crop", &S::crop).omit_when(json::when_none),
        json::optional_defaulted("transform", &S::transform).omit_when(json::when_none),
        json::optional_defaulted("blend", &S::blend).omit_when(json::when_none),
        json::optional_defaulted("opacity", &S::opacity).omit_when(json::when_none),
        json::optional_defaulted("transitions", &S::transitions).omit_when(json::when_none));
}

// What a paste did to one layer, the parts in the order they were handled.
struct StyleApplied {
    Uuid item;
    std::vector<StylePart> parts;
    friend bool operator==(const StyleApplied&, const StyleApplied&) = default;
};

// Reasons: "not found", "divider", "sound only", "no effects", "fills the canvas", "lock".
struct StyleSkipped {
    Uuid item;
    StylePart part = StylePart::border;
    std::string reason;
    friend bool operator==(const StyleSkipped&, const StyleSkipped&) = default;
};

struct PastePlan {
    std::vector<Command> commands;  // one transaction, in this order
    std::vector<StyleApplied> applied;
    std::vector<StyleSkipped> skipped;
};

// The parts the style carries, in StylePart order.
std::vector<StylePart> style_parts(const Style& style);

// The style with only the listed parts; its border keeps its colours only when "border" itself
// is listed.
Style restrict_style(const Style& style, const std::vector<StylePart>& parts);

// The requested parts of the layer's style that apply to it. Errors: no such layer, a divider,
// nothing of what was asked applies.
Result<Style> copy_layer_style(const ModelState& state, const Uuid& layer,
                               const std::vector<StylePart>& parts);

// The commands that make each listed layer (each id once) match the style, and the report.
// Never fails: what a layer cannot take is reported as skipped.
PastePlan paste_layer_style(const ModelState& state, const Style& style,
                            const std::vector<Uuid>& layers);

// The target's look with the style's corners and border put in; none when that leaves plain
// square corners without a border.
std::optional<Look> merge_style_look(const std::optional<Look>& target, const Style& style);

// Pasting "effects" rebuilds the node's filter list from its current filters and the copied
// effects, keeping the ids of the filters that survive; no command when nothing changes.
std::optional<Command> plan_effects_paste(const ModelState& state, const Uuid& node,
                                          const std::vector<EffectCopy>& effects);

}  // namespace tandra
