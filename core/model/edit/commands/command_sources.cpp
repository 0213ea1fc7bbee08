// Sources, names and aliases: create_source, rename, clear_alias and the internal commands
// that undo them.

#include <fmt/format.h>

#include "base/unicode.h"
#include "base/uuid.h"
#include "model/edit/commands/command_handlers.h"
#include "model/commands/command_names.h"
#include "model/commands/command_rules.h"
#include "model/edit/checks/library_value_check.h"
#include "model/state/model_queries.h"
#include "model/usage/sort_order.h"

namespace tandra::command_handlers {

namespace {

std::optional<Namespace> name_space_of(const ModelState& state, const Uuid& id) {
    const auto kind = node_kind(state, id);
    if (kind == NodeKind::source || kind == NodeKind::scene) {
        return namespaces::Inputs{};
    }
    if (kind == NodeKind::canvas) {
        return namespaces::Canvases{};
    }
    return std::nullopt;
}

Command replace_aliases(std::vector<AliasEntry> remove, std::vector<AliasEntry> add) {
    return commands::ReplaceAliases{.remove = std::move(remove), .add = std::move(add)};
}

// The type checks of a new source; the new source is not in the state yet.
std::expected<void, CommandError> check_new_source_type(const ModelState& state,
                                                        const commands::CreateSource& command) {
    const Value* shown = find_property(command.props, "source");
    if (command.type_id == "tandra.dynamic") {
        TRY(check_library_value(state, command.id, find_property(command.props, "library")));
        const auto* ref = shown != nullptr ? value_if<ValueKind::node_ref>(*shown) : nullptr;
        if (ref != nullptr && ref->node) {
            return std::unexpected(command_errors::InLibrary{
                "a new Dynamic Source shows nothing until its library has items"});
        }
        return {};
    }
    if (command.type_id == "tandra.mirror" || command.type_id == "tandra.switcher") {
        return source_link_check(state, command.id, shown);
    }
    return {};
}

}  // namespace

CommandOutcome apply(ModelState& state, commands::CreateSource&& command, const Clock&) {
    if (node_kind(state, command.id) != NodeKind::none) {
        return std::unexpected(command_errors::DuplicateId{command.id});
    }
    // The nil id means "no source" and the transitions channel has an id of its own: set-up rows
    // keyed by id would take a source with either for something else.
    if (command.id.is_nil() || command.id == transitions_channel_id) {
        return std::unexpected(command_errors::ValueOutOfRange{
            fmt::format("the id {} is reserved", uuid_text(command.id))});
    }
    auto parsed = parse_name(command.name);
    if (!parsed) {
        return std::unexpected(to_command_error(parsed.error()));
    }
    const Name name = *std::move(parsed);
    TRY(check_name_free(state, namespaces::Inputs{}, name, std::nullopt));
    CommandApplied applied;
    std::vector<AliasEntry> retired;
    retire_aliases_named(state, namespaces::Inputs{}, name, command.id, retired, applied.events);
    TRY(check_new_source_type(state, command));

    state.sources.insert_or_assign(command.id, share(Source{.id = command.id,
                                                            .name = name,
                                                            .type_id = std::move(command.type_id),
                                                            .type_version = 1,
                                                            .props = std::move(command.props),
                                                            .audio = std::move(command.audio),
                                                            .audio_presence = {},
                                                            .filters = {},
                                                            .owner = std::nullopt}));
    applied.events.emplace_back(NodeCreatedEvent{.id = command.id});
    applied.inverse.emplace_back(commands::DeleteNode{.id = command.id});
    if (!retired.empty()) {
        applied.inverse.push_back(replace_aliases({}, std::move(retired)));
    }
    return applied;
}

CommandOutcome apply(ModelState& state, commands::Rename&& command, const Clock& clock) {
    const auto name_space = name_space_of(state, command.id);
    if (!name_space) {
        return std::unexpected(command_errors::NotNamed{});
    }
    const auto old_name = find_node(state, command.id);
    if (!old_name) {
        return std::unexpected(command_errors::NotNamed{});
    }
    auto parsed = parse_name(command.name);
    if (!parsed) {
        return std::unexpected(to_command_error(parsed.error()));
    }
    const Name new_name = *std::move(parsed);
    if (new_name.text() == old_name->text()) {
        return CommandApplied{};
    }
    TRY(check_name_free(state, *name_space, new_name, command.id));

    CommandApplied applied;
    std::vector<AliasEntry> retired;
    std::vector<AliasEntry> added;
    retire_aliases_named(state, *name_space, new_name, command.id, retired, applied.events);
    if (name_key(*old_name) != name_key(new_name)) {
        AliasEntry alias{.name_space = *name_space,
                         .name = *old_name,
                         .target = command.id,
                         .reason = AliasReason::rename,
                         .created_at = unix_seconds_now(clock),
                         .obs = false};
        const AliasKey key = alias_key(alias);
        if (const AliasEntry* replaced = state.aliases.find(key)) {
            retired.push_back(*replaced);
        }
        state.aliases.insert_or_assign(key, alias);
        added.push_back(std::move(alias));
    }
    clear_obs_aliases(state, *name_space, command.id, retired, added);
    set_node_name_raw(state, command.id, new_name);

    applied.events.emplace_back(NodeRenamedEvent{.id = command.id,
                                                 .old_name = std::string(old_name->text()),
                                                 .new_name = std::string(new_name.text())});
    applied.inverse.emplace_back(commands::SetNameRaw{.id = command.id, .name = *old_name});
    applied.inverse.push_back(replace_aliases(std::move(added), std::move(retired)));
    return applied;
}

CommandOutcome apply(ModelState& state, commands::ClearAlias&& command, const Clock&) {
    auto found = aliases_named(state, command.name_space, name_key(command.name));
    const std::string_view trimmed = trim_white_space(command.name);
    std::vector<AliasEntry> exact;
    for (const AliasEntry& entry : found) {
        if (entry.name.text() == trimmed) {
            exact.push_back(entry);
        }
    }
    std::vector<AliasEntry> chosen = exact.empty() ? std::move(found) : std::move(exact);
    if (chosen.empty()) {
        return std::unexpected(
            command_errors::InvalidName{fmt::format("no alias \"{}\"", command.name)});
    }
    for (const AliasEntry& entry : chosen) {
        state.aliases.remove(alias_key(entry));
    }
    CommandApplied applied;
    applied.inverse.push_back(replace_aliases({}, std::move(chosen)));
    return applied;
}

CommandOutcome apply(ModelState& state, commands::SetNameRaw&& command, const Clock&) {
    const auto old_name = find_node(state, command.id);
    if (!old_name) {
        return std::unexpected(command_errors::NotNamed{});
    }
    // An undo puts back an old name without the name rules, but another node may have taken the
    // name since; two holders of one name would make the collection unreadable.
    if (const auto name_space = name_space_of(state, command.id)) {
        TRY(check_name_free(state, *name_space, command.name, command.id));
    }
    std::string new_text(command.name.text());
    set_node_name_raw(state, command.id, std::move(command.name));
    CommandApplied applied;
    applied.events.emplace_back(NodeRenamedEvent{
        .id = command.id, .old_name = std::string(old_name->text()), .new_name = new_text});
    applied.inverse.emplace_back(commands::SetNameRaw{.id = command.id, .name = *old_name});
    return applied;
}

CommandOutcome apply(ModelState& state, commands::ReplaceAliases&& command, const Clock&) {
    for (const AliasEntry& entry : command.remove) {
        state.aliases.remove(alias_key(entry));
    }
    for (const AliasEntry& entry : command.add) {
        state.aliases.insert_or_assign(alias_key(entry), entry);
    }
    CommandApplied applied;
    applied.inverse.push_back(replace_aliases(std::move(command.add), std::move(command.remove)));
    return applied;
}

CommandOutcome apply(ModelState& state, commands::SetReplacedNames&& command, const Clock&) {
    std::vector<std::string> old_names;
    if (const auto* held = state.replaced.find(command.item)) {
        old_names = *held;
    }
    if (command.names.empty()) {
        state.replaced.remove(command.item);
    } else {
        state.replaced.insert_or_assign(command.item, std::move(command.names));
    }
    CommandApplied applied;
    applied.inverse.emplace_back(
        commands::SetReplacedNames{.item = command.item, .names = std::move(old_names)});
    return applied;
}

}  // namespace tandra::command_handlers
