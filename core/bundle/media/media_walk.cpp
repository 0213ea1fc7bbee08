#include "bundle/media/media_walk.h"

#include <map>
#include <string_view>

namespace tandra::bundle {
namespace {

using Result = std::expected<void, PackageError>;

json::Value* member(json::Value& value, std::string_view key) {
    json::Object* object = value.if_object();
    if (object == nullptr) {
        return nullptr;
    }
    auto found = object->find(key);
    return found == object->end() ? nullptr : &found->second;
}

const std::string* text_of(json::Value& value, std::string_view key) {
    const json::Value* found = member(value, key);
    return found ? found->if_string() : nullptr;
}

std::string text_or_empty(json::Value& value, std::string_view key) {
    const std::string* text = text_of(value, key);
    return text ? *text : std::string();
}

json::Array* array_of(json::Value& value, std::string_view key) {
    json::Value* found = member(value, key);
    return found ? found->if_array() : nullptr;
}

std::string in_quotes(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Visits the member `key` of `value` when it is a non-empty text.
Result visit_text(json::Value& value, std::string_view key, const MediaPlace& place,
                  const MediaVisitor& visit) {
    json::Value* found = member(value, key);
    std::string* text = found ? std::get_if<std::string>(&found->data) : nullptr;
    if (text == nullptr || text->empty()) {
        return {};
    }
    return visit(place, *text);
}

bool has_kind(json::Value& value, std::string_view kind) {
    const std::string* text = text_of(value, "kind");
    return text != nullptr && *text == kind;
}

Result walk_transition(json::Value& transition, std::string label, const MediaVisitor& visit) {
    if (const std::string* name = text_of(transition, "name"); name && !name->empty()) {
        label += " " + in_quotes(*name);
    }
    const MediaPlace place{label, std::nullopt, false};
    const std::string type = text_or_empty(transition, "type");
    if (type == "stinger") {
        TRY(visit_text(transition, "path", place, visit));
        if (json::Value* matte = member(transition, "matte"); matte && has_kind(*matte, "file")) {
            TRY(visit_text(*matte, "path", MediaPlace{label + " (matte)", std::nullopt, false}, visit));
        }
    } else if (type == "shader") {
        TRY(visit_text(transition, "path", place, visit));
    } else if (type == "luma_wipe") {
        if (json::Value* pattern = member(transition, "pattern"); pattern && has_kind(*pattern, "image")) {
            TRY(visit_text(*pattern, "path", place, visit));
        }
    }
    return {};
}

Result walk_properties(json::Value& properties, const std::string& label,
                       const std::optional<std::string>& owner, const MediaVisitor& visit) {
    json::Value* values = member(properties, "values");
    json::Object* object = values ? values->if_object() : nullptr;
    if (object == nullptr) {
        return {};
    }
    for (auto& [name, property] : *object) {
        if (!property.is_object()) {
            continue;
        }
        const std::string* kind = text_of(property, "t");
        if (kind == nullptr) {
            continue;
        }
        if (*kind == "path") {
            TRY(visit_text(property, "v", MediaPlace{label, owner, false}, visit));
        } else if (*kind == "opaque" && name == "files") {
            json::Array* files = array_of(property, "v");
            if (files == nullptr) {
                continue;
            }
            const MediaPlace place{label + " (list)", owner, true};
            for (json::Value& element : *files) {
                if (std::string* text = std::get_if<std::string>(&element.data)) {
                    if (!text->empty()) {
                        TRY(visit(place, *text));
                    }
                } else if (element.is_object()) {
                    TRY(visit_text(element, "value", place, visit));
                }
            }
        }
    }
    return {};
}

Result walk_filters(json::Value& owner_value, const std::string& owner_name,
                    const std::optional<std::string>& owner, const MediaVisitor& visit) {
    json::Array* filters = array_of(owner_value, "filters");
    if (filters == nullptr) {
        return {};
    }
    for (json::Value& filter : *filters) {
        if (json::Value* props = member(filter, "props")) {
            TRY(walk_properties(*props,
                                owner_name + " (" + text_or_empty(filter, "name") + " effect)",
                                owner, visit));
        }
    }
    return {};
}

Result walk_detector_picture(json::Value& picture, const std::string& label,
                             const MediaVisitor& visit) {
    if (!has_kind(picture, "image")) {
        return {};
    }
    return visit_text(picture, "file", MediaPlace{label, std::nullopt, false}, visit);
}

}  // namespace

std::expected<void, PackageError> walk_collection_media(json::Value& document,
                                                        const MediaVisitor& visit) {
    if (!document.is_object()) {
        return {};
    }
    std::map<std::string, std::string, std::less<>> scene_names;
    for (std::string_view list : {"scenes", "scene_dividers"}) {
        if (json::Array* items = array_of(document, list)) {
            for (json::Value& item : *items) {
                const std::string* id = text_of(item, "id");
                const std::string* name = text_of(item, "name");
                if (id && name) {
                    scene_names[*id] = *name;
                }
            }
        }
    }
    const auto scene_name = [&](json::Value& item, std::string_view key) {
        const std::string* id = text_of(item, key);
        if (id == nullptr) {
            return std::string();
        }
        auto found = scene_names.find(*id);
        return found == scene_names.end() ? std::string() : found->second;
    };

    if (json::Value* transition = member(document, "transition")) {
        TRY(walk_transition(*transition, "Transition", visit));
    }
    if (json::Array* saved = array_of(document, "transitions")) {
        for (json::Value& transition : *saved) {
            TRY(walk_transition(transition, "Saved transition", visit));
        }
    }
    json::Array* scenes = array_of(document, "scenes");
    if (scenes != nullptr) {
        for (json::Value& scene : *scenes) {
            if (json::Value* into = member(scene, "transition_in")) {
                TRY(walk_transition(*into, text_or_empty(scene, "name") + " (transition into it)",
                                    visit));
            }
        }
    }
    if (json::Array* pairs = array_of(document, "transition_pairs")) {
        for (json::Value& pair : *pairs) {
            if (json::Value* transition = member(pair, "transition")) {
                TRY(walk_transition(*transition,
                                    scene_name(pair, "to") + " (transition into it from " +
                                        scene_name(pair, "from") + ")",
                                    visit));
            }
        }
    }
    if (json::Array* sources = array_of(document, "sources")) {
        for (json::Value& source : *sources) {
            const std::string name = text_or_empty(source, "name");
            std::optional<std::string> owner;
            if (const std::string* text = text_of(source, "owner")) {
                owner = *text;
            }
            if (json::Value* props = member(source, "props")) {
                TRY(walk_properties(*props, name, owner, visit));
            }
            TRY(walk_filters(source, name, owner, visit));
        }
    }
    if (scenes != nullptr) {
        for (json::Value& scene : *scenes) {
            TRY(walk_filters(scene, text_or_empty(scene, "name"), std::nullopt, visit));
        }
    }
    if (json::Array* detectors = array_of(document, "detectors")) {
        for (json::Value& detector : *detectors) {
            const std::string label = "Duvuva Zizovu " + in_quotes(text_or_empty(detector, "name"));
            if (json::Value* reference = member(detector, "reference")) {
                TRY(walk_detector_picture(*reference, label, visit));
            }
            if (json::Array* also = array_of(detector, "also")) {
                for (json::Value& picture : *also) {
                    TRY(walk_detector_picture(picture, label, visit));
                }
            }
        }
    }
    return {};
}

}  // namespace tandra::bundle
