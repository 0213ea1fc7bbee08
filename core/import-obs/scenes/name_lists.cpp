#include "import-obs/scenes/name_lists.h"

#include <algorithm>

#include "import-obs/obs_json.h"
#include "import-obs/scenes/obs_filters.h"

namespace tandra {
namespace {

std::string quoted(std::string_view name) {
    std::string out;
    out.reserve(name.size() + 2);
    out += '"';
    out += name;
    out += '"';
    return out;
}

bool listed(const std::vector<Uuid>& ids, const Uuid& id) {
    return std::ranges::find(ids, id) != ids.end();
}

}  // namespace

std::vector<std::string> quote_names(const std::vector<std::string>& names) {
    std::vector<std::string> out;
    out.reserve(names.size());
    for (const std::string& name : names) {
        out.push_back(quoted(name));
    }
    return out;
}

std::vector<std::string> quoted_scene_names(const std::vector<Uuid>& scenes, const ModelState& state) {
    return quoted_scene_names_except_both(scenes, {}, {}, state);
}

std::vector<std::string> quoted_scene_names_except(const std::vector<Uuid>& scenes,
                                                   const std::vector<Uuid>& left_out,
                                                   const ModelState& state) {
    return quoted_scene_names_except_both(scenes, left_out, {}, state);
}

std::vector<std::string> quoted_scene_names_except_both(const std::vector<Uuid>& scenes,
                                                        const std::vector<Uuid>& left_out,
                                                        const std::vector<Uuid>& also_left_out,
                                                        const ModelState& state) {
    std::vector<std::string> out;
    for (const Uuid& id : scenes) {
        if (listed(left_out, id) || listed(also_left_out, id)) {
            continue;
        }
        const auto* scene = state.scenes.find(id);
        out.push_back(scene != nullptr ? quoted((*scene)->name.text()) : std::string());
    }
    return out;
}

std::vector<std::string> effective_filter_names(const json::Array& filters) {
    std::vector<std::string> out;
    for (const json::Value& filter : filters) {
        if (inert_filter_reason(filter)) {
            continue;
        }
        if (const std::string* name = obs_json::text_member(filter, "name")) {
            out.push_back(*name);
        }
    }
    return out;
}

json::Array filters_without_move_source(const json::Array& filters) {
    json::Array out;
    for (const json::Value& filter : filters) {
        const std::string* id = obs_json::text_member(filter, "id");
        if (id != nullptr && *id == "move_source_filter") {
            continue;
        }
        out.push_back(filter);
    }
    return out;
}

std::string joined_names(const std::vector<std::string>& names, std::string_view separator) {
    std::string out;
    for (size_t i = 0; i < names.size(); ++i) {
        if (i > 0) {
            out += separator;
        }
        out += names[i];
    }
    return out;
}

}  // namespace tandra
