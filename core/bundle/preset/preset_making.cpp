#include "bundle/preset/preset_making.h"

#include <utility>

#include "bundle/preset/preset_words.h"

#include "bundle/media/media_collector.h"
#include "bundle/media/media_walk.h"
#include "bundle/package/package_writer.h"
#include "bundle/records/values/bundle_reading.h"
#include "model/automation/picture_library.h"
#include "model/collection/collection_file.h"
#include "model/rules/condition_facts.h"
#include "model/rules/step_operations.h"
#include "model/state/model_queries.h"

namespace tandra::bundle {
namespace {

std::string node_name(const ModelState& state, const Uuid& id) {
    const std::optional<Name> name = find_node(state, id);
    return name ? std::string(name->text()) : std::string();
}

std::optional<Uuid> shown_node(const Item& item) {
    if (const auto* source = std::get_if<item_contents::Source>(&item.content)) {
        return source->source;
    }
    if (const auto* scene = std::get_if<item_contents::Scene>(&item.content)) {
        return scene->scene;
    }
    return std::nullopt;
}

// The name of what the layer shows; empty for a divider or a node that is gone.
std::string places_of(const ModelState& state, const Item& item) {
    const std::optional<Uuid> node = shown_node(item);
    return node ? node_name(state, *node) : std::string();
}

void node_refs_of(const PropertyBag& props, std::vector<Uuid>& out) {
    for (const auto& [key, value] : props.values) {
        if (const auto* ref = std::get_if<PropertyNodeRef>(&value); ref != nullptr && ref->node) {
            out.push_back(*ref->node);
        }
    }
}

Item without_running_motion(Item item) {
    item.motion.reset();
    item.linked_item.reset();
    return item;
}

Scene preset_scene_copy(const ModelState& state, const Scene& scene) {
    Scene copy = scene;
    copy.layouts.clear();
    if (const Canvas* canvas = main_canvas(state)) {
        if (auto found = scene.layouts.find(canvas->id); found != scene.layouts.end()) {
            SceneLayout layout = found->second;
            for (Item& item : layout.items) {
                item = without_running_motion(std::move(item));
            }
            copy.layouts.emplace(canvas->id, std::move(layout));
        }
    }
    return copy;
}

// The ids a source or scene of the closure refers onward to.
std::vector<Uuid> referred_ids(const ModelState& state, const Uuid& id) {
    std::vector<Uuid> out;
    if (const Shared<Source>* found = state.sources.find(id)) {
        const Source& source = **found;
        node_refs_of(source.props, out);
        for (const Filter& filter : source.filters) {
            node_refs_of(filter.props, out);
        }
        if (const std::optional<dynamic::Library> library = dynamic_source_library(source)) {
            std::set<Uuid> seen;
            for (const dynamic::Item& item : library->items) {
                if (seen.insert(item.source).second) {
                    out.push_back(item.source);
                }
            }
            if (library->fallback) {
                out.push_back(*library->fallback);
            }
            for (const Uuid& owned : owned_source_ids(state, id)) {
                out.push_back(owned);
            }
        }
    } else if (const Shared<Scene>* scene = state.scenes.find(id)) {
        for (const Filter& filter : (*scene)->filters) {
            node_refs_of(filter.props, out);
        }
        if (const Canvas* canvas = main_canvas(state)) {
            if (auto layout = (*scene)->layouts.find(canvas->id);
                layout != (*scene)->layouts.end()) {
                for (const Item& item : layout->second.items) {
                    if (const std::optional<Uuid> node = shown_node(item)) {
                        out.push_back(*node);
                    }
                }
            }
        }
    }
    return out;
}

void close_over(const ModelState& state, std::set<Uuid>& sources, std::set<Uuid>& scenes) {
    std::vector<Uuid> work(sources.begin(), sources.end());
    work.insert(work.end(), scenes.begin(), scenes.end());
    while (!work.empty()) {
        const Uuid id = work.back();
        work.pop_back();
        for (const Uuid& next : referred_ids(state, id)) {
            std::set<Uuid>* set = state.sources.contains(next)  ? &sources
                                  : state.scenes.contains(next) ? &scenes
                                                                : nullptr;
            if (set != nullptr && set->insert(next).second) {
                work.push_back(next);
            }
        }
    }
}

std::optional<Uuid> trigger_node(const Trigger& trigger) {
    return std::visit(
        [](const auto& kind) -> std::optional<Uuid> {
            using K = std::decay_t<decltype(kind)>;
            if constexpr (std::is_same_v<K, TriggerSceneOnAir> ||
                          std::is_same_v<K, TriggerSceneOffAir>) {
                return kind.scene;
            } else if constexpr (std::is_same_v<K, TriggerLayerShown> ||
                                 std::is_same_v<K, TriggerLayerHidden>) {
                return kind.item;
            } else if constexpr (std::is_same_v<K, TriggerMediaReached> ||
                                 std::is_same_v<K, TriggerSourceStopped>) {
                return kind.source;
            } else {
                return std::nullopt;
            }
        },
        static_cast<const TriggerVariant&>(trigger));
}

void make_automation(const ModelState& state, const Rule& rule, PresetDoc& doc) {
    doc.kind = PresetKind::automation;
    doc.name = rule.name;
    doc.root = rule.id;
    if (const auto* detect = std::get_if<TriggerDetect>(&rule.trigger)) {
        if (const Shared<Detector>* detector = state.detectors.find(detect->detector)) {
            for (const Watch& watch : (*detector)->watch) {
                if (std::optional<NamedRef> ref = named_ref_for_node(state, watch.source)) {
                    doc.refs.insert_or_assign(watch.source, std::move(*ref));
                }
            }
            doc.detectors.push_back(**detector);
        }
    }
    std::vector<Uuid> named;
    if (const std::optional<Uuid> node = trigger_node(rule.trigger)) {
        named.push_back(*node);
    }
    if (rule.only_if) {
        for (const Uuid& id : condition_node_ids(*rule.only_if)) {
            named.push_back(id);
        }
    }
    for (const std::vector<Step>* list : {&rule.steps, &rule.else_steps}) {
        std::vector<const Step*> steps;
        flatten_steps(*list, steps);
        for (const Step* step : steps) {
            for (const Uuid& id : step_node_ids(*step)) {
                named.push_back(id);
            }
        }
    }
    for (const Uuid& id : named) {
        if (std::optional<NamedRef> ref = named_ref_for_node(state, id)) {
            doc.refs.insert_or_assign(id, std::move(*ref));
        }
    }
    doc.rules.push_back(rule);
}

}  // namespace

std::string_view preset_kind_text(PresetKind kind) {
    switch (kind) {
        case PresetKind::source:
            return "source";
        case PresetKind::scene:
            return "scene";
        case PresetKind::dynamic:
            return "dynamic";
        case PresetKind::automation:
            return "automation";
        case PresetKind::transition:
            return "transition";
    }
    return "source";
}

std::vector<Uuid> owned_source_ids(const ModelState& state, const Uuid& node) {
    std::vector<Uuid> out;
    for (const auto& [id, source] : state.sources) {
        if (source->owner == node) {
            out.push_back(id);
        }
    }
    return out;
}

std::optional<FoundLayer> find_layer(const ModelState& state, const Uuid& item_id) {
    for (const auto& [scene_id, scene] : state.scenes) {
        for (const auto& [canvas, layout] : scene->layouts) {
            for (const Item& item : layout.items) {
                if (item.id == item_id) {
                    return FoundLayer{scene_id, item};
                }
            }
        }
    }
    return std::nullopt;
}

std::optional<NamedRef> named_ref_for_node(const ModelState& state, const Uuid& id) {
    if (const Shared<Scene>* scene = state.scenes.find(id)) {
        return named_refs::Scene{std::string((*scene)->name.text())};
    }
    if (const Shared<Source>* source = state.sources.find(id)) {
        return named_refs::Source{std::string((*source)->name.text())};
    }
    if (std::optional<FoundLayer> layer = find_layer(state, id)) {
        return named_refs::Layer{node_name(state, layer->scene), places_of(state, layer->item)};
    }
    for (const auto& [owner, source] : state.sources) {
        for (const Filter& filter : source->filters) {
            if (filter.id == id) {
                return named_refs::Effect{std::string(source->name.text()), filter.name};
            }
        }
    }
    for (const auto& [owner, scene] : state.scenes) {
        for (const Filter& filter : scene->filters) {
            if (filter.id == id) {
                return named_refs::Effect{std::string(scene->name.text()), filter.name};
            }
        }
    }
    for (const auto& [scene_id, scene] : state.scenes) {
        for (const auto& [canvas, layout] : scene->layouts) {
            for (const Item& item : layout.items) {
                for (const Framing& framing : item.framings) {
                    if (framing.id == id) {
                        return named_refs::Framing{std::string(scene->name.text()),
                                                   places_of(state, item), framing.name};
                    }
                }
            }
        }
    }
    return std::nullopt;
}

std::expected<PresetDoc, PackageError> make_preset(const ModelState& state,
                                                   const PresetSelection& selection) {
    PresetDoc doc;
    doc.schema = std::string(preset_schema);
    doc.schema_version = 1;
    doc.canvas = {1920, 1080};
    if (const Canvas* canvas = main_canvas(state)) {
        doc.canvas = {canvas->resolution.width, canvas->resolution.height};
    }
    std::set<Uuid> sources;
    std::set<Uuid> scenes;
    switch (selection.kind) {
        case PresetSelection::Kind::scene: {
            const Shared<Scene>* scene = state.scenes.find(selection.id);
            if (scene == nullptr) {
                return std::unexpected(
                    preset_message("That scene isn't in the collection any more."));
            }
            doc.kind = PresetKind::scene;
            doc.name = node_name(state, selection.id);
            doc.root = selection.id;
            scenes.insert(selection.id);
            break;
        }
        case PresetSelection::Kind::layer: {
            std::optional<FoundLayer> layer = find_layer(state, selection.id);
            if (!layer) {
                return std::unexpected(
                    preset_message("That layer isn't in the collection any more."));
            }
            const std::optional<Uuid> node = shown_node(layer->item);
            if (!node) {
                return std::unexpected(preset_message("A divider has nothing to share."));
            }
            doc.item = without_running_motion(std::move(layer->item));
            doc.root = *node;
            doc.name = node_name(state, *node);
            if (state.scenes.contains(*node)) {
                doc.kind = PresetKind::scene;
                scenes.insert(*node);
            } else {
                sources.insert(*node);
                const Shared<Source>* source = state.sources.find(*node);
                doc.kind = source != nullptr && (*source)->type_id == "tandra.dynamic"
                               ? PresetKind::dynamic
                               : PresetKind::source;
            }
            break;
        }
        case PresetSelection::Kind::automation: {
            const Shared<Rule>* rule = state.rules.find(selection.id);
            if (rule == nullptr) {
                return std::unexpected(
                    preset_message("That automation isn't in the collection any more."));
            }
            make_automation(state, **rule, doc);
            return doc;
        }
    }
    close_over(state, sources, scenes);
    doc.sources = records_for_ids(sources, state.sources);
    for (const Uuid& id : scenes) {
        if (const Shared<Scene>* scene = state.scenes.find(id)) {
            doc.scenes.push_back(preset_scene_copy(state, **scene));
        }
    }
    return doc;
}

std::expected<PresetExport, PackageError> export_preset(const ModelState& state,
                                                        const PresetSelection& selection,
                                                        const std::filesystem::path& destination,
                                                        const PresetExportOptions& options) {
    const PresetDoc doc = TRY(make_preset(state, selection));
    auto value = preset_doc_value(doc);
    if (!value) {
        return std::unexpected(preset_message(value.error().message));
    }
    auto writer = TRY(PackageWriter::create(destination, PackageType::preset,
                                            std::string(collection_app_version)));
    add_saved_keys(options.forbidden, writer);
    MediaCollector collector(writer, false);
    TRY(walk_collection_media(*value, collector.visitor()));
    TRY(writer.add_bytes("preset.json", print_document(*value)));
    if (options.preview) {
        TRY(writer.add_file("preview.png", *options.preview));
    }
    PackageInfo info;
    info.name = doc.name;
    info.description = options.description;
    info.left_out = collector.left_out_records();
    info.folders = collector.folders();
    const WrittenPackage written = TRY(writer.finish(info));
    PresetExport result;
    result.path = written.path;
    result.name = doc.name;
    result.kind = doc.kind;
    result.bytes = written.size;
    result.media_files = count_media_entries(written.manifest.contents);
    result.media_bytes = media_entry_bytes(written.manifest.contents);
    result.left_out = written.manifest.left_out;
    return result;
}

json::Value preset_export_to_json(const PresetExport& result) {
    json::Object out;
    out.emplace("path", result.path.string());
    out.emplace("name", result.name);
    out.emplace("kind", std::string(preset_kind_text(result.kind)));
    out.emplace("bytes", result.bytes);
    out.emplace("media_files", result.media_files);
    out.emplace("media_bytes", result.media_bytes);
    auto left_out = json::to_document(result.left_out);
    out.emplace("left_out", left_out ? std::move(*left_out) : json::Value(json::Array{}));
    return json::Value(std::move(out));
}

}  // namespace tandra::bundle
