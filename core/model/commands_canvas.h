#pragma once
// The canvas commands: size and frame rate, the vertical canvas's presence and program, and the
// internal commands that undo them.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/base.h"
#include "json/json.h"
#include "model/canvas.h"
#include "model/placement.h"
#include "model/scene_layout.h"

namespace tandra {

// What happens to freely placed layers when a canvas's aspect ratio changes.
enum class AspectPolicy : uint8_t { keep_centered, stretch, anchor_to_edges };
constexpr auto describe(json::As<AspectPolicy>) {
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
constexpr auto describe(json::As<SetCanvasResolution>) {
    using C = SetCanvasResolution;
    return json::fields(json::required("canvas", &C::canvas), json::required("w", &C::w),
                        json::required("h", &C::h),
                        json::optional_defaulted("aspect_policy", &C::aspect_policy)
                            .omit_when(json::when_none));
}

struct SetCanvasFps {
    Uuid canvas;
    Rational fps;
    friend bool operator==(const SetCanvasFps&, const SetCanvasFps&) = default;
};
constexpr auto describe(json::As<SetCanvasFps>) {
    return json::fields(json::required("canvas", &SetCanvasFps::canvas),
                        json::required("fps", &SetCanvasFps::fps));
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
constexpr auto describe(json::As<AddCanvas>) {
    using C = AddCanvas;
    return json::fields(json::required("id", &C::id), json::required("role", &C::role),
                        json::required("resolution", &C::resolution),
                        json::required("fps", &C::fps),
                        json::optional_defaulted("name", &C::name).omit_when(json::when_none));
}

struct SetCanvasPresence {
    Uuid canvas;
    CanvasPresence presence = CanvasPresence::active;
    friend bool operator==(const SetCanvasPresence&, const SetCanvasPresence&) = default;
};
constexpr auto describe(json::As<SetCanvasPresence>) {
    return json::fields(json::required("canvas", &SetCanvasPresence::canvas),
                        json::required("presence", &SetCanvasPresence::presence));
}

struct SetCanvasProgram {
    Uuid canvas;
    ProgramBinding program;
    friend bool operator==(const SetCanvasProgram&, const SetCanvasProgram&) = default;
};
constexpr auto describe(json::As<SetCanvasProgram>) {
    return json::fields(json::required("canvas", &SetCanvasProgram::canvas),
                        json::required("program", &SetCanvasProgram::program));
}

// Internal: a whole canvas record back, with the placements its layers had, [item, placement].
struct RestoreCanvas {
    Canvas canvas;
    std::vector<std::pair<Uuid, Placement>> placements;
    friend bool operator==(const RestoreCanvas&, const RestoreCanvas&) = default;
};
constexpr auto describe(json::As<RestoreCanvas>) {
    return json::fields(json::required("canvas", &RestoreCanvas::canvas),
                        json::required("placements", &RestoreCanvas::placements));
}

// Internal: takes a canvas away with its layout in every scene.
struct RemoveCanvas {
    Uuid id;
    friend bool operator==(const RemoveCanvas&, const RemoveCanvas&) = default;
};
constexpr auto describe(json::As<RemoveCanvas>) {
    return json::fields(json::required("id", &RemoveCanvas::id));
}

// Internal: a removed canvas back, with each scene's layout on it, [scene, layout].
struct RestoreCanvasNode {
    Canvas canvas;
    std::vector<std::pair<Uuid, SceneLayout>> layouts;
    friend bool operator==(const RestoreCanvasNode&, const RestoreCanvasNode&) = default;
};
constexpr auto describe(json::As<RestoreCanvasNode>) {
    return json::fields(json::required("canvas", &RestoreCanvasNode::canvas),
                        json::required("layouts", &RestoreCanvasNode::layouts));
}

}  // namespace commands
}  // namespace tandra
