#include "control/compat/scene_requests.h"

#include "base/uuid.h"
#include "control/codec/references.h"
#include "control/compat/fields.h"
#include "model/state/model_queries.h"

namespace tandra::control::compat {

namespace {

json::Value display_name(const ModelState& state, const Uuid& id) {
    if (std::optional<Name> name = obs_name(state, id)) {
        return json::Value(std::string(name->text()));
    }
    return json::Value();
}

std::optional<Uuid> program_scene(const ModelState& state) {
    const Canvas* main = main_canvas(state);
    if (main == nullptr) {
        return std::nullopt;
    }
    const Uuid* scene = state.program.find(main->id);
    if (scene == nullptr || state.scenes.find(*scene) == nullptr) {
        return std::nullopt;
    }
    return *scene;
}

std::optional<Uuid> preview_scene(const ModelState& state) {
    return preview_is_scene(state) ? state.preview : std::nullopt;
}

bool is_group(const ModelState& state, const Uuid& id) {
    return state.obs_groups.find(id) != nullptr && state.scenes.find(id) != nullptr;
}


}  // namespace

json::Value scene_list_value(const ModelState& state) {
    const std::optional<Uuid> program = program_scene(state);
    const std::optional<Uuid> preview = preview_scene(state);
    const auto name_or_null = [&](const std::optional<Uuid>& id) {
        return id ? display_name(state, *id) : json::Value();
    };
    const auto id_or_null = [](const std::optional<Uuid>& id) {
        return id ? json::Value(uuid_text(*id)) : json::Value();
    };
    json::Array scenes;
    for (const Uuid& id : scene_list_order(state)) {
        if (is_group(state, id)) {
            continue;
        }
        scenes.emplace_back(json::Object{{"sceneIndex", scenes.size()},
                                         {"sceneName", display_name(state, id)},
                                         {"sceneUuid", uuid_text(id)}});
    }
    return json::Object{{"currentPreviewSceneName", name_or_null(preview)},
                        {"currentPreviewSceneUuid", id_or_null(preview)},
                        {"currentProgramSceneName", name_or_null(program)},
                        {"currentProgramSceneUuid", id_or_null(program)},
                        {"scenes", std::move(scenes)}};
}

namespace {

Outcome current(const ModelState& state, const std::optional<Uuid>& scene, std::string_view prefix) {
    if (!scene) {
        return failed(600, "No current scene");
    }
    return json::Value(json::Object{{std::string(prefix) + "Name", display_name(state, *scene)},
                                    {std::string(prefix) + "Uuid", uuid_text(*scene)}});
}

}  // namespace

std::optional<Outcome> scene_request(const ModelState& state, std::string_view type,
                                     const json::Value& data, const RunNative& run) {
    const bool studio_mode = preview_is_scene(state);
    const auto not_studio_mode = [] { return failed(506, "Studio mode is not active"); };
    if (type == "GetSceneList") {
        return scene_list_value(state);
    }
    if (type == "GetGroupList") {
        if (const json::Value* canvas = data.find("canvasUuid")) {
            const Canvas* main = main_canvas(state);
            const std::string* text = canvas->if_string();
            if ((main != nullptr && (text == nullptr || *text != uuid_text(main->id))) ||
                (main == nullptr && text != nullptr)) {
                return failed(600, "Only the main canvas is exposed");
            }
        }
        json::Array groups;
        for (const Uuid& id : scene_list_order(state)) {
            if (is_group(state, id)) {
                if (json::Value name = display_name(state, id); !name.is_null()) {
                    groups.push_back(std::move(name));
                }
            }
        }
        return json::Value(json::Object{{"groups", std::move(groups)}});
    }
    if (type == "GetCurrentProgramScene") {
        return current(state, program_scene(state), "currentProgramScene");
    }
    if (type == "GetCurrentPreviewScene") {
        if (!studio_mode) {
            return not_studio_mode();
        }
        return current(state, preview_scene(state), "currentPreviewScene");
    }
    if (type == "GetStudioModeEnabled") {
        return json::Value(json::Object{{"studioModeEnabled", studio_mode}});
    }
    if (type == "SetCurrentProgramScene" || type == "SetCurrentPreviewScene") {
        const bool preview = type == "SetCurrentPreviewScene";
        if (preview && !studio_mode) {
            return not_studio_mode();
        }
        auto scene = requested_scene(state, data);
        if (!scene) {
            return std::unexpected(scene.error());
        }
        return empty_after(run(preview ? "scene.preview" : "scene.switch",
                               json::Object{{"scene", uuid_text(*scene)}}));
    }
    if (type == "SetStudioModeEnabled") {
        auto enabled = bool_field(data, "studioModeEnabled");
        if (!enabled) {
            return std::unexpected(enabled.error());
        }
        return empty_after(run("studio.mode", json::Object{{"mode", *enabled ? "on" : "off"}}));
    }
    if (type == "TriggerStudioModeTransition") {
        if (!studio_mode) {
            return not_studio_mode();
        }
        return empty_after(run("studio.take", json::Object{}));
    }
    return std::nullopt;
}

std::expected<Uuid, Failure> requested_scene(const ModelState& state, const json::Value& data) {
    const bool by_uuid = data.find("sceneUuid") != nullptr;
    auto ref = string_field(data, by_uuid ? "sceneUuid" : "sceneName");
    if (!ref) {
        return std::unexpected(ref.error());
    }
    Resolved scene = resolve_scene_ref(state, *ref);
    if (!scene) {
        return std::unexpected(Failure{600, scene.error()});
    }
    if (const json::Value* canvas = data.find("canvasUuid")) {
        const Canvas* main = main_canvas(state);
        const std::string* text = canvas->if_string();
        if ((main != nullptr && (text == nullptr || *text != uuid_text(main->id))) ||
            (main == nullptr && text != nullptr)) {
            return std::unexpected(Failure{600, "Only the main canvas is exposed"});
        }
    }
    return *scene;
}

}  // namespace tandra::control::compat
