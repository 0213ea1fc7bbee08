#pragma once
// The lists of names the import's report and notes are written with: names in double quotes,
// scenes by their ids, the filters of a list that do something here, and a scene's or group's
// filters without the Move Source filters (those became framings of its layers). Lists keep
// their input order and their repeats; the caller joins them.

#include <string>
#include <vector>

#include "base/uuid.h"
#include "json/value.h"
#include "model/state/model_state.h"

namespace tandra {

// Each name between double quotes, exactly as stored.
std::vector<std::string> quote_names(const std::vector<std::string>& names);

// Each id's scene name in double quotes; an id that names no scene gives an empty entry.
std::vector<std::string> quoted_scene_names(const std::vector<Uuid>& scenes, const ModelState& state);
// The same, without the ids of `left_out`.
std::vector<std::string> quoted_scene_names_except(const std::vector<Uuid>& scenes,
                                                   const std::vector<Uuid>& left_out,
                                                   const ModelState& state);
// The same, without the ids of either list.
std::vector<std::string> quoted_scene_names_except_both(const std::vector<Uuid>& scenes,
                                                        const std::vector<Uuid>& left_out,
                                                        const std::vector<Uuid>& also_left_out,
                                                        const ModelState& state);

// The names of the filters that change something here, unquoted; a filter without a text name
// is passed over.
std::vector<std::string> effective_filter_names(const json::Array& filters);

// Copies of every entry but the objects whose "id" is exactly "move_source_filter".
json::Array filters_without_move_source(const json::Array& filters);

// The texts joined with `separator`.
std::string joined_names(const std::vector<std::string>& names, std::string_view separator);

}  // namespace tandra
