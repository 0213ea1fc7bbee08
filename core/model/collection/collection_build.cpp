#include "model/collection/collection_build.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <set>
#include <utility>

#include "model/dynamic/dynamic_members.h"
#include "model/audio/imported_app_audio.h"
#include "model/state/model_queries.h"
#include "model/neon/neon_palettes.h"
#include "model/records/values/new_id.h"

namespace tandra {
namespace {

template <typename T>
IdMap<T> by_id(std::vector<T>& records) {
    IdMap<T> map;
    for (T& record : records) {
        const Uuid id = record.id;  // a later record with the same id replaces the earlier
        map = std::move(map).set(id, share(std::move(record)));
    }
    return map;
}

std::string quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

PersistentVector<Uuid> repaired_scene_order(const std::vector<Uuid>& listed,
                                            const ModelState& state) {
    PersistentVector<Uuid> order;
    std::set<Uuid> seen;
    for (const Uuid& id : listed) {
        if ((state.scenes.contains(id) || state.scene_dividers.contains(id)) &&
            seen.insert(id).second) {
            order = std::move(order).push_back(id);  // listed twice: the first place counts
        }
    }
    for (const auto& [id, scene] : state.scenes) {
        if (!seen.contains(id)) {
            order = std::move(order).push_back(id);
        }
    }
    for (const auto& [id, divider] : state.scene_dividers) {
        if (!seen.contains(id)) {
            order = std::move(order).push_back(id);
        }
    }
    return order;
}

bool shown_by_some_layer(const ModelState& state, const Uuid& scene_id) {
    for (const auto& [id, scene] : state.scenes) {
        for (const auto& [canvas, layout] : scene->layouts) {
            for (const Item& item : layout.items) {
                const auto* shown = std::get_if<item_contents::Scene>(&item.content);
                if (shown != nullptr && shown->scene == scene_id) {
                    return true;
                }
            }
        }
    }
    return false;
}

// An id that names two records of different kinds: every look-up by id would find only one.
std::optional<std::string> shared_id(const ModelState& state) {
    std::map<Uuid, const char*> kinds;
    std::optional<std::string> found;
    auto take = [&](const auto& map, const char* kind) {
        for (const auto& [id, record] : map) {
            auto [at, fresh] = kinds.try_emplace(id, kind);
            if (!fresh && !found) {
                found = "the id " + uuid_text(id) + " is used by a " + at->second + " and a " + kind;
            }
        }
    };
    take(state.canvases, "canvas");
    take(state.sources, "source");
    take(state.scenes, "scene");
    take(state.scene_dividers, "scene divider");
    take(state.audio_groups, "audio group");
    take(state.rules, "rule");
    take(state.detectors, "detector");
    return found;
}

// The first check that fails, or nothing.
std::optional<std::string> refusal(const ModelState& state) {
    if (auto shared = shared_id(state)) {
        return shared;
    }
    if (main_canvas(state) == nullptr) {
        return "no Main canvas";
    }
    if (state.scenes.empty()) {
        return "no scenes";
    }
    std::set<NameKey> names;
    for (const auto& [id, source] : state.sources) {
        if (!names.insert(name_key(source->name)).second) {
            return "duplicate name " + quoted(source->name.text());
        }
    }
    for (const auto& [id, scene] : state.scenes) {
        if (!names.insert(name_key(scene->name)).second) {
            return "duplicate name " + quoted(scene->name.text());
        }
    }
    for (const auto& [id, scene] : state.scenes) {
        const std::string which = "scene " + quoted(scene->name.text());
        for (const auto& [canvas_id, layout] : scene->layouts) {
            if (!state.canvases.contains(canvas_id)) {
                return which + " has a layout for a missing canvas";
            }
        }
        for (const auto& [canvas_id, layout] : scene->layouts) {
            for (const Item& item : layout.items) {
                std::optional<Uuid> named;
                if (const auto* source = std::get_if<item_contents::Source>(&item.content)) {
                    named = source->source;
                } else if (const auto* shown = std::get_if<item_contents::Scene>(&item.content)) {
                    named = shown->scene;
                }
                if (named && !state.sources.contains(*named) && !state.scenes.contains(*named)) {
                    return which + " places a missing node " + uuid_text(*named);
                }
            }
        }
        if (scene_shows_itself(scene->layouts, state, id)) {
            return which + " contains itself";
        }
    }
    for (const auto& [canvas_id, scene_id] : state.program) {
        if (!state.canvases.contains(canvas_id) || !state.scenes.contains(scene_id)) {
            return "program points at a missing canvas or scene";
        }
    }
    return std::nullopt;
}

}  // namespace

void timer_state_cleanup(Source& source) {
    if (source.type_id != "tandra.timer") {
        return;
    }
    const Value* keep = find_property(source.props, "timer_keep_running");
    const bool* keep_running = keep != nullptr ? value_if<ValueKind::bool_>(*keep) : nullptr;
    if (keep_running != nullptr && !*keep_running) {
        source.props.values.erase("timer_state");
        source.props.unknown.erase("timer_state");
    }
}

IdSet derive_obs_groups(const ModelState& state) {
    IdSet groups;
    bool in_groups = false;
    for (const Uuid& id : state.scene_order) {
        if (const Shared<SceneDivider>* divider = state.scene_dividers.find(id)) {
            in_groups = (*divider)->name == std::optional<std::string>("Groups from OBS");
        } else if (in_groups && state.scenes.contains(id) && shown_by_some_layer(state, id)) {
            groups = std::move(groups).set(id, {});
        }
    }
    return groups;
}

std::expected<ModelState, std::string> build_model(CollectionFile file,
                                                   std::vector<std::string>* repairs) {
    ModelState state;
    state.canvases = by_id(file.canvases);
    for (Source& source : file.sources) {
        timer_state_cleanup(source);
    }
    state.sources = by_id(file.sources);
    state.scenes = by_id(file.scenes);
    state.scene_dividers = by_id(file.scene_dividers);
    state.scene_order = repaired_scene_order(file.scene_order, state);
    for (const auto& [canvas, scene] : file.program) {
        state.program = std::move(state.program).set(canvas, scene);
    }
    if (file.preview && state.scenes.contains(*file.preview)) {
        state.preview = file.preview;  // a preview of a scene that is gone is no preview
    }
    state.audio_groups = by_id(file.audio_groups);
    state.rules = by_id(file.rules);
    state.detectors = by_id(file.detectors);
    state.transition = std::move(file.transition);
    for (Transition& transition : file.transitions) {
        state.transitions = std::move(state.transitions).push_back(std::move(transition));
    }
    for (TransitionPair& pair : file.transition_pairs) {
        const bool from_known =
            state.scenes.contains(pair.from) || state.scene_dividers.contains(pair.from);
        if (pair.from != pair.to && from_known && state.scenes.contains(pair.to)) {
            state.transition_pairs = std::move(state.transition_pairs)
                                         .set({pair.from, pair.to}, std::move(pair.transition));
        }
    }
    state.transition_audio = file.transition_audio;
    state.obs_replay_allowed = file.obs_replay_allowed && !file.obs_replay_off;
    if (file.vcam_scene && state.scenes.contains(*file.vcam_scene)) {
        state.vcam_scene = file.vcam_scene;
    }
    LoadedNeonPalettes palettes = load_neon_palettes(file.neon_palettes, [] { return new_id(); });
    state.neon_palettes = std::move(palettes.palettes);
    if (repairs != nullptr) {
        std::ranges::move(palettes.repairs, std::back_inserter(*repairs));
    }
    if (file.obs_groups) {
        for (const Uuid& id : *file.obs_groups) {
            if (state.scenes.contains(id)) {
                state.obs_groups = std::move(state.obs_groups).set(id, {});
            }
        }
    } else {
        state.obs_groups = derive_obs_groups(state);
    }
    for (AliasEntry& entry : file.aliases) {
        AliasKey key = alias_key(entry);
        state.aliases = std::move(state.aliases).set(key, std::move(entry));
    }
    for (auto& [item_id, names] : file.replaced) {
        if (!names.empty() && scene_item_lookup(state, item_id)) {
            state.replaced = std::move(state.replaced).set(item_id, std::move(names));
        }
    }

    adopt_library_items(state);  // its report of what it mended is not kept
    app_audio_from_imported_settings(state);  // nor the ids of the sources it gave an identity

    if (auto reason = refusal(state)) {
        return std::unexpected(std::move(*reason));
    }
    return state;
}

}  // namespace tandra
