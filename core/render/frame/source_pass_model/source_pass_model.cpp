#include "render/frame/source_pass_model/source_pass_model.h"

#include "model/records/values/property_bag.h"
#include "model/usage/unused_sources.h"

namespace tandra::render {

SourcePassInput source_pass_input(const ModelState& state) {
    SourcePassInput input;
    for (const auto& [id, source] : state.sources) {
        PassSource& entry = input.sources.emplace_back();
        entry.id = id;
        entry.type_id = source->type_id;
        entry.name = std::string(source->name.text());
        if (std::optional<std::string_view> alpha = text_property(source->props, "alpha")) {
            entry.alpha = std::string(*alpha);
        }
    }
    for (const auto& [id, scene] : state.scenes) {
        input.scene_ids.insert(id);
    }
    return input;
}

SourceIds used_sources_of(const ModelState& state) {
    const std::set<Uuid> used = used_source_ids(state);
    return SourceIds(used.begin(), used.end());
}

}  // namespace tandra::render
