#include "bundle/preset/preset_adding.h"

#include <utility>

#include "bundle/preset/preset_words.h"

#include "base/ascii.h"
#include "base/unicode.h"
#include "bundle/records/documents/preset_doc.h"
#include "json/record_io.h"
#include "model/automation/picture_library.h"
#include "model/edit/transactions/edit_transaction.h"
#include "model/records/values/name.h"
#include "model/state/model_queries.h"

namespace tandra::bundle {
namespace {

bool is_dynamic(const Source& source) {
    return source.type_id == "tandra.dynamic";
}

// The node ids of the document's sources and scenes and the names they have there.
std::map<Uuid, std::string> old_names_of(const PresetDoc& doc) {
    std::map<Uuid, std::string> names;
    for (const Source& source : doc.sources) {
        names.insert_or_assign(source.id, std::string(source.name.text()));
    }
    for (const Scene& scene : doc.scenes) {
        names.insert_or_assign(scene.id, std::string(scene.name.text()));
    }
    return names;
}

template <typename T>
std::string text_or_empty(const std::map<Uuid, T>& names, const Uuid& id) {
    auto found = names.find(id);
    return found == names.end() ? std::string() : std::string(found->second);
}

std::vector<Command> filter_commands(const Uuid& owner, const std::vector<Filter>& filters) {
    std::vector<Command> out;
    for (const Filter& filter : filters) {
        out.emplace_back(commands::AddFilter{.source = owner,
                                             .id = filter.id,
                                             .type_id = filter.type_id,
                                             .name = filter.name,
                                             .index = std::nullopt,
                                             .props = filter.props,
                                             .enabled = filter.enabled});
    }
    return out;
}

struct Deferred {
    Uuid source;
    std::string key;
    Value value;
};

}  // namespace

void rename_in_json(json::Value& value, const std::map<std::string, std::string>& table) {
    if (const std::string* text = value.if_string()) {
        if (auto found = table.find(*text); found != table.end()) {
            value = json::Value(found->second);
        }
    } else if (json::Array* array = value.if_array()) {
        for (json::Value& element : *array) {
            rename_in_json(element, table);
        }
    } else if (json::Object* object = value.if_object()) {
        json::Object renamed;
        for (auto& [name, member] : *object) {
            rename_in_json(member, table);
            auto found = table.find(name);
            renamed.insert_or_assign(found == table.end() ? name : found->second,
                                     std::move(member));
        }
        *object = std::move(renamed);
    }
}

std::optional<Uuid> find_node_by_name(const ModelState& state, std::string_view name) {
    if (!parse_name(name)) {
        return std::nullopt;
    }
    return resolve_ref_by_name(state, Namespace{namespaces::Inputs{}}, name_key(name));
}

bool preset_name_is_free(const ModelState& state, const std::set<std::string>& taken,
                         std::string_view candidate) {
    return parse_name(candidate) &&
           !resolve_ref_by_name(state, Namespace{namespaces::Inputs{}}, name_key(candidate)) &&
           !taken.contains(to_lower(candidate));
}

std::expected<std::string, PackageError> make_unique_node_name(const ModelState& state,
                                                               std::set<std::string>& taken,
                                                               std::string_view wanted) {
    std::string base(trim_white_space(wanted));
    if (base.empty()) {
        base = "Preset";
    }
    for (uint64_t n = 1;; ++n) {
        const std::string candidate = n == 1 ? base : base + " " + std::to_string(n);
        // Each numbered form is longer than the one before, so once the name rules refuse one
        // they refuse every later one.
        if (!parse_name(candidate)) {
            return std::unexpected(preset_message("The name " + in_double_quotes(base) +
                                                  " can't be given in this collection."));
        }
        if (preset_name_is_free(state, taken, candidate)) {
            taken.insert(to_lower(candidate));
            return candidate;
        }
    }
}

bool rule_name_taken(const ModelState& state, std::string_view name) {
    for (const auto& [id, rule] : state.rules) {
        if (equal_ignoring_ascii_case(rule->name, name)) {
            return true;
        }
    }
    return false;
}

std::expected<AddedPreset, PackageError> add_preset(const ModelState& state,
                                                    const json::Value& document, const Uuid& canvas,
                                                    const std::optional<Uuid>& scene) {
    auto read = read_preset_doc(document);
    if (!read) {
        return std::unexpected(preset_message(read.error().text()));
    }
    PresetDoc& doc = *read;
    AddedPreset added;
    added.label = "Add preset \u201c" + doc.name + "\u201d";
    added.root = doc.root;

    const std::map<Uuid, std::string> old_names = old_names_of(doc);
    std::map<Uuid, std::string> new_names;
    std::set<std::string> taken;
    for (const Scene& node : doc.scenes) {
        new_names.insert_or_assign(node.id,
                                   TRY(make_unique_node_name(state, taken, node.name.text())));
    }
    for (const Source& source : doc.sources) {
        if (!source.owner) {
            new_names.insert_or_assign(
                source.id, TRY(make_unique_node_name(state, taken, source.name.text())));
        }
    }
    for (const Source& source : doc.sources) {
        if (!source.owner) {
            continue;
        }
        const std::string prefix = text_or_empty(old_names, *source.owner) + ": ";
        std::string_view rest = source.name.text();
        if (rest.starts_with(prefix)) {
            rest.remove_prefix(prefix.size());
        }
        const std::string wanted =
            text_or_empty(new_names, *source.owner) + ": " + std::string(rest);
        new_names.insert_or_assign(source.id, TRY(make_unique_node_name(state, taken, wanted)));
    }
    for (const auto& [id, name] : new_names) {
        if (const std::string old = text_or_empty(old_names, id); old != name) {
            added.notes.push_back(in_double_quotes(old) + " is called " + in_double_quotes(name) +
                                  " here (the name was taken)");
        }
    }

    std::vector<Command>& out = added.commands;
    for (const Scene& node : doc.scenes) {
        out.emplace_back(commands::CreateScene{
            .id = node.id, .name = new_names[node.id], .index = std::nullopt});
    }
    std::vector<Deferred> deferred;
    for (const Source& source : doc.sources) {
        if (source.owner) {
            continue;
        }
        PropertyBag props = source.props;
        for (auto it = props.values.begin(); it != props.values.end();) {
            const auto* ref = std::get_if<PropertyNodeRef>(&it->second);
            if ((ref != nullptr && ref->node) || (is_dynamic(source) && it->first == "library")) {
                deferred.push_back({source.id, it->first, std::move(it->second)});
                it = props.values.erase(it);
            } else {
                ++it;
            }
        }
        out.emplace_back(commands::CreateSource{.id = source.id,
                                                .type_id = source.type_id,
                                                .name = new_names[source.id],
                                                .props = std::move(props),
                                                .audio = source.audio});
        std::ranges::move(filter_commands(source.id, source.filters), std::back_inserter(out));
    }
    for (const Source& source : doc.sources) {
        if (source.owner || !is_dynamic(source)) {
            continue;
        }
        const std::optional<dynamic::Library> library = dynamic_source_library(source);
        if (!library) {
            continue;
        }
        std::vector<std::pair<Uuid, std::optional<Match>>> members;
        for (const dynamic::Item& item : library->items) {
            members.emplace_back(item.source, item.when);
        }
        if (library->fallback) {
            members.emplace_back(*library->fallback, std::nullopt);
        }
        std::set<Uuid> met;
        for (auto& [member_id, when] : members) {
            if (!met.insert(member_id).second) {
                continue;
            }
            const auto member = std::ranges::find(doc.sources, member_id, &Source::id);
            if (member == doc.sources.end()) {
                continue;
            }
            out.emplace_back(commands::AddLibraryItem{.library = source.id,
                                                      .id = member->id,
                                                      .type_id = member->type_id,
                                                      .name = new_names[member->id],
                                                      .props = member->props,
                                                      .audio = member->audio,
                                                      .when = std::move(when),
                                                      .index = std::nullopt});
            std::ranges::move(filter_commands(member->id, member->filters),
                              std::back_inserter(out));
        }
        auto written = json::to_document(*library);
        if (!written) {
            return std::unexpected(preset_message(written.error().message));
        }
        out.emplace_back(
            commands::SetProperty{.node = source.id,
                                  .key = "library",
                                  .value = Value{PropertyOpaque{std::move(*written)}}});
    }
    for (Deferred& property : deferred) {
        if (property.key != "library") {
            out.emplace_back(commands::SetProperty{.node = property.source,
                                                   .key = std::move(property.key),
                                                   .value = std::move(property.value)});
        }
    }
    for (const Scene& node : doc.scenes) {
        std::ranges::move(filter_commands(node.id, node.filters), std::back_inserter(out));
        const auto layout = node.layouts.find(canvas);
        if (layout == node.layouts.end()) {
            continue;
        }
        if (!std::holds_alternative<frame_sizes::Canvas>(layout->second.frame)) {
            out.emplace_back(commands::SetLayoutFrame{
                .scene = node.id, .canvas = canvas, .frame = layout->second.frame});
        }
        for (const Item& item : layout->second.items) {
            out.emplace_back(commands::AddItem{
                .scene = node.id, .canvas = canvas, .item = item, .index = std::nullopt});
        }
    }
    if (doc.item) {
        if (!scene) {
            if (doc.kind == PresetKind::source || doc.kind == PresetKind::dynamic) {
                added.notes.emplace_back(
                    "there was no scene to place it on, so it's in the sources list only");
            }
        } else if (const Shared<Scene>* target = state.scenes.find(*scene);
                   target != nullptr &&
                   !std::holds_alternative<item_contents::Divider>(doc.item->content) &&
                   (*target)->layouts.contains(canvas)) {
            out.emplace_back(commands::AddItem{
                .scene = *scene, .canvas = canvas, .item = *doc.item, .index = std::nullopt});
        }
    }
    for (const Detector& detector : doc.detectors) {
        out.emplace_back(commands::CreateDetector{.detector = detector});
    }
    for (Rule& rule : doc.rules) {
        if (rule_name_taken(state, rule.name)) {
            const std::string base = rule.name;
            for (uint64_t n = 2;; ++n) {
                rule.name = base + " " + std::to_string(n);
                if (!rule_name_taken(state, rule.name)) {
                    break;
                }
            }
        }
        out.emplace_back(commands::CreateRule{.rule = rule});
    }

    ModelState copy = state;
    EditHistory history;
    const TransactionResult tried = apply_transaction(copy, history,
                                                      Transaction{.label = added.label,
                                                                  .origin = origins::Ui{},
                                                                  .commands = out,
                                                                  .coalesce = std::nullopt});
    if (const auto* rejected = std::get_if<transaction_results::Rejected>(&tried)) {
        return std::unexpected(preset_message("This preset couldn't be added (step " +
                                              std::to_string(rejected->index + 1) + ": " +
                                              command_error_text(rejected->error) + ")."));
    }
    return added;
}

}  // namespace tandra::bundle
