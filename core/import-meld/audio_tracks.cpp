// The session's audio tracks as audio input sources placed in the scenes where they are heard,
// the audio nodes of any track as filters, and the compressors that duck under another track
// linked to that track's source.

#include <cmath>
#include <fmt/format.h>
#include <map>

#include "import-meld/import_context.h"
#include "import-meld/meld_values.h"
#include "model/records/values/new_id.h"
#include "model/state/model_queries.h"

namespace tandra::meld {

void import_meld_audio_tracks(MeldImportContext& context, const json::Value& session,
                              const std::vector<ImportedScene>& scenes) {
    const json::Array* tracks = array_member(session, "audioTracks");
    if (tracks == nullptr) {
        return;
    }
    std::map<Uuid, uint64_t> placed_in;  // items this step added, by scene
    for (const json::Value& element : *tracks) {
        const std::string track_id = text_or(element, "id", "");
        const std::string track_name = name_or(element, "Track");
        const Uuid id = context.node_id_for(element);
        const std::string name = context.unique_import_name("audio track", track_name);
        std::optional<DrivenState> linked;
        if (const auto found = context.track_mix.linked.find(track_id);
            found != context.track_mix.linked.end()) {
            linked = found->second;
        }
        commands::CreateSource create;
        create.id = id;
        create.type_id = "tandra.audio_input";
        create.name = name;
        create.audio = meld_audio_node_settings(element, linked);
        if (std::optional<std::string> refused = context.apply("Import audio track", std::move(create))) {
            context.report.problems.push_back(
                fmt::format("audio track \"{}\": {}", track_name, *refused));
            continue;
        }
        context.audio_sources.insert_or_assign(track_id, id);
        context.report.pick_device.push_back(name);
        import_meld_audio_effects(context, id, element, track_name);

        std::vector<std::string> heard;
        std::vector<std::string> left_out;
        std::vector<std::string> own_volume;
        const double linked_gain = linked ? linked->gain : 1;
        for (const ImportedScene& scene : scenes) {
            const std::string scene_meld_id = text_or(*scene.object, "id", "");
            const auto record = context.model.scenes.find(scene.id);
            const std::string scene_name =
                record != nullptr ? std::string((*record)->name.text()) : std::string();
            const auto cell = context.track_mix.unlinked.find({scene_meld_id, track_id});
            const bool has_cell = cell != context.track_mix.unlinked.end();
            if (has_cell && cell->second.muted) {
                left_out.push_back(scene_name);
                continue;
            }
            if (has_cell && std::abs(cell->second.gain - linked_gain) > 0.001) {
                own_volume.push_back(scene_name);
            }
            Item item;
            item.id = new_id();
            item.content = item_contents::Source{id};
            uint64_t& index = placed_in[scene.id];
            if (std::optional<std::string> refused = context.apply(
                    "Import audio track", commands::AddItem{scene.id, context.canvas, std::move(item), index})) {
                context.report.problems.push_back(fmt::format(
                    "audio track \"{}\" in \"{}\": {}", track_name, scene_name, *refused));
                continue;
            }
            ++index;
            heard.push_back(scene_name);
        }
        std::string line = "\"" + name + "\"";
        if (heard.size() == scenes.size()) {
            line += fmt::format(" heard in all {} scenes", scenes.size());
        } else {
            line += fmt::format(" heard in {} of {} scenes", heard.size(), scenes.size());
        }
        if (!left_out.empty()) {
            line += ", left out of " + join(quoted_names_list(left_out), ", ") +
                    " (muted there in Meld)";
        }
        context.report.audio.push_back(std::move(line));
        if (!own_volume.empty()) {
            context.report.in_part.push_back(
                "Audio track \"" + name + "\": its own volume in " +
                join(quoted_names_list(own_volume), ", ") +
                " (Studio has one volume per source; it uses the shared one)");
        }
    }
}

void import_meld_audio_effects(MeldImportContext& context, const Uuid& source,
                               const json::Value& track, const std::string& owner) {
    const json::Array* nodes = array_member(track, "associatedAudioNodes");
    if (nodes == nullptr) {
        return;
    }
    for (const json::Value& node : *nodes) {
        AudioEffectResult result = meld_audio_effect_to_filter(node);
        if (std::holds_alternative<SkipAudioNode>(result)) {
            ++context.report.effects["Stereo Panner (as the balance)"];
            continue;
        }
        if (const AudioNodeMessage* message = std::get_if<AudioNodeMessage>(&result)) {
            context.report.not_brought.push_back("\"" + owner + "\" audio: " + message->text);
            continue;
        }
        ConvertedAudioEffect& effect = std::get<ConvertedAudioEffect>(result);
        const std::string effect_name = text_or(node, "name", effect.kind);
        commands::AddFilter add;
        add.source = source;
        add.id = context.node_id_for(node);
        add.type_id = effect.kind;
        add.name = unique_name(context.model, namespaces::FiltersOf{source}, effect_name);
        add.props = std::move(effect.props);
        add.enabled = flag(node, "bypass") != true;
        const Uuid filter = add.id;
        if (std::optional<std::string> refused = context.apply("Import audio effect", std::move(add))) {
            context.report.problems.push_back(fmt::format("audio effect \"{}\" on \"{}\": {}",
                                                          effect_name, owner, *refused));
            continue;
        }
        ++context.report.effects[effect_name];
        if (effect.sidechain_track_id) {
            context.sidechains.push_back(PendingSidechain{filter, owner, *effect.sidechain_track_id});
        }
    }
}

void link_meld_sidechains(MeldImportContext& context) {
    for (const PendingSidechain& link : context.sidechains) {
        const auto found = context.audio_sources.find(link.track);
        if (found == context.audio_sources.end()) {
            context.report.not_brought.push_back(
                "\"" + link.owner + "\" compressor: the track it ducks under isn't in the session");
            continue;
        }
        if (std::optional<std::string> refused = context.apply(
                "Import sidechain",
                commands::SetFilterProperty{link.filter, "sidechain",
                                            Value(PropertyNodeRef{found->second})})) {
            context.report.problems.push_back(
                fmt::format("sidechain on \"{}\": {}", link.owner, *refused));
        }
    }
}

}  // namespace tandra::meld
