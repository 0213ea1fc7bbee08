#include "model/audio/sound_sources.h"

#include <variant>

#include "model/audio/imported_app_audio.h"
#include "model/records/values/property_bag.h"

namespace tandra {

namespace {

// The transitions' channel is named after what makes its sound.
constexpr std::string_view transitions_display_name = "Stingers";

const Source* find_source(const ModelState& state, const Uuid& id) {
    const Shared<Source>* source = state.sources.find(id);
    return source != nullptr ? source->get() : nullptr;
}

}  // namespace

Result<std::vector<AudioChannel>> audible_channel_rows(const ModelState& state,
                                                       const std::set<Uuid>& audible) {
    std::vector<AudioChannel> rows;
    for (const Uuid& id : audible) {
        const Source* source = find_source(state, id);
        if (source == nullptr) {
            continue;
        }
        if (!source->audio) {
            return fail("audible sources have audio settings");
        }
        const AudioSettings& audio = *source->audio;
        rows.push_back({.id = source->id,
                        .name = std::string(source->name.text()),
                        .sort_order = audio.sort_order,
                        .class_ = mixer_group_of_type(source->type_id),
                        .visibility = audio.visibility,
                        .group = audio.group,
                        .stem = audio.stem});
    }
    return rows;
}

std::vector<std::string> channel_display_names(const ModelState& state,
                                               const std::vector<Uuid>& ids) {
    std::vector<std::string> names;
    names.reserve(ids.size());
    for (const Uuid& id : ids) {
        if (id == transitions_channel_id) {
            names.emplace_back(transitions_display_name);
        } else if (const Source* source = find_source(state, id)) {
            names.emplace_back(source->name.text());
        } else {
            names.emplace_back();
        }
    }
    return names;
}

std::vector<const Source*> sources_with_sound(const ModelState& state) {
    std::vector<const Source*> sources;
    for (const auto& [id, source] : state.sources) {
        if (source->audio && !source->owner) {
            sources.push_back(source.get());
        }
    }
    return sources;
}

std::vector<const Source*> sound_sources_of(const ModelState& state,
                                            const std::vector<Uuid>& ids) {
    std::vector<const Source*> sources;
    for (const Uuid& id : ids) {
        const Source* source = find_source(state, id);
        if (source != nullptr && source->audio) {
            sources.push_back(source);
        }
    }
    return sources;
}

std::vector<Uuid> audio_group_member_ids(const ModelState& state, const Uuid& group_id) {
    std::vector<Uuid> members;
    for (const auto& [id, source] : state.sources) {
        if (source->audio && source->audio->group == group_id) {
            members.push_back(id);
        }
    }
    return members;
}

std::vector<Uuid> unbound_process_captures(const ModelState& state) {
    std::vector<Uuid> ids;
    for (const auto& [id, source] : state.sources) {
        if (source->type_id != "tandra.audio_output" ||
            find_property(source->props, "application") != nullptr) {
            continue;
        }
        const auto* obs_id = property_if<ValueKind::text>(source->props, "obs_id");
        if (obs_id != nullptr && obs_id->text == obs_app_capture_id) {
            ids.push_back(id);
        }
    }
    return ids;
}

std::vector<const Item*> picture_layers(const ModelState& state, std::span<const Item> layers) {
    std::vector<const Item*> shown;
    for (const Item& item : layers) {
        if (!item.visible || std::holds_alternative<item_contents::Divider>(item.content)) {
            continue;
        }
        if (const auto* content = std::get_if<item_contents::Source>(&item.content)) {
            const Source* source = find_source(state, content->source);
            if (source != nullptr && source->type_id.starts_with("tandra.audio_")) {
                continue;  // sound only
            }
        }
        shown.push_back(&item);
    }
    return shown;
}

}  // namespace tandra
