#pragma once
// OBS Freeze filters that hold a source's picture when certain scenes come on air, by their own
// freeze-on-show setting or a pair of scene-switcher macros: the layer setting of ours that
// does the same, and where the layers placing a source are.

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/uuid.h"
#include "json/value.h"
#include "model/state/model_state.h"

namespace tandra {

struct FreezeCandidate {
    std::string source_name;
    std::string filter_name;
    std::vector<std::string> off_scenes;
    std::optional<std::vector<std::string>> on_scenes;  // none: the filter's own setting
    std::optional<std::string> on_macro;
    std::string off_macro;
    bool freezes_by_itself = false;
    friend bool operator==(const FreezeCandidate&, const FreezeCandidate&) = default;
};

// In source-list order; filters with a mask, a duration or delays stay ordinary filters.
std::vector<FreezeCandidate> gather_freeze_candidates(
    const std::vector<const json::Value*>& sources, const std::vector<const json::Value*>& macros);

// A scene-switcher macro that, while one of its scenes is current, turns one filter on or off.
struct ScenesFilterMacro {
    std::string name;                 // empty when the macro has none
    std::vector<std::string> scenes;  // in condition order, at least one
    bool turn_on = false;
    friend bool operator==(const ScenesFilterMacro&, const ScenesFilterMacro&) = default;
};

// Whether an action of the macro, enabled or not, or else one of its else actions, acts on that
// filter of that source.
bool macro_acts_on_filter(std::string_view source, std::string_view filter,
                          const json::Value& macro);
// The macro when it has that one shape and acts on that filter of that source; else none.
std::optional<ScenesFilterMacro> match_scenes_filter_macro(const json::Value& macro,
                                                           std::string_view source,
                                                           std::string_view filter);

// The (layer, scene) pairs that show `wanted` in `scene` on `canvas`, nested scenes walked
// depth first, each scene once.
void find_source_places(const ModelState& state, const Uuid& canvas, const Uuid& scene,
                        const Uuid& wanted, std::set<Uuid>& visited,
                        std::vector<std::pair<Uuid, Uuid>>& out);

}  // namespace tandra
