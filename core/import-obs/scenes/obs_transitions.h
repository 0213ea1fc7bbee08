#pragma once
// The scene transitions an OBS collection saved, as transitions of ours of the nearest kind,
// and the look-up of one by the name OBS calls it.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "import-obs/import_report.h"
#include "json/value.h"
#include "model/records/transitions/transition.h"
#include "model/records/transitions/transition_move.h"

namespace tandra {

struct ObsTransitions {
    std::vector<Transition> saved;  // in the file's order
    std::unordered_map<std::string, Transition> by_name;  // OBS name -> transition; later wins
    std::vector<std::string> notes;  // what changed on the way
    uint32_t duration_ms = 300;      // the one duration of every transition of the collection
};

// Reads the root's "transitions" and "transition_duration"; fills `transitions_left`,
// `missing_files` and `name_changes`.
ObsTransitions convert_obs_transitions(
    const json::Value& root,
    const std::function<std::optional<std::string>(std::string_view)>& locate_file,
    ImportReport& report);

// The saved transition of exactly that name, else OBS's built-in "Fade" or "Cut", at `duration`.
std::optional<Transition> transition_by_obs_name(
    const std::unordered_map<std::string, Transition>& by_name, std::string_view name,
    uint32_t duration);

// One end of an OBS Move transition; what it can't keep goes to `notes`.
MoveEdge move_edge_from_obs(const json::Value& settings, std::vector<std::string>& notes,
                            std::string_view position_key, std::string_view zoom_key,
                            std::string_view transition_key, std::string_view easing_key,
                            std::string_view easing_function_key, int64_t default_position);

}  // namespace tandra
