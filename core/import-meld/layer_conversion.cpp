// The nodes of a Meld scene's layers: a source for each layer and a nested scene for each group,
// whose layers are converted in turn, with the video effects of each as its filters.

#include <fmt/format.h>
#include <unordered_set>

#include "import-meld/import_context.h"
#include "import-meld/meld_values.h"
#include "import-meld/visual_effects.h"
#include "model/state/model_queries.h"

namespace tandra::meld {
namespace {

// Whether following "sourceItemId" from duplicator to duplicator comes back to where it began:
// such a layer would show itself.
bool duplicates_itself(const MeldImportContext& context, const json::Value& layer) {
    const std::optional<std::string> own = meld_object_id(layer);
    std::unordered_set<std::string> seen;
    if (own) {
        seen.insert(*own);
    }
    const json::Value* current = &layer;
    for (;;) {
        const std::string* next = text_member(*current, "sourceItemId");
        if (next == nullptr || next->empty()) {
            return false;
        }
        if (seen.contains(*next)) {
            return true;
        }
        const auto found = context.objects_by_id.find(*next);
        if (found == context.objects_by_id.end() ||
            meld_object_kind(*found->second) != "Duplicator") {
            return false;
        }
        seen.insert(*next);
        current = found->second;
    }
}

void convert_group(MeldImportContext& context, const json::Value& element,
                   const std::string& meld_id, const std::string& layer_name,
                   const std::string& scene_meld_id) {
    const Uuid id = context.node_id_for(element);
    const std::string name = context.unique_import_name("group", layer_name);
    if (std::optional<std::string> refused =
            context.apply("Import group", commands::CreateScene{id, name, std::nullopt})) {
        context.report.problems.push_back(fmt::format("group \"{}\": {}", layer_name, *refused));
        return;
    }
    MeldFrame frame = read_meld_frame(element);
    if (!(frame.width > 0)) {
        const Canvas* main = main_canvas(context.model);
        frame.width = main != nullptr && main->resolution.height > 0
                          ? context.meld_height * (double(main->resolution.width) / double(main->resolution.height))
                          : context.meld_height * 16 / 9;
    }
    if (!(frame.height > 0)) {
        frame.height = context.meld_height;
    }
    (void)context.apply("Group size",
                        commands::SetLayoutFrame{
                            id, context.canvas,
                            FrameSize{frame_sizes::Custom{frame.width / context.meld_height,
                                                          frame.height / context.meld_height}}});
    context.report.groups.push_back(name);
    ++context.report.layer_kinds["Group"];
    context.layer_nodes.insert_or_assign(meld_id, LayerNode{id, true});
    import_meld_effects(context, id, element, layer_name);
    convert_meld_layers(context, member(element, "childItems"), scene_meld_id);
}

}  // namespace

void convert_meld_layers(MeldImportContext& context, const json::Value* items,
                         const std::string& scene_meld_id) {
    if (items == nullptr || !items->is_array()) {
        return;
    }
    for (const json::Value& element : *items->if_array()) {
        const std::string meld_id = meld_object_id(element).value_or("");
        const std::string layer_name = name_or(element, "Layer");
        const std::string kind = meld_object_kind(element);
        if (kind == "Group") {
            convert_group(context, element, meld_id, layer_name, scene_meld_id);
            continue;
        }
        const std::string* duplicated = text_member(element, "sourceItemId");
        const bool duplicator = kind == "Duplicator";
        if (duplicator &&
            (duplicated == nullptr || duplicated->empty() || context.group_ids.contains(*duplicated))) {
            continue;
        }
        const bool loops = duplicator && duplicates_itself(context, element);
        ConvertedSource converted =
            loops ? meld_placeholder_source(context, element, kind, layer_name)
                  : convert_meld_source(context, element, kind, layer_name);
        if (loops) {
            context.report.not_brought.push_back(fmt::format(
                "\"{}\": duplicates itself through other duplicators; kept as a placeholder",
                layer_name));
        }
        const Uuid id = context.node_id_for(element);
        const std::string name = context.unique_import_name("layer", layer_name);
        std::optional<AudioSettings> audio;
        const json::Value* track = member(element, "audioTrack");
        const bool has_audio = track != nullptr && track->is_object() && flag(*track, "enabled") == true;
        if (has_audio) {
            const std::string track_id = text_or(*track, "id", "");
            std::optional<DrivenState> state;
            if (const auto cell = context.track_mix.unlinked.find({scene_meld_id, track_id});
                cell != context.track_mix.unlinked.end()) {
                state = cell->second;
            } else if (const auto linked = context.track_mix.linked.find(track_id);
                       linked != context.track_mix.linked.end()) {
                state = linked->second;
            }
            audio = meld_audio_node_settings(*track, state);
        }
        commands::CreateSource create;
        create.id = id;
        create.type_id = converted.type_id;
        create.name = name;
        create.props.values = std::move(converted.settings);
        create.audio = audio;
        if (std::optional<std::string> refused = context.apply("Import layer source", std::move(create))) {
            context.report.problems.push_back(fmt::format("layer \"{}\": {}", layer_name, *refused));
            continue;
        }
        context.layer_nodes.insert_or_assign(meld_id, LayerNode{id, false});
        if (has_audio) {
            if (const std::string* track_id = text_member(*track, "id")) {
                context.audio_sources.insert_or_assign(*track_id, id);
            }
            import_meld_audio_effects(context, id, *track, layer_name);
        }
        if (duplicator && !loops) {
            context.duplicators.push_back(PendingDuplicator{layer_name, id, *duplicated});
        }
        import_meld_effects(context, id, element, layer_name);
        ++context.report.layer_kinds[kind.empty() ? std::string("layer") : kind];
    }
}

void import_meld_effects(MeldImportContext& context, const Uuid& node, const json::Value& object,
                         const std::string& owner) {
    const json::Array* effects = array_member(object, "effects");
    if (effects == nullptr) {
        return;
    }
    for (const json::Value& entry : *effects) {
        const std::string display = meld_effect_display_name(text_or(entry, "type", ""));
        VisualEffectResult result = meld_visual_effect_to_filter(entry);
        if (const NoMatch* no = std::get_if<NoMatch>(&result)) {
            context.report.not_brought.push_back(
                fmt::format("\"{}\" effect on \"{}\": {}", display, owner, no->reason));
            continue;
        }
        ConvertedEffect& effect = std::get<ConvertedEffect>(result);
        commands::AddFilter add;
        add.source = node;
        add.id = context.node_id_for(entry);
        add.type_id = effect.kind;
        add.name = unique_name(context.model, namespaces::FiltersOf{node}, display);
        add.props = std::move(effect.props);
        add.enabled = flag(entry, "enabled").value_or(true);
        if (std::optional<std::string> refused = context.apply("Import effect", std::move(add))) {
            context.report.problems.push_back(
                fmt::format("effect \"{}\" on \"{}\": {}", display, owner, *refused));
            continue;
        }
        ++context.report.effects[display];
        if (effect.notes) {
            context.report.in_part.push_back(
                fmt::format("\"{}\" on \"{}\": {}", display, owner, *effect.notes));
        }
    }
}

}  // namespace tandra::meld
