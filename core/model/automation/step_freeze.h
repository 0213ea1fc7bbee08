#pragma once
// The step body that makes a scene or source, or whatever a clip-wall tile shows, hold its
// current picture, lets it go again, or toggles between the two. A step names either `node` or
// `wall` with `tile` or `tile_from`; any combination is read, and one naming nothing is refused
// only when it runs.

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>

#include "base/uuid.h"
#include "json/record.h"
#include "model/records/values/persisted_enums.h"

namespace tandra {

struct StepFreeze {
    std::optional<Uuid> node;
    std::optional<Uuid> wall;
    std::optional<uint32_t> tile;
    std::optional<std::string> tile_from;  // as a clip_wall step's "tile_from"
    Switch to = Switch::on;                // always written; null is refused, not the default
    friend bool operator==(const StepFreeze&, const StepFreeze&) = default;
};
template <std::same_as<StepFreeze> Self>
constexpr auto describe(json::As<Self>) {
    using S = Self;
    return json::fields(
        json::optional_defaulted("node", &S::node).omit_when(json::when_none),
        json::optional_defaulted("wall", &S::wall).omit_when(json::when_none),
        json::optional_defaulted("tile", &S::tile).omit_when(json::when_none),
        json::optional_defaulted("tile_from", &S::tile_from).omit_when(json::when_none),
        json::defaulted("to", &S::to));
}

}  // namespace tandra
