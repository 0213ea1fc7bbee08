#include "bundle/preset/preset_import.h"

#include <utility>

#include "bundle/preset/preset_words.h"

#include "base/unicode.h"
#include "bundle/media/media_restorer.h"
#include "bundle/media/unpack_room.h"
#include "bundle/media/media_walk.h"
#include "bundle/package/opened_package.h"
#include "bundle/preset/preset_adding.h"
#include "bundle/preset/preset_check.h"
#include "model/records/values/new_id.h"
#include "model/state/model_queries.h"

namespace tandra::bundle {
namespace {

void renew(std::map<std::string, std::string>& table, const Uuid& id) {
    table.insert_or_assign(uuid_text(id), uuid_text(new_id()));
}

void renew_filters(std::map<std::string, std::string>& table, const std::vector<Filter>& filters) {
    for (const Filter& filter : filters) {
        renew(table, filter.id);
    }
}

void renew_item(std::map<std::string, std::string>& table, const Item& item) {
    renew(table, item.id);
    for (const Framing& framing : item.framings) {
        renew(table, framing.id);
    }
}

bool same_lower(std::string_view a, std::string_view b) {
    return to_lower(a) == to_lower(b);
}

const Item* first_item_showing(const Scene& scene, const Uuid& canvas, const Uuid& node) {
    const auto layout = scene.layouts.find(canvas);
    if (layout == scene.layouts.end()) {
        return nullptr;
    }
    for (const Item& item : layout->second.items) {
        const auto* source = std::get_if<item_contents::Source>(&item.content);
        const auto* nested = std::get_if<item_contents::Scene>(&item.content);
        if ((source != nullptr && source->source == node) ||
            (nested != nullptr && nested->scene == node)) {
            return &item;
        }
    }
    return nullptr;
}

// The layer of `scene` on the main canvas that shows the node named `places`.
const Item* find_named_layer(const ModelState& state, const Uuid& canvas, std::string_view scene,
                             std::string_view places) {
    const std::optional<Uuid> scene_id = find_node_by_name(state, scene);
    const Shared<Scene>* holder = scene_id ? state.scenes.find(*scene_id) : nullptr;
    const std::optional<Uuid> shown = find_node_by_name(state, places);
    if (holder == nullptr || !shown) {
        return nullptr;
    }
    return first_item_showing(**holder, canvas, *shown);
}

std::optional<Uuid> resolve(const ModelState& state, const Uuid& canvas, const NamedRef& ref) {
    return std::visit(
        [&](const auto& kind) -> std::optional<Uuid> {
            using K = std::decay_t<decltype(kind)>;
            if constexpr (std::is_same_v<K, named_refs::Scene>) {
                const std::optional<Uuid> id = find_node_by_name(state, kind.name);
                return id && state.scenes.contains(*id) ? id : std::nullopt;
            } else if constexpr (std::is_same_v<K, named_refs::Source>) {
                const std::optional<Uuid> id = find_node_by_name(state, kind.name);
                return id && state.sources.contains(*id) ? id : std::nullopt;
            } else if constexpr (std::is_same_v<K, named_refs::Layer>) {
                const Item* item = find_named_layer(state, canvas, kind.scene, kind.places);
                return item != nullptr ? std::optional(item->id) : std::nullopt;
            } else if constexpr (std::is_same_v<K, named_refs::Effect>) {
                const std::optional<Uuid> owner = find_node_by_name(state, kind.owner);
                const std::vector<Filter>* filters = nullptr;
                if (!owner) {
                    return std::nullopt;
                }
                if (const Shared<Source>* source = state.sources.find(*owner)) {
                    filters = &(*source)->filters;
                } else if (const Shared<Scene>* scene = state.scenes.find(*owner)) {
                    filters = &(*scene)->filters;
                } else {
                    return std::nullopt;
                }
                for (const Filter& filter : *filters) {
                    if (same_lower(filter.name, kind.name)) {
                        return filter.id;
                    }
                }
                return std::nullopt;
            } else {
                const Item* item = find_named_layer(state, canvas, kind.scene, kind.places);
                if (item == nullptr) {
                    return std::nullopt;
                }
                for (const Framing& framing : item->framings) {
                    if (same_lower(framing.name, kind.name)) {
                        return framing.id;
                    }
                }
                return std::nullopt;
            }
        },
        ref);
}

std::string describe(const NamedRef& ref) {
    return std::visit(
        [](const auto& kind) -> std::string {
            using K = std::decay_t<decltype(kind)>;
            if constexpr (std::is_same_v<K, named_refs::Scene>) {
                return "the scene " + in_double_quotes(kind.name);
            } else if constexpr (std::is_same_v<K, named_refs::Source>) {
                return "the source " + in_double_quotes(kind.name);
            } else if constexpr (std::is_same_v<K, named_refs::Layer>) {
                return "the layer " + in_double_quotes(kind.places) + " in " +
                       in_double_quotes(kind.scene);
            } else if constexpr (std::is_same_v<K, named_refs::Effect>) {
                return "the effect " + in_double_quotes(kind.name) + " on " +
                       in_double_quotes(kind.owner);
            } else {
                return "the framing " + in_double_quotes(kind.name) + " of " +
                       in_double_quotes(kind.places) + " in " + in_double_quotes(kind.scene);
            }
        },
        ref);
}

}  // namespace

std::map<std::string, std::string> renewal_table(const PresetDoc& doc) {
    std::map<std::string, std::string> table;
    for (const Source& source : doc.sources) {
        renew(table, source.id);
        renew_filters(table, source.filters);
    }
    for (const Scene& scene : doc.scenes) {
        renew(table, scene.id);
        renew_filters(table, scene.filters);
        for (const auto& [canvas, layout] : scene.layouts) {
            for (const Item& item : layout.items) {
                renew_item(table, item);
            }
        }
    }
    if (doc.item) {
        renew_item(table, *doc.item);
    }
    for (const Rule& rule : doc.rules) {
        renew(table, rule.id);
    }
    for (const Detector& detector : doc.detectors) {
        renew(table, detector.id);
    }
    return table;
}

std::expected<PresetImport, PackageError> import_preset_package(
    const std::filesystem::path& package_path, const ModelState& state,
    const PresetImportOptions& options) {
    OpenedPackage package = TRY(open_package(package_path, PackageType::preset));
    json::Value value = TRY(read_json_entry(package, "preset.json"));
    TRY(check_preset_value(value));
    auto doc = read_preset_doc(value);
    if (!doc) {
        return std::unexpected(
            preset_message("The preset inside couldn't be read: " + doc.error().text()));
    }
    const Canvas* canvas = main_canvas(state);
    if (canvas == nullptr) {
        return std::unexpected(preset_message("This collection has no canvas."));
    }
    std::map<std::string, std::string> table = renewal_table(*doc);
    std::vector<std::string> missing;
    for (const auto& [id, ref] : doc->refs) {
        const std::string text = uuid_text(id);
        if (table.contains(text)) {
            continue;
        }
        if (const std::optional<Uuid> found = resolve(state, canvas->id, ref)) {
            table.insert_or_assign(text, uuid_text(*found));
        } else {
            missing.push_back(describe(ref));
        }
    }
    if (!missing.empty()) {
        std::string joined;
        for (const std::string& description : missing) {
            joined += (joined.empty() ? "" : ", ") + description;
        }
        return std::unexpected(preset_message("This automation needs " + joined +
                                              " in this collection, and it isn't there."));
    }
    const std::string main_text = uuid_text(canvas->id);
    for (const Scene& scene : doc->scenes) {
        for (const auto& [layout_canvas, layout] : scene.layouts) {
            table.insert_or_assign(uuid_text(layout_canvas), main_text);
        }
    }
    rename_in_json(value, table);

    const std::filesystem::path media =
        options.media_folder.value_or(options.collection_folder / "media");
    // The preset's own document is read, never written; its media are.
    TRY(check_unpack_room(package, "preset.json", media, options.free_space,
                          "import this preset"));
    MediaRestorer restorer(package, media, options.collection_folder, false);
    if (auto walked = walk_collection_media(value, restorer.visitor()); !walked) {
        restorer.undo_restore();
        return std::unexpected(std::move(walked.error()));
    }
    auto added = add_preset(state, value, canvas->id, options.scene);
    if (!added) {
        restorer.undo_restore();
        return std::unexpected(std::move(added.error()));
    }
    PresetImport result;
    result.name = doc->name;
    result.kind = doc->kind;
    result.label = std::move(added->label);
    result.commands = std::move(added->commands);
    result.root = added->root;
    result.notes = std::move(added->notes);
    for (const std::string& warning : restorer.warnings()) {
        result.notes.push_back(warning);
    }
    result.left_out = package.manifest.left_out;
    result.files = restorer.files_written();
    result.bytes = restorer.bytes_written();
    return result;
}

}  // namespace tandra::bundle
