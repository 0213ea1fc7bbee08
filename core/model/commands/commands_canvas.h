#pragma once
// The canvas commands: size and frame rate, the vertical canvas's presence and program, and the
// internal commands that undo them.

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/uuid.h"
#include "json/record.h"
#include "model/records/scenes/canvas.h"
#include "model/records/layers/placement.h"
#include "model/records/scenes/scene_layout.h"

namespace tandra {

// What happens to freely placed layers when a canvas's aspect ratio changes.
enum class AspectPolicy : uint8_t { keep_centered, stretch, anchor_to_edges };
template <std::same_as<AspectPolicy> Self>
constexpr auto describe(json::As<Self>) {
    return json::unit_enum<AspectPolicy>("AspectPolicy", "keep_centered", "stretch",
                                         "anchor_to_edges");
}

namespace commands {

struct SetCanvasResolution {
    Uuid canvas;
    uint32_t w = 0;
    uint32_t h = 0;
    std::optional<AspectPolicy> aspect_policy;  // needed only when the aspect ratio changes
    friend bool operator==(const SetCanvasResolution&, const SetCanvasResolution&) = default;
};
template <std::same_as<SetCanvasResolution> Self>
constexpr auto describe(json::As<Self>) {
    using C = Self;
    return json::fields(
        json::required("canvas", &C::canvas), json::required("w", &C::w),
        json::required("h", &C::h),
        json::optional_defaulted("aspect_policy", &C::aspect_policy));
}

struct SetCanvasFps {
    Uuid canvas;
    Rational fps;
    friend bool operator==(const SetCanvasFps&, const SetCanvasFps&) = default;
};
template <std::same_as<SetCanvasFps> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("canvas", &Self::canvas), json::required("fps", &Self::fps));
}

// Adds the vertical canvas; the main canvas always exists.
struct AddCanvas {
    Uuid id;
    CanvasRole role;
    Resolution resolution;
    Rational fps;
    std::optional<std::string> name;  // none: "Vertical"
    friend bool operator==(const AddCanvas&, const AddCanvas&) = default;
};
template <std::same_as<AddCanvas> Self>
constexpr auto describe(json::As<Self>) {
    using C = Self;
    return json::fields(json::required("id", &C::id), json::required("role", &C::role),
                        json::required("resolution", &C::resolution),
                        json::required("fps", &C::fps),
                        json::optional_defaulted("name", &C::name));
}

struct SetCanvasPresence {
    Uuid canvas;
    CanvasPresence presence = CanvasPresence::active;
    friend bool operator==(const SetCanvasPresence&, const SetCanvasPresence&) = default;
};
template <std::same_as<SetCanvasPresence> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("canvas", &Self::canvas),
                        json::required("presence", &Self::presence));
}

struct SetCanvasProgram {
    Uuid canvas;
    ProgramBinding program;
    friend bool operator==(const SetCanvasProgram&, const SetCanvasProgram&) = default;
};
template <std::same_as<SetCanvasProgram> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("canvas", &Self::canvas),
                        json::required("program", &Self::program));
}

// Internal: a whole canvas record back, with the placements its layers had, [item, placement].
struct RestoreCanvas {
    Canvas canvas;
    std::vector<std::pair<Uuid, Placement>> placements;
    friend bool operator==(const RestoreCanvas&, const RestoreCanvas&) = default;
};
template <std::same_as<RestoreCanvas> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("canvas", &Self::canvas),
                        json::required("placements", &Self::placements));
}

// Internal: takes a canvas away with its layout in every scene.
struct RemoveCanvas {
    Uuid id;
    friend bool operator==(const RemoveCanvas&, const RemoveCanvas&) = default;
};
template <std::same_as<RemoveCanvas> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("id", &Self::id));
}

// Internal: a removed canvas back, with each scene's layout on it, [scene, layout].
struct RestoreCanvasNode {
    Canvas canvas;
    std::vector<std::pair<Uuid, SceneLayout>> layouts;
    friend bool operator==(const RestoreCanvasNode&, const RestoreCanvasNode&) = default;
};
template <std::same_as<RestoreCanvasNode> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("canvas", &Self::canvas),
                        json::required("layouts", &Self::layouts));
}

}  // namespace commands
}  // namespace tandra
