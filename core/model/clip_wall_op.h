#pragma once
// `WallOp`, one operation on a clip wall (called "Op" in messages, like the timer's and the neon
// sign's operations). It never travels alone: its "op" tag and members stand in the object of
// the automation step or edit command that carries it. Tiles are numbered from 1.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "base/base.h"
#include "json/json.h"

namespace tandra {

namespace wall_ops {
struct SetFolder {
    std::string folder;
    friend bool operator==(const SetFolder&, const SetFolder&) = default;
};
constexpr auto describe(json::As<SetFolder>) {
    return json::fields(json::required("folder", &SetFolder::folder));
}
struct Pause {
    friend bool operator==(const Pause&, const Pause&) = default;
};
struct Resume {
    friend bool operator==(const Resume&, const Resume&) = default;
};
struct ToggleDrift {
    friend bool operator==(const ToggleDrift&, const ToggleDrift&) = default;
};
// No tile: take the highlight off.
struct Highlight {
    std::optional<uint32_t> tile;
    friend bool operator==(const Highlight&, const Highlight&) = default;
};
constexpr auto describe(json::As<Highlight>) {
    return json::fields(json::optional("tile", &Highlight::tile));
}
struct DimOthers {
    bool on = false;
    friend bool operator==(const DimOthers&, const DimOthers&) = default;
};
constexpr auto describe(json::As<DimOthers>) {
    return json::fields(json::required("on", &DimOthers::on));
}
// No node: put the tile back to its clip.
struct Swap {
    uint32_t tile = 0;
    std::optional<Uuid> show;
    friend bool operator==(const Swap&, const Swap&) = default;
};
constexpr auto describe(json::As<Swap>) {
    return json::fields(json::required("tile", &Swap::tile), json::optional("show", &Swap::show));
}
// No tile: move back out to the whole wall. `finish` ends the move with a switch to the scene
// the tile shows.
struct Focus {
    std::optional<uint32_t> tile;
    bool finish = false;
    friend bool operator==(const Focus&, const Focus&) = default;
};
constexpr auto describe(json::As<Focus>) {
    return json::fields(json::optional("tile", &Focus::tile),
                        json::defaulted("finish", &Focus::finish).omit_when(json::when_false));
}
// No tile: the tile in focus.
struct PullBack {
    std::optional<uint32_t> tile;
    friend bool operator==(const PullBack&, const PullBack&) = default;
};
constexpr auto describe(json::As<PullBack>) {
    return json::fields(json::optional("tile", &PullBack::tile));
}
struct Reshuffle {
    friend bool operator==(const Reshuffle&, const Reshuffle&) = default;
};
struct Reset {
    friend bool operator==(const Reset&, const Reset&) = default;
};
// No tile: the tile in focus, else the one the view last came from.
struct BuildOut {
    std::optional<uint32_t> tile;
    uint32_t delay_ms = 0;
    friend bool operator==(const BuildOut&, const BuildOut&) = default;
};
constexpr auto describe(json::As<BuildOut>) {
    return json::fields(json::optional("tile", &BuildOut::tile),
                        json::defaulted("delay_ms", &BuildOut::delay_ms));
}
}  // namespace wall_ops

using WallOp =
    std::variant<wall_ops::SetFolder, wall_ops::Pause, wall_ops::Resume, wall_ops::ToggleDrift,
                 wall_ops::Highlight, wall_ops::DimOthers, wall_ops::Swap, wall_ops::Focus,
                 wall_ops::PullBack, wall_ops::Reshuffle, wall_ops::Reset, wall_ops::BuildOut>;

// Beside the alternatives, where argument-dependent lookup finds it for the std::variant.
namespace wall_ops {
constexpr auto describe(json::As<WallOp>) {
    return json::internally_tagged<WallOp>(
        "Op", "op", json::struct_variant<SetFolder>("set_folder", "SetFolder"),
        json::unit_variant<Pause>("pause", "Pause"), json::unit_variant<Resume>("resume", "Resume"),
        json::unit_variant<ToggleDrift>("toggle_drift", "ToggleDrift"),
        json::struct_variant<Highlight>("highlight", "Highlight"),
        json::struct_variant<DimOthers>("dim_others", "DimOthers"),
        json::struct_variant<Swap>("swap", "Swap"), json::struct_variant<Focus>("focus", "Focus"),
        json::struct_variant<PullBack>("pull_back", "PullBack"),
        json::unit_variant<Reshuffle>("reshuffle", "Reshuffle"),
        json::unit_variant<Reset>("reset", "Reset"),
        json::struct_variant<BuildOut>("build_out", "BuildOut"));
}
}  // namespace wall_ops

}  // namespace tandra
