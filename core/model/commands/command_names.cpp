#include "model/commands/command_names.h"

#include <fmt/format.h>

#include "model/commands/command_rules.h"
#include "model/state/model_queries.h"

namespace tandra {

namespace {

// Walks the registry entries of one name space and name key, in registry order.
template <typename F>
void for_each_alias_named(const AliasIndex& aliases, const Namespace& name_space,
                          const NameKey& key, F&& visit) {
    // The empty placeholder name sorts before every stored name of the key.
    for (auto it = aliases.lower_bound(AliasKey{name_space, key, Name()}); it != aliases.end();
         ++it) {
        if (it->first.name_space != name_space || it->first.key != key) {
            break;
        }
        visit(it->second);
    }
}

template <typename T>
std::optional<Uuid> holder_in(const IdMap<T>& map, const NameKey& key) {
    for (const auto& [id, record] : map) {
        if (name_key(record->name) == key) {
            return id;
        }
    }
    return std::nullopt;
}

const Uuid* node_ref_target(const Value& value) {
    const auto* ref = value_if<ValueKind::node_ref>(value);
    return ref != nullptr && ref->node ? &*ref->node : nullptr;
}

}  // namespace

std::expected<void, CommandError> check_name_free(const ModelState& state,
                                                  const Namespace& name_space, const Name& name,
                                                  std::optional<Uuid> allowed) {
    const auto holder = resolve_ref_by_name(state, name_space, name_key(name));
    if (holder && holder != allowed) {
        return std::unexpected(command_errors::NameTaken{std::string(name.text())});
    }
    return {};
}

std::vector<AliasEntry> aliases_named(const ModelState& state, const Namespace& name_space,
                                      const NameKey& key) {
    std::vector<AliasEntry> found;
    for_each_alias_named(state.aliases, name_space, key,
                         [&](const AliasEntry& entry) { found.push_back(entry); });
    return found;
}

void retire_aliases_named(ModelState& state, const Namespace& name_space, const Name& name,
                          const Uuid& holder, std::vector<AliasEntry>& retired,
                          std::vector<ChangeEvent>& events) {
    for (AliasEntry& entry : aliases_named(state, name_space, name_key(name))) {
        state.aliases.remove(alias_key(entry));
        if (entry.target != holder) {
            events.emplace_back(AliasRetiredEvent{.name = std::string(entry.name.text()),
                                                  .old_target = entry.target,
                                                  .taken_by = holder});
        }
        retired.push_back(std::move(entry));
    }
}

void clear_obs_aliases(ModelState& state, const Namespace& name_space, const Uuid& target,
                       std::vector<AliasEntry>& retired, std::vector<AliasEntry>& added) {
    std::vector<AliasEntry> marked;
    for (const auto& [key, entry] : state.aliases) {
        if (entry.obs && entry.target == target && entry.name_space == name_space) {
            marked.push_back(entry);
        }
    }
    for (AliasEntry& entry : marked) {
        AliasEntry cleared = entry;
        cleared.obs = false;
        state.aliases.insert_or_assign(alias_key(cleared), cleared);
        retired.push_back(std::move(entry));
        added.push_back(std::move(cleared));
    }
}

std::string source_name_text(const ModelState& state, const Uuid& source) {
    const Shared<Source>* held = state.sources.find(source);
    return held != nullptr ? std::string((*held)->name.text()) : std::string();
}

CommandError in_library_refusal(const ModelState& state, const Uuid& source) {
    const Shared<Source>* held = state.sources.find(source);
    std::string owner_name;
    if (held != nullptr && (*held)->owner) {
        owner_name = source_name_text(state, *(*held)->owner);
    }
    return command_errors::InLibrary{
        fmt::format("\"{}\" is an item of the \"{}\" library; it shows only there",
                    source_name_text(state, source), owner_name)};
}

std::expected<void, CommandError> source_link_check(const ModelState& state, const Uuid& own,
                                                    const Value* value) {
    using command_errors::ValueOutOfRange;
    if (value == nullptr) {
        return {};
    }
    const auto* ref = value_if<ValueKind::node_ref>(*value);
    if (ref == nullptr) {
        return std::unexpected(
            ValueOutOfRange{"a mirror's source is a reference to another source"});
    }
    if (!ref->node) {
        return {};
    }
    const Uuid target = *ref->node;
    const Shared<Source>* shown = state.sources.find(target);
    if (shown == nullptr) {
        return std::unexpected(command_errors::UnknownNode{target});
    }
    if (target == own) {
        return std::unexpected(ValueOutOfRange{"a mirror can't show itself"});
    }
    if ((*shown)->owner && *(*shown)->owner != own) {
        return std::unexpected(in_library_refusal(state, target));
    }
    const Shared<Source>* self = state.sources.find(own);
    if (self != nullptr && (*self)->type_id == "tandra.dynamic" && (*shown)->owner != own) {
        return std::unexpected(command_errors::InLibrary{
            fmt::format("\"{}\" isn't in this library", (*shown)->name.text())});
    }
    if ((*shown)->type_id.starts_with("tandra.audio_")) {
        return std::unexpected(ValueOutOfRange{"that source has no picture to mirror"});
    }
    Uuid current = target;
    for (int step = 0; step < max_link_depth; ++step) {
        const Shared<Source>* link = state.sources.find(current);
        if (link == nullptr || !is_link_type((*link)->type_id)) {
            return {};
        }
        const Value* next_value = find_property((*link)->props, "source");
        const Uuid* next = next_value != nullptr ? node_ref_target(*next_value) : nullptr;
        if (next == nullptr) {
            return {};
        }
        if (*next == own) {
            return std::unexpected(
                ValueOutOfRange{"that would make mirrors show each other in a loop"});
        }
        current = *next;
    }
    return std::unexpected(
        ValueOutOfRange{fmt::format("mirrors of mirrors go at most {} deep", max_link_depth)});
}

}  // namespace tandra
