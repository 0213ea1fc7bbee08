// add_library_item, remove_library_item and duplicate_dynamic: the edits that make and drop the
// members of a dynamic source's library. Sources are made and deleted through the nested
// create_source and delete_node, so their name and id rules and their undo stay in one place.

#include <algorithm>
#include <iterator>
#include <map>
#include <string>
#include <utility>

#include "model/edit/commands/command_handlers.h"
#include "model/commands/command_rules.h"
#include "model/dynamic/dynamic_library_json.h"
#include "model/dynamic/dynamic_match.h"
#include "model/dynamic/dynamic_members.h"
#include "model/dynamic/dynamic_validate.h"
#include "model/effects/filter_copies.h"
#include "model/records/values/new_id.h"
#include "model/automation/picture_library.h"

namespace tandra::command_handlers {

namespace {

constexpr std::string_view dynamic_type = "tandra.dynamic";

std::expected<dynamic::Library, CommandError> read_library(const ModelState& state,
                                                           const Uuid& id) {
    const Shared<Source>* held = state.sources.find(id);
    if (held == nullptr) {
        return std::unexpected(command_errors::UnknownNode{id});
    }
    if ((*held)->type_id != dynamic_type) {
        return std::unexpected(command_errors::WrongKind{"Dynamic Source"});
    }
    std::optional<dynamic::Library> library = dynamic_source_library(**held);
    if (!library) {
        return std::unexpected(
            command_errors::ValueOutOfRange{"this Dynamic Source's library can't be read"});
    }
    return *std::move(library);
}

// The caller has checked that the dynamic source exists and appends the event. Members of the
// stored object that the record does not know (a newer studio's, a window's) stay as they were.
void store_library(ModelState& state, const Uuid& id, const dynamic::Library& library) {
    json::Value written = library_to_json(library);
    Source& source = *edit_record(state.sources, id);
    const auto stored = source.props.values.find("library");
    const PropertyOpaque* old =
        stored == source.props.values.end() ? nullptr : value_if<ValueKind::opaque>(stored->second);
    const json::Object* before = old == nullptr ? nullptr : old->value.if_object();
    if (json::Object* members = written.if_object(); members != nullptr && before != nullptr) {
        for (const auto& [key, value] : *before) {
            if (key != "items" && key != "fallback" && key != "on_air_change" &&
                key != "changes_by") {
                members->emplace(key, value);
            }
        }
    }
    source.props.values["library"] = Value{PropertyOpaque{std::move(written)}};
}

ChangeEvent properties_changed(const Uuid& node, std::string key) {
    return PropertiesChangedEvent{.node = node, .keys = {std::move(key)}};
}

void append_events(std::vector<ChangeEvent>& to, std::vector<ChangeEvent>& from) {
    std::ranges::move(from, std::back_inserter(to));
}

bool is_member_of(const ModelState& state, const Uuid& source, const Uuid& library) {
    const Shared<Source>* held = state.sources.find(source);
    return held != nullptr && (*held)->owner == library;
}

// The copy's label: the original's name without the copied dynamic source's "<name>: " prefix.
std::string_view copy_label(std::string_view item_name, std::string_view dynamic_name) {
    const std::string prefix = std::string(dynamic_name) + ": ";
    if (item_name.starts_with(prefix)) {
        item_name.remove_prefix(prefix.size());
    }
    return item_name;
}

PropertyBag with_paths_replaced(PropertyBag props,
                                const std::map<std::string, std::string>& paths) {
    for (auto& [key, value] : props.values) {
        const auto* path = value_if<ValueKind::path>(value);
        if (path == nullptr) {
            continue;
        }
        if (auto replaced = paths.find(path->text); replaced != paths.end()) {
            value = Value{PropertyPath{replaced->second}};
        }
    }
    return props;
}

Uuid mapped(const std::map<Uuid, Uuid>& ids, const Uuid& id) {
    const auto found = ids.find(id);
    return found != ids.end() ? found->second : id;
}

}  // namespace

CommandOutcome apply(ModelState& state, commands::AddLibraryItem&& command, const Clock& clock) {
    dynamic::Library library = TRY(read_library(state, command.library));
    if (command.type_id == dynamic_type) {
        return std::unexpected(
            command_errors::ValueOutOfRange{"a library item can't be another Dynamic Source"});
    }
    if (command.type_id.starts_with("tandra.audio_")) {
        return std::unexpected(command_errors::ValueOutOfRange{"a library item needs a picture"});
    }
    if (command.when) {
        if (auto checked = validate_match(*command.when); !checked) {
            return std::unexpected(
                command_errors::ValueOutOfRange{std::move(checked.error().message)});
        }
    } else if (library.fallback) {
        return std::unexpected(
            command_errors::InLibrary{"this library already has a fallback; remove it first"});
    }
    const Source before = **state.sources.find(command.library);

    CommandApplied created = TRY(apply_command(state,
                                               commands::CreateSource{.id = command.id,
                                                                      .type_id = std::move(command.type_id),
                                                                      .name = std::move(command.name),
                                                                      .props = std::move(command.props),
                                                                      .audio = std::move(command.audio)},
                                               clock));
    CommandApplied applied;
    append_events(applied.events, created.events);
    edit_record(state.sources, command.id)->owner = command.library;
    if (command.when) {
        const size_t at = command.index && *command.index < library.items.size()
                              ? static_cast<size_t>(*command.index)
                              : library.items.size();
        library.items.insert(library.items.begin() + static_cast<std::ptrdiff_t>(at),
                             dynamic::Item{.source = command.id, .when = *std::move(command.when)});
    } else {
        library.fallback = command.id;
    }
    store_library(state, command.library, library);
    applied.events.push_back(properties_changed(command.library, "library"));

    // The library goes back first: the new source may be deleted only once no library names it.
    applied.inverse.emplace_back(commands::SetSourceRaw{.source = before});
    std::ranges::move(created.inverse, std::back_inserter(applied.inverse));
    return applied;
}

CommandOutcome apply(ModelState& state, commands::RemoveLibraryItem&& command, const Clock& clock) {
    dynamic::Library library = TRY(read_library(state, command.library));
    if (!is_member_of(state, command.source, command.library)) {
        return std::unexpected(command_errors::InLibrary{"that isn't an item of this library"});
    }
    const Source before = **state.sources.find(command.library);

    CommandApplied applied;
    std::erase_if(library.items,
                  [&](const dynamic::Item& item) { return item.source == command.source; });
    if (library.fallback == command.source) {
        library.fallback.reset();
    }
    store_library(state, command.library, library);
    applied.events.push_back(properties_changed(command.library, "library"));
    const auto* shown = property_if<ValueKind::node_ref>(before.props, "source");
    if (shown != nullptr && shown->node == command.source) {
        edit_record(state.sources, command.library)->props.values["source"] =
            Value{PropertyNodeRef{std::nullopt}};
        applied.events.push_back(properties_changed(command.library, "source"));
    }

    // Deleted after the library no longer names it, which delete_node requires.
    CommandApplied deleted =
        TRY(apply_command(state, commands::DeleteNode{.id = command.source}, clock));
    append_events(applied.events, deleted.events);
    applied.inverse = std::move(deleted.inverse);
    applied.inverse.emplace_back(commands::SetSourceRaw{.source = before});
    return applied;
}

CommandOutcome apply(ModelState& state, commands::DuplicateDynamic&& command, const Clock& clock) {
    const dynamic::Library library = TRY(read_library(state, command.source));
    const Source original = **state.sources.find(command.source);

    PropertyBag props = original.props;
    props.values.erase("library");
    props.values.erase("source");
    CommandApplied applied = TRY(apply_command(state,
                                               commands::CreateSource{.id = command.id,
                                                                      .type_id = original.type_id,
                                                                      .name = command.name,
                                                                      .props = std::move(props),
                                                                      .audio = original.audio},
                                               clock));
    if (!original.filters.empty()) {
        edit_record(state.sources, command.id)->filters =
            copy_filters_with_new_ids(original.filters);
    }

    std::map<Uuid, Uuid> copies;
    for (const Uuid& x : library_source_ids(library)) {
        const Shared<Source>* held = state.sources.find(x);
        if (held == nullptr) {
            continue;
        }
        const Shared<Source> item = *held;
        const Uuid n = new_id();
        std::string name = library_item_name(state, command.name,
                                             copy_label(item->name.text(), original.name.text()));
        CommandApplied created = TRY(apply_command(
            state,
            commands::CreateSource{.id = n,
                                   .type_id = item->type_id,
                                   .name = std::move(name),
                                   .props = with_paths_replaced(item->props, command.paths),
                                   .audio = item->audio},
            clock));
        append_events(applied.events, created.events);
        // Deleting the new dynamic source deletes its members too; only retired aliases need
        // an undo of their own.
        for (Command& inverse : created.inverse) {
            if (std::holds_alternative<commands::ReplaceAliases>(inverse)) {
                applied.inverse.push_back(std::move(inverse));
            }
        }
        Source* copy = edit_record(state.sources, n);
        copy->owner = command.id;
        copy->audio_presence = item->audio_presence;
        copy->filters = copy_filters_with_new_ids(item->filters);
        copies.emplace(x, n);
    }

    dynamic::Library copied = library;
    for (dynamic::Item& entry : copied.items) {
        entry.source = mapped(copies, entry.source);
    }
    std::erase_if(copied.items, [&](const dynamic::Item& entry) {
        return !is_member_of(state, entry.source, command.id);
    });
    if (copied.fallback) {
        const Uuid fallback = mapped(copies, *copied.fallback);
        copied.fallback = is_member_of(state, fallback, command.id)
                              ? std::optional<Uuid>(fallback)
                              : std::nullopt;
    }
    store_library(state, command.id, copied);
    applied.events.push_back(properties_changed(command.id, "library"));
    return applied;
}

}  // namespace tandra::command_handlers
