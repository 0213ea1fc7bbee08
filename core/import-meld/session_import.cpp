#include "import-meld/session_import.h"

#include <cmath>
#include <fmt/format.h>
#include <set>
#include <unordered_map>

#include "base/unicode.h"
#include "base/uuid.h"
#include "import-meld/import_context.h"
#include "import-meld/meld_values.h"
#include "json/text_reader.h"
#include "model/commands/command_error.h"
#include "model/records/values/new_id.h"
#include "model/state/model_queries.h"

namespace tandra::meld {

std::optional<std::string> MeldImportContext::apply(std::string_view label, Command command) {
    std::vector<Command> commands;
    commands.push_back(std::move(command));
    Transaction transaction{std::string(label), origins::Import{}, std::move(commands), std::nullopt};
    TransactionResult result = apply_transaction(model, history, std::move(transaction));
    if (const auto* rejected = std::get_if<transaction_results::Rejected>(&result)) {
        return command_error_text(rejected->error);
    }
    return std::nullopt;
}

Uuid MeldImportContext::node_id_for(const json::Value& object) const {
    if (const std::string* id = text_member(object, "id")) {
        if (std::optional<Uuid> parsed = parse_uuid_opt(*id);
            parsed && node_kind(model, *parsed) == NodeKind::none) {
            return *parsed;
        }
    }
    return new_id();
}

std::string MeldImportContext::free_name(std::string_view wanted) {
    const std::string trimmed(trim_white_space(wanted));
    if (!name_taken(model, namespaces::Inputs{}, trimmed)) {
        return trimmed;
    }
    // The numbers below the remembered one were taken when last tried, and an import frees no
    // name, so a session of many layers of one name doesn't try them all again each time.
    uint64_t& number = next_numbers.try_emplace(trimmed, 2).first->second;
    for (;; ++number) {
        std::string candidate = trimmed + " (" + std::to_string(number) + ")";
        if (!name_taken(model, namespaces::Inputs{}, candidate)) {
            return candidate;
        }
    }
}

std::string MeldImportContext::unique_import_name(std::string_view kind, const std::string& name) {
    std::string given = free_name(name);
    if (given != trim_white_space(name)) {
        report.renamed.push_back(MeldRename{std::string(kind), name, given});
    }
    return given;
}

std::string MeldImportContext::resolve_media_path(const std::string& layer_name,
                                                  std::string_view address) {
    std::string path = file_address_to_path(address);
    if (options.file_check) {
        if (std::optional<std::string> found = options.file_check(path)) {
            return *found;
        }
    }
    report.missing_files.emplace_back(layer_name, path);
    return path;
}

namespace {

constexpr std::string_view no_scenes =
    "not a Meld session export: it has no scenes (in Meld, choose File \u203a Export Session)";

struct CanvasSize {
    uint32_t width = 1920;
    uint32_t height = 1080;
    double meld_height = 1080;
};

CanvasSize read_canvas_size(const json::Array& scenes) {
    for (const json::Value& scene : scenes) {
        const std::optional<double> width = finite_number(scene, "width");
        const std::optional<double> height = finite_number(scene, "height");
        if (!width || !height) {
            continue;
        }
        if (*width >= 16 && *height >= 16) {
            return CanvasSize{round_to_u32(*width), round_to_u32(*height), *height};
        }
        break;
    }
    return CanvasSize{};
}

void import_transition(MeldImportContext& context, const json::Value& session) {
    const json::Value* given = member(session, "sceneTransition");
    if (given == nullptr) {
        return;
    }
    const double duration =
        std::clamp(finite_number(*given, "duration").value_or(300), 0.0, 20000.0);
    const std::vector<std::string> types = enabled_entry_types(member(*given, "effects"));
    Transition transition;
    std::string word = "fade";
    transition.kind = transition_kinds::Fade{};
    if (!types.empty()) {
        if (types[0] == "Cut") {
            transition.kind = transition_kinds::Cut{};
            word = "cut";
        } else if (types[0] == "Move") {
            transition.kind = MoveSettings{};
            word = "Move";
        } else {
            context.report.in_part.push_back("Scene transition \"" + types[0] +
                                             "\" isn't in Studio's import yet; it fades");
        }
        for (size_t i = 1; i < types.size(); ++i) {
            context.report.in_part.push_back("Scene transition: \"" + types[i] +
                                             "\" layered on top isn't kept");
        }
    }
    transition.duration_ms = static_cast<uint32_t>(duration);
    if (std::optional<std::string> refused =
            context.apply("Import transition", commands::SetTransition{transition})) {
        context.report.problems.push_back("transition: " + *refused);
        return;
    }
    context.report.transitions.push_back(
        fmt::format("scene transition: {}, {} ms", word, transition.duration_ms));
}

}  // namespace

std::expected<ImportedMeldSession, std::string> import_meld_session(
    std::string_view text, const MeldImportOptions& options) {
    std::expected<json::Value, json::ReadError> parsed = json::parse_json_value(text);
    if (!parsed) {
        return std::unexpected("not a Meld session export: " + parsed.error().text());
    }
    const json::Value* wrapped = member(*parsed, "session");
    const json::Value& session = wrapped != nullptr ? *wrapped : *parsed;
    const json::Array* scene_list = array_member(session, "scenes");
    if (scene_list == nullptr || scene_list->empty()) {
        return std::unexpected(std::string(no_scenes));
    }

    MeldImportContext context(options);
    const CanvasSize size = read_canvas_size(*scene_list);
    context.meld_height = size.meld_height;
    context.model = new_collection(size.width, size.height, options.fps,
                                   "Import bootstrap " + uuid_text(new_id()));
    const Uuid bootstrap = context.model.scenes.begin()->first;
    const Canvas* main = main_canvas(context.model);
    context.canvas = main->id;
    context.scale = main->resolution.height > 0 ? main->resolution.height / context.meld_height : 1;
    context.look_scale = (main->reference_height_px > 0 ? double(main->reference_height_px)
                                                        : context.meld_height) /
                         context.meld_height;
    context.report.name = options.name;
    context.report.width = size.width;
    context.report.height = size.height;
    context.track_mix = read_meld_audio_matrix(session);

    std::vector<ImportedScene> imported;
    std::unordered_map<std::string, Uuid> scene_ids;
    for (const json::Value& element : *scene_list) {
        const std::string meld_id = text_or(element, "id", "");
        const std::string wanted = name_or(element, "Scene");
        const Uuid id = context.node_id_for(element);
        const std::string name = context.unique_import_name("scene", wanted);
        if (std::optional<std::string> refused =
                context.apply("Import scene", commands::CreateScene{id, name, std::nullopt})) {
            context.report.problems.push_back(fmt::format("scene \"{}\": {}", wanted, *refused));
            continue;
        }
        scene_ids.insert_or_assign(meld_id, id);
        imported.push_back(ImportedScene{id, &element});
        ++context.report.scenes;
    }

    std::vector<const json::Value*> objects;
    for (const ImportedScene& scene : imported) {
        collect_meld_objects(member(*scene.object, "childItems"), objects);
    }
    for (std::string& id : meld_group_ids(objects)) {
        context.group_ids.insert(std::move(id));
    }
    index_meld_layers(context.objects_by_id, objects);
    if (!context.group_ids.empty()) {
        (void)context.apply("Import divider",
                            commands::CreateSceneDivider{new_id(), std::string(meld_groups_divider),
                                                         std::nullopt});
    }

    for (const ImportedScene& scene : imported) {
        convert_meld_layers(context, member(*scene.object, "childItems"),
                            text_or(*scene.object, "id", ""));
    }
    for (const ImportedScene& scene : imported) {
        import_meld_effects(context, scene.id, *scene.object, text_or(*scene.object, "name", "Scene"));
    }

    context.frames = build_source_frame_table(context.objects_by_id);
    for (const ImportedScene& scene : imported) {
        std::vector<Uuid> path;
        place_meld_layers(context, scene.id, member(*scene.object, "childItems"), 0, 0, scene_ids,
                          path);
    }

    // The layers the duplicators show, by Meld id: linked only to a node the collection holds.
    std::unordered_map<std::string, PropertyNodeRef> shown;
    for (const PendingDuplicator& duplicator : context.duplicators) {
        const auto found = context.layer_nodes.find(duplicator.target);
        shown.emplace(duplicator.target, found == context.layer_nodes.end()
                                             ? PropertyNodeRef{}
                                             : PropertyNodeRef{found->second.id});
    }
    const std::vector<Uuid> held_ids = existing_node_refs(shown, context.model);
    const std::set<Uuid> held(held_ids.begin(), held_ids.end());
    for (const PendingDuplicator& duplicator : context.duplicators) {
        const PropertyNodeRef& target = shown.at(duplicator.target);
        if (!target.node || !held.contains(*target.node)) {
            context.report.not_brought.push_back(
                "\"" + duplicator.layer_name +
                "\": duplicates a layer that isn't in the session; it shows nothing");
            continue;
        }
        if (std::optional<std::string> refused = context.apply(
                "Import duplicator",
                commands::SetProperty{duplicator.source, "source", Value(target)})) {
            context.report.problems.push_back("\"" + duplicator.layer_name + "\": " + *refused);
        }
    }

    import_meld_audio_tracks(context, session, imported);
    link_meld_sidechains(context);

    std::optional<Uuid> program;
    if (const std::string* current = text_member(session, "currentScene")) {
        if (const auto found = scene_ids.find(*current); found != scene_ids.end()) {
            program = found->second;
        }
    }
    if (!program && !imported.empty()) {
        program = imported.front().id;
    }
    if (program) {
        (void)context.apply("Program scene", commands::SetProgram{context.canvas, *program});
    }
    if (context.model.scenes.size() > 1) {
        (void)context.apply("Remove bootstrap", commands::DeleteNode{bootstrap});
    }

    import_transition(context, session);
    if (flag(session, "verticalCanvasEnabled") == true) {
        context.report.not_brought.emplace_back(
            "Meld's vertical canvas and its scenes (add a vertical canvas in Studio's Canvases)");
    }
    return ImportedMeldSession{std::move(context.model), std::move(context.report)};
}

}  // namespace tandra::meld
