// remove_source_everywhere, merge_sources and release_sources: each checks its own source ids,
// then applies a planned list of ordinary commands on the same working state. Its events and
// inverse are the list's, so undo needs no command of its own.

#include <fmt/format.h>

#include <algorithm>
#include <iterator>

#include "model/edit/commands/command_handlers.h"
#include "model/commands/command_names.h"
#include "model/commands/command_rules.h"
#include "model/edit/commands/command_support.h"
#include "model/edit/sources/source_command_plans.h"
#include "model/usage/unused_sources.h"
#include "model/usage/uuid_hash_set.h"

namespace tandra::command_handlers {
namespace {

// A source that is not a library item: those show only inside their library.
std::expected<const Source*, CommandError> free_standing_source(const ModelState& state,
                                                                const Uuid& id) {
    const Shared<Source>* source = state.sources.find(id);
    if (source == nullptr) {
        return std::unexpected(command_errors::UnknownNode{id});
    }
    if ((*source)->owner) {
        return std::unexpected(in_library_refusal(state, id));
    }
    return source->get();
}

bool names_one_of(const Value* value, const UuidHashSet& ids) {
    const auto* ref = value != nullptr ? std::get_if<PropertyNodeRef>(value) : nullptr;
    return ref != nullptr && ref->node && ids.contains(*ref->node);
}

// Linking sources (mirrors and the like) whose shown source the plan points at the kept one:
// that can close a loop, the kept source showing itself or a link back to it.
std::vector<Uuid> relinked_sources(const ModelState& state, const std::vector<Command>& planned,
                                   const UuidHashSet& merging) {
    std::vector<Uuid> relinked;
    for (const Command& command : planned) {
        const auto* raw = std::get_if<commands::SetSourceRaw>(&command);
        if (raw == nullptr || !is_link_type(raw->source.type_id)) {
            continue;
        }
        const Shared<Source>* held = state.sources.find(raw->source.id);
        if (held != nullptr && names_one_of(find_property((*held)->props, "source"), merging)) {
            relinked.push_back(raw->source.id);
        }
    }
    return relinked;
}

CommandOutcome apply_planned(ModelState& state, std::vector<Command> planned, const Clock& clock) {
    CommandApplied applied;
    applied.inverse = TRY(apply_nested_commands(state, std::move(planned), applied.events, clock));
    return applied;
}

}  // namespace

CommandOutcome apply(ModelState& state, commands::RemoveSourceEverywhere&& command,
                     const Clock& clock) {
    TRY(free_standing_source(state, command.source));
    return apply_planned(
        state, plan_remove_source_everywhere(state, command.source, command.delete_source), clock);
}

CommandOutcome apply(ModelState& state, commands::MergeSources&& command, const Clock& clock) {
    const Source* keep = TRY(free_standing_source(state, command.keep));
    std::vector<Uuid> merged;
    std::ranges::copy_if(command.merge, std::back_inserter(merged),
                         [&](const Uuid& id) { return id != command.keep; });
    if (merged.empty()) {
        return std::unexpected(
            command_errors::ValueOutOfRange{"choose at least one other source to merge"});
    }
    for (const Uuid& id : merged) {
        const Source* source = TRY(free_standing_source(state, id));
        if (source->type_id != keep->type_id) {
            // Read after "that node isn't a ": only sources of one kind merge.
            return std::unexpected(command_errors::WrongKind{
                fmt::format("source of the same kind as \"{}\" (\"{}\" is not)",
                            keep->name.text(), source->name.text())});
        }
    }

    std::vector<Command> planned =
        plan_merge_sources(state, command.keep, merged, unix_seconds_now(clock));
    const std::vector<Uuid> relinked =
        relinked_sources(state, planned, UuidHashSet(merged.begin(), merged.end()));
    CommandApplied applied = TRY(apply_planned(state, std::move(planned), clock));
    for (const Uuid& id : relinked) {
        const Shared<Source>* source = state.sources.find(id);
        if (source != nullptr) {
            TRY(source_link_check(state, id, find_property((*source)->props, "source")));
        }
    }
    return applied;
}

CommandOutcome apply(ModelState& state, commands::ReleaseSources&& command, const Clock& clock) {
    std::vector<Uuid> pending;
    UuidHashSet seen;
    for (const Uuid& id : command.sources) {
        if (seen.insert(id).second) {
            pending.push_back(id);
        }
    }
    CommandApplied applied;
    std::vector<std::vector<Command>> rounds;
    // Each round deletes at least one pending id, so the rounds come to an end.
    while (!pending.empty()) {
        const std::vector<Uuid> unused = unused_sources(state);
        const UuidHashSet free(unused.begin(), unused.end());
        std::vector<Command> round;
        std::vector<Uuid> rest;
        for (const Uuid& id : pending) {
            if (free.contains(id)) {
                round.emplace_back(commands::DeleteNode{.id = id});
            } else {
                rest.push_back(id);
            }
        }
        if (round.empty()) {
            break;
        }
        rounds.push_back(TRY(apply_nested_commands(state, std::move(round), applied.events, clock)));
        pending = std::move(rest);
    }
    for (auto it = rounds.rbegin(); it != rounds.rend(); ++it) {
        std::ranges::move(*it, std::back_inserter(applied.inverse));
    }
    return applied;
}

}  // namespace tandra::command_handlers
