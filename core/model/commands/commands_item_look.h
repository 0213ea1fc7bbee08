#pragma once
// Commands that each change one property of one layer: its look, visibility, lock, blend mode,
// opacity, label, aspect choice, freezing on air, clip and its show or hide transition; and the
// value checks that come before the layer is looked up.

#include <concepts>
#include <expected>
#include <optional>
#include <string>

#include "base/uuid.h"
#include "json/record.h"
#include "model/records/layers/blend_mode.h"
#include "model/records/layers/clip.h"
#include "model/commands/command_error.h"
#include "model/records/layers/layer_transition.h"
#include "model/records/layers/look.h"

namespace tandra {

namespace commands {

// None clears the look.
struct SetItemLook {
    Uuid item;
    std::optional<Look> look{};
    friend bool operator==(const SetItemLook&, const SetItemLook&) = default;
};
template <std::same_as<SetItemLook> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("item", &Self::item),
                        json::optional("look", &Self::look));
}

// `animate` only travels in the event, for the front end.
struct SetItemVisible {
    Uuid item;
    bool visible = true;
    bool animate = false;
    friend bool operator==(const SetItemVisible&, const SetItemVisible&) = default;
};
template <std::same_as<SetItemVisible> Self>
constexpr auto describe(json::As<Self>) {
    using C = Self;
    return json::fields(json::required("item", &C::item), json::required("visible", &C::visible),
                        json::defaulted("animate", &C::animate));
}

struct SetItemLocked {
    Uuid item;
    bool locked = false;
    friend bool operator==(const SetItemLocked&, const SetItemLocked&) = default;
};
template <std::same_as<SetItemLocked> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("item", &Self::item),
                        json::required("locked", &Self::locked));
}

struct SetItemBlend {
    Uuid item;
    BlendMode blend = BlendMode::normal;
    friend bool operator==(const SetItemBlend&, const SetItemBlend&) = default;
};
template <std::same_as<SetItemBlend> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("item", &Self::item), json::required("blend", &Self::blend));
}

struct SetItemOpacity {
    Uuid item;
    double opacity = 1;
    friend bool operator==(const SetItemOpacity&, const SetItemOpacity&) = default;
};
template <std::same_as<SetItemOpacity> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("item", &Self::item),
                        json::required("opacity", &Self::opacity));
}

// Trimmed; none or only white space removes the label.
struct SetItemLabel {
    Uuid item;
    std::optional<std::string> label{};
    friend bool operator==(const SetItemLabel&, const SetItemLabel&) = default;
};
template <std::same_as<SetItemLabel> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("item", &Self::item),
                        json::optional("label", &Self::label));
}

// None goes back to the default.
struct SetItemKeepAspect {
    Uuid item;
    std::optional<bool> keep_aspect{};
    friend bool operator==(const SetItemKeepAspect&, const SetItemKeepAspect&) = default;
};
template <std::same_as<SetItemKeepAspect> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(
        json::required("item", &Self::item),
        json::optional_defaulted("keep_aspect", &Self::keep_aspect));
}

struct SetItemFreezeOnAir {
    Uuid item;
    bool freeze_on_air = false;
    friend bool operator==(const SetItemFreezeOnAir&, const SetItemFreezeOnAir&) = default;
};
template <std::same_as<SetItemFreezeOnAir> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("item", &Self::item),
                        json::required("freeze_on_air", &Self::freeze_on_air));
}

// The inset is clamped to 0..4096 px; one that is not finite becomes 0.
struct SetItemClip {
    Uuid item;
    Clip clip;
    friend bool operator==(const SetItemClip&, const SetItemClip&) = default;
};
template <std::same_as<SetItemClip> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("item", &Self::item), json::required("clip", &Self::clip));
}

// `show` picks the show transition, else the hide one; none clears it.
struct SetItemTransition {
    Uuid item;
    bool show = true;
    std::optional<LayerTransition> transition{};
    friend bool operator==(const SetItemTransition&, const SetItemTransition&) = default;
};
template <std::same_as<SetItemTransition> Self>
constexpr auto describe(json::As<Self>) {
    using C = Self;
    return json::fields(
        json::required("item", &C::item), json::required("show", &C::show),
        json::optional_defaulted("transition", &C::transition));
}

}  // namespace commands

// ValueOutOfRange with the first fault of the corners, the border, its pulse and its sound.
std::expected<void, CommandError> check_item_look(const Look& look);

// A finite opacity from 0 to 1.
std::expected<void, CommandError> check_opacity(double opacity);

}  // namespace tandra
