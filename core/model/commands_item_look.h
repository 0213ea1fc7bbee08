#pragma once
// Commands that each change one property of one layer: its look, visibility, lock, blend mode,
// opacity, label, aspect choice, freezing on air, clip and its show or hide transition; and the
// value checks that come before the layer is looked up.

#include <expected>
#include <optional>
#include <string>

#include "base/base.h"
#include "json/json.h"
#include "model/blend_mode.h"
#include "model/clip.h"
#include "model/command_error.h"
#include "model/layer_transition.h"
#include "model/look.h"

namespace tandra {

namespace commands {

// None clears the look.
struct SetItemLook {
    Uuid item;
    std::optional<Look> look{};
    friend bool operator==(const SetItemLook&, const SetItemLook&) = default;
};
constexpr auto describe(json::As<SetItemLook>) {
    return json::fields(json::required("item", &SetItemLook::item),
                        json::optional_defaulted("look", &SetItemLook::look)
                            .omit_when(json::when_none));
}

// `animate` only travels in the event, for the front end.
struct SetItemVisible {
    Uuid item;
    bool visible = true;
    bool animate = false;
    friend bool operator==(const SetItemVisible&, const SetItemVisible&) = default;
};
constexpr auto describe(json::As<SetItemVisible>) {
    using C = SetItemVisible;
    return json::fields(json::required("item", &C::item), json::required("visible", &C::visible),
                        json::defaulted("animate", &C::animate).omit_when(json::when_false));
}

struct SetItemLocked {
    Uuid item;
    bool locked = false;
    friend bool operator==(const SetItemLocked&, const SetItemLocked&) = default;
};
constexpr auto describe(json::As<SetItemLocked>) {
    return json::fields(json::required("item", &SetItemLocked::item),
                        json::required("locked", &SetItemLocked::locked));
}

struct SetItemBlend {
    Uuid item;
    BlendMode blend = BlendMode::normal;
    friend bool operator==(const SetItemBlend&, const SetItemBlend&) = default;
};
constexpr auto describe(json::As<SetItemBlend>) {
    return json::fields(json::required("item", &SetItemBlend::item),
                        json::required("blend", &SetItemBlend::blend));
}

struct SetItemOpacity {
    Uuid item;
    double opacity = 1;
    friend bool operator==(const SetItemOpacity&, const SetItemOpacity&) = default;
};
constexpr auto describe(json::As<SetItemOpacity>) {
    return json::fields(json::required("item", &SetItemOpacity::item),
                        json::required("opacity", &SetItemOpacity::opacity));
}

// Trimmed; none or only white space removes the label.
struct SetItemLabel {
    Uuid item;
    std::optional<std::string> label{};
    friend bool operator==(const SetItemLabel&, const SetItemLabel&) = default;
};
constexpr auto describe(json::As<SetItemLabel>) {
    return json::fields(json::required("item", &SetItemLabel::item),
                        json::optional_defaulted("label", &SetItemLabel::label)
                            .omit_when(json::when_none));
}

// None goes back to the default.
struct SetItemKeepAspect {
    Uuid item;
    std::optional<bool> keep_aspect{};
    friend bool operator==(const SetItemKeepAspect&, const SetItemKeepAspect&) = default;
};
constexpr auto describe(json::As<SetItemKeepAspect>) {
    return json::fields(json::required("item", &SetItemKeepAspect::item),
                        json::optional_defaulted("keep_aspect", &SetItemKeepAspect::keep_aspect)
                            .omit_when(json::when_none));
}

struct SetItemFreezeOnAir {
    Uuid item;
    bool freeze_on_air = false;
    friend bool operator==(const SetItemFreezeOnAir&, const SetItemFreezeOnAir&) = default;
};
constexpr auto describe(json::As<SetItemFreezeOnAir>) {
    return json::fields(json::required("item", &SetItemFreezeOnAir::item),
                        json::required("freeze_on_air", &SetItemFreezeOnAir::freeze_on_air));
}

// The inset is clamped to 0..4096 px; one that is not finite becomes 0.
struct SetItemClip {
    Uuid item;
    Clip clip;
    friend bool operator==(const SetItemClip&, const SetItemClip&) = default;
};
constexpr auto describe(json::As<SetItemClip>) {
    return json::fields(json::required("item", &SetItemClip::item),
                        json::required("clip", &SetItemClip::clip));
}

// `show` picks the show transition, else the hide one; none clears it.
struct SetItemTransition {
    Uuid item;
    bool show = true;
    std::optional<LayerTransition> transition{};
    friend bool operator==(const SetItemTransition&, const SetItemTransition&) = default;
};
constexpr auto describe(json::As<SetItemTransition>) {
    using C = SetItemTransition;
    return json::fields(json::required("item", &C::item), json::required("show", &C::show),
                        json::optional_defaulted("transition", &C::transition)
                            .omit_when(json::when_none));
}

}  // namespace commands

// ValueOutOfRange with the first fault of the corners, the border, its pulse and its sound.
std::expected<void, CommandError> check_item_look(const Look& look);

// A finite opacity from 0 to 1.
std::expected<void, CommandError> check_opacity(double opacity);

}  // namespace tandra
