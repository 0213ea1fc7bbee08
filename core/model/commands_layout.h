#pragma once
// The layout commands: a scene's layout on a canvas made empty or copied from another canvas,
// taken away, re-framed, a layer's link to its copy broken, and the raw layout undo uses.

#include <optional>
#include <variant>

#include "base/base.h"
#include "json/json.h"
#include "model/frame_size.h"
#include "model/scene_layout.h"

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
constexpr auto describe(json::As<CopyFrom>) {
    return json::fields(json::required("canvas", &CopyFrom::canvas));
}
}  // namespace layout_froms

using LayoutFrom = std::variant<layout_froms::Empty, layout_froms::CopyFrom>;

namespace layout_froms {
constexpr auto describe(json::As<LayoutFrom>) {
    return json::internally_tagged<LayoutFrom>("LayoutFrom", "kind",
                                               json::unit_variant<Empty>("empty", "Empty"),
                                               json::struct_variant<CopyFrom>("copy_from",
                                                                              "CopyFrom"));
}
}  // namespace layout_froms

namespace commands {

struct CreateLayout {
    Uuid scene;
    Uuid canvas;
    LayoutFrom from;
    friend bool operator==(const CreateLayout&, const CreateLayout&) = default;
};
constexpr auto describe(json::As<CreateLayout>) {
    return json::fields(json::required("scene", &CreateLayout::scene),
                        json::required("canvas", &CreateLayout::canvas),
                        json::required("from", &CreateLayout::from));
}

struct RemoveLayout {
    Uuid scene;
    Uuid canvas;
    friend bool operator==(const RemoveLayout&, const RemoveLayout&) = default;
};
constexpr auto describe(json::As<RemoveLayout>) {
    return json::fields(json::required("scene", &RemoveLayout::scene),
                        json::required("canvas", &RemoveLayout::canvas));
}

struct UnlinkItem {
    Uuid item;
    friend bool operator==(const UnlinkItem&, const UnlinkItem&) = default;
};
constexpr auto describe(json::As<UnlinkItem>) {
    return json::fields(json::required("item", &UnlinkItem::item));
}

struct SetLayoutFrame {
    Uuid scene;
    Uuid canvas;
    FrameSize frame;
    friend bool operator==(const SetLayoutFrame&, const SetLayoutFrame&) = default;
};
constexpr auto describe(json::As<SetLayoutFrame>) {
    return json::fields(json::required("scene", &SetLayoutFrame::scene),
                        json::required("canvas", &SetLayoutFrame::canvas),
                        json::required("frame", &SetLayoutFrame::frame));
}

// Internal: puts a whole layout in place, or takes it away (none; written as null).
struct SetLayoutRaw {
    Uuid scene;
    Uuid canvas;
    std::optional<SceneLayout> layout;
    friend bool operator==(const SetLayoutRaw&, const SetLayoutRaw&) = default;
};
constexpr auto describe(json::As<SetLayoutRaw>) {
    return json::fields(json::required("scene", &SetLayoutRaw::scene),
                        json::required("canvas", &SetLayoutRaw::canvas),
                        json::optional("layout", &SetLayoutRaw::layout));
}

}  // namespace commands
}  // namespace tandra
