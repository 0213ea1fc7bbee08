#pragma once
// The layout commands: a scene's layout on a canvas made empty or copied from another canvas,
// taken away, re-framed, a layer's link to its copy broken, and the raw layout undo uses.

#include <concepts>
#include <optional>
#include <variant>

#include "base/uuid.h"
#include "json/record.h"
#include "model/records/scenes/frame_size.h"
#include "model/records/scenes/scene_layout.h"

namespace tandra {

// Where a new layout comes from. Tagged by "kind".
namespace layout_froms {
struct Empty {
    friend bool operator==(const Empty&, const Empty&) = default;
};
// A copy of the same scene's layout on that canvas, each layer linked with its copy.
struct CopyFrom {
    Uuid canvas;
    friend bool operator==(const CopyFrom&, const CopyFrom&) = default;
};
template <std::same_as<CopyFrom> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("canvas", &Self::canvas));
}
}  // namespace layout_froms

using LayoutFrom = std::variant<layout_froms::Empty, layout_froms::CopyFrom>;

namespace layout_froms {
template <std::same_as<LayoutFrom> Self>
constexpr auto describe(json::As<Self>) {
    return json::internally_tagged<Self>(
        "LayoutFrom", "kind", json::unit_variant<Empty>("empty", "Empty"),
        json::struct_variant<CopyFrom>("copy_from", "CopyFrom"));
}
}  // namespace layout_froms

namespace commands {

struct CreateLayout {
    Uuid scene;
    Uuid canvas;
    LayoutFrom from;
    friend bool operator==(const CreateLayout&, const CreateLayout&) = default;
};
template <std::same_as<CreateLayout> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("scene", &Self::scene),
                        json::required("canvas", &Self::canvas),
                        json::required("from", &Self::from));
}

struct RemoveLayout {
    Uuid scene;
    Uuid canvas;
    friend bool operator==(const RemoveLayout&, const RemoveLayout&) = default;
};
template <std::same_as<RemoveLayout> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("scene", &Self::scene),
                        json::required("canvas", &Self::canvas));
}

struct UnlinkItem {
    Uuid item;
    friend bool operator==(const UnlinkItem&, const UnlinkItem&) = default;
};
template <std::same_as<UnlinkItem> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("item", &Self::item));
}

struct SetLayoutFrame {
    Uuid scene;
    Uuid canvas;
    FrameSize frame;
    friend bool operator==(const SetLayoutFrame&, const SetLayoutFrame&) = default;
};
template <std::same_as<SetLayoutFrame> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("scene", &Self::scene),
                        json::required("canvas", &Self::canvas),
                        json::required("frame", &Self::frame));
}

// Internal: puts a whole layout in place, or takes it away (none; written as null).
struct SetLayoutRaw {
    Uuid scene;
    Uuid canvas;
    std::optional<SceneLayout> layout;
    friend bool operator==(const SetLayoutRaw&, const SetLayoutRaw&) = default;
};
template <std::same_as<SetLayoutRaw> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("scene", &Self::scene),
                        json::required("canvas", &Self::canvas),
                        json::optional("layout", &Self::layout));
}

}  // namespace commands
}  // namespace tandra
