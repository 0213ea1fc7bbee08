// The filter chain commands. Each finds the chain, checks and changes it, reports
// filter_chain_changed for the chain's owner (also when nothing changed) and is undone by
// set_filters_raw with the whole chain as it was.

#include <algorithm>
#include <cmath>
#include <iterator>

#include "base/unicode.h"
#include "model/edit/commands/command_handlers.h"
#include "model/commands/command_names.h"
#include "model/commands/command_rules.h"
#include "model/audio/filter_property_default.h"

namespace tandra::command_handlers {

namespace {

constexpr uint32_t max_fade_ms = 60'000;

struct ChainAccess {
    std::vector<Filter>* chain = nullptr;
    Uuid owner;
    size_t index = 0;
    std::vector<Filter> before;
};

std::expected<std::vector<Filter>*, CommandError> filters_mut(ModelState& state,
                                                              const Uuid& owner) {
    if (state.sources.contains(owner)) {
        Source* source = TRY(source_mut(state, owner));
        return &source->filters;
    }
    if (state.scenes.contains(owner)) {
        Scene* scene = TRY(scene_mut(state, owner));
        return &scene->filters;
    }
    return std::unexpected(command_errors::UnknownNode{owner});
}

std::expected<ChainAccess, CommandError> filter_chain_mut(ModelState& state, const Uuid& filter) {
    const auto found = locate_filter(state, filter);
    if (!found) {
        return std::unexpected(command_errors::UnknownNode{filter});
    }
    std::vector<Filter>* chain = TRY(filters_mut(state, found->owner));
    return ChainAccess{
        .chain = chain, .owner = found->owner, .index = found->index, .before = *chain};
}

// The trimmed name, free in the chain without regard to letter case (`except` left out).
std::expected<std::string, CommandError> check_filter_name(const std::vector<Filter>& chain,
                                                           std::string_view name,
                                                           std::optional<Uuid> except) {
    const std::string trimmed(trim_white_space(name));
    if (trimmed.empty()) {
        return std::unexpected(command_errors::InvalidName{"a filter needs a name"});
    }
    const std::string lower = to_lower(trimmed);
    for (const Filter& filter : chain) {
        if (filter.id != except && to_lower(filter.name) == lower) {
            return std::unexpected(command_errors::NameTaken{trimmed});
        }
    }
    return trimmed;
}

bool finite_value(const Value& value) {
    if (const auto* f = value_if<ValueKind::float_>(value)) {
        return std::isfinite(*f);
    }
    if (const auto* v = value_if<ValueKind::vec2>(value)) {
        return std::isfinite(v->first) && std::isfinite(v->second);
    }
    if (const auto* r = value_if<ValueKind::rect>(value)) {
        return std::ranges::all_of(*r, [](double x) { return std::isfinite(x); });
    }
    if (const auto* c = value_if<ValueKind::color>(value)) {
        return std::isfinite(c->r) && std::isfinite(c->g) && std::isfinite(c->b) &&
               std::isfinite(c->a);
    }
    return true;
}

// A saved collection must read back, and JSON has no form for NaN or infinity.
std::expected<void, CommandError> check_finite(const PropertyBag& props) {
    for (const auto& [_, value] : props.values) {
        if (!finite_value(value)) {
            return std::unexpected(command_errors::ValueOutOfRange{"not a number"});
        }
    }
    return {};
}

std::expected<void, CommandError> check_fade(const Fade& fade) {
    if (!std::isfinite(fade.from)) {
        return std::unexpected(command_errors::ValueOutOfRange{"not a number"});
    }
    if (fade.duration_ms > max_fade_ms) {
        return std::unexpected(
            command_errors::ValueOutOfRange{"a fade can take at most 60 seconds"});
    }
    return {};
}

const Filter* filter_with_id(const std::vector<Filter>& chain, const Uuid& id) {
    const auto it = std::ranges::find(chain, id, &Filter::id);
    return it == chain.end() ? nullptr : &*it;
}

// A whole chain given by a sender or an undo step gets add_filter's checks, filter by filter. What
// a filter keeps unchanged from the chain now (its name, its type, a fade) was checked when it
// came, so an undo on a chain loaded with an old fault still goes through.
std::expected<void, CommandError> check_raw_chain(const ModelState& state,
                                                  const std::vector<Filter>& now,
                                                  const std::vector<Filter>& chain) {
    for (size_t i = 0; i < chain.size(); ++i) {
        const Filter& filter = chain[i];
        const Filter* kept = filter_with_id(now, filter.id);
        const bool repeated =
            std::ranges::any_of(chain.begin(), chain.begin() + static_cast<std::ptrdiff_t>(i),
                                [&](const Filter& f) { return f.id == filter.id; });
        if (repeated || (kept == nullptr && node_kind(state, filter.id) != NodeKind::none)) {
            return std::unexpected(command_errors::DuplicateId{filter.id});
        }
        if ((kept == nullptr || kept->type_id != filter.type_id) &&
            trim_white_space(filter.type_id).empty()) {
            return std::unexpected(command_errors::WrongKind{"filter type"});
        }
        if (kept == nullptr || kept->name != filter.name) {
            std::vector<Filter> others = chain;
            others.erase(others.begin() + static_cast<std::ptrdiff_t>(i));
            TRY(check_filter_name(others, filter.name, std::nullopt));
        }
        TRY(check_finite(filter.props));
        for (const auto& [key, fade] : filter.fades) {
            if (kept != nullptr) {
                const auto old = kept->fades.find(key);
                if (old != kept->fades.end() && old->second == fade) {
                    continue;
                }
            }
            TRY(check_fade(fade));
        }
    }
    return {};
}

CommandOutcome chain_changed(const Uuid& owner, std::vector<Filter> before,
                             std::vector<ChangeEvent> events = {}) {
    CommandApplied applied;
    applied.events = std::move(events);
    applied.events.emplace_back(FilterChainChangedEvent{.source = owner});
    applied.inverse.emplace_back(
        commands::SetFiltersRaw{.owner = owner, .filters = std::move(before)});
    return applied;
}

size_t insert_position(const std::vector<Filter>& chain, std::optional<uint64_t> index) {
    return static_cast<size_t>(std::min<uint64_t>(index.value_or(chain.size()), chain.size()));
}

}  // namespace

CommandOutcome apply(ModelState& state, commands::AddFilter&& command, const Clock&) {
    if (node_kind(state, command.id) != NodeKind::none) {
        return std::unexpected(command_errors::DuplicateId{command.id});
    }
    if (trim_white_space(command.type_id).empty()) {
        return std::unexpected(command_errors::WrongKind{"filter type"});
    }
    std::vector<Filter>* chain = TRY(filters_mut(state, command.source));
    std::vector<Filter> before = *chain;
    std::string name = TRY(check_filter_name(*chain, command.name, std::nullopt));
    TRY(check_finite(command.props));

    const size_t at = insert_position(*chain, command.index);
    chain->insert(chain->begin() + static_cast<std::ptrdiff_t>(at),
                  Filter{.id = command.id,
                         .name = std::move(name),
                         .type_id = std::move(command.type_id),
                         .enabled = command.enabled,
                         .props = std::move(command.props),
                         .fades = {}});
    return chain_changed(command.source, std::move(before), {NodeCreatedEvent{.id = command.id}});
}

CommandOutcome apply(ModelState& state, commands::RemoveFilter&& command, const Clock&) {
    ChainAccess access = TRY(filter_chain_mut(state, command.filter));
    access.chain->erase(access.chain->begin() + static_cast<std::ptrdiff_t>(access.index));
    return chain_changed(access.owner, std::move(access.before),
                         {NodeDeletedEvent{.id = command.filter}});
}

CommandOutcome apply(ModelState& state, commands::MoveFilter&& command, const Clock&) {
    ChainAccess access = TRY(filter_chain_mut(state, command.filter));
    auto& chain = *access.chain;
    Filter moved = std::move(chain[access.index]);
    chain.erase(chain.begin() + static_cast<std::ptrdiff_t>(access.index));
    const size_t at = insert_position(chain, command.to_index);
    chain.insert(chain.begin() + static_cast<std::ptrdiff_t>(at), std::move(moved));
    return chain_changed(access.owner, std::move(access.before));
}

CommandOutcome apply(ModelState& state, commands::SetFilterEnabled&& command, const Clock&) {
    ChainAccess access = TRY(filter_chain_mut(state, command.filter));
    (*access.chain)[access.index].enabled = command.enabled;
    return chain_changed(access.owner, std::move(access.before));
}

CommandOutcome apply(ModelState& state, commands::RenameFilter&& command, const Clock&) {
    ChainAccess access = TRY(filter_chain_mut(state, command.filter));
    std::string name = TRY(check_filter_name(*access.chain, command.name, command.filter));
    (*access.chain)[access.index].name = std::move(name);
    std::vector<AliasEntry> retired;
    std::vector<AliasEntry> added;
    clear_obs_aliases(state, namespaces::FiltersOf{access.owner}, command.filter, retired, added);
    CommandOutcome applied = chain_changed(access.owner, std::move(access.before));
    if (!added.empty()) {
        applied->inverse.emplace_back(
            commands::ReplaceAliases{.remove = std::move(added), .add = std::move(retired)});
    }
    return applied;
}

CommandOutcome apply(ModelState& state, commands::FadeFilterProperty&& command,
                     const Clock& clock) {
    if (!std::isfinite(command.to)) {
        return std::unexpected(command_errors::ValueOutOfRange{"not a number"});
    }
    const int64_t start = command.started_ms.value_or(unix_millis_now(clock));
    ChainAccess access = TRY(filter_chain_mut(state, command.filter));
    Filter& filter = (*access.chain)[access.index];
    const std::optional<double> shown = property_bag_get(filter, command.key, start);
    if (!shown) {
        return std::unexpected(command_errors::ValueOutOfRange{
            command.key + " isn't a number setting of this filter yet"});
    }
    filter.props.values.insert_or_assign(command.key, Value(command.to));
    if (command.duration_ms == 0) {
        filter.fades.erase(command.key);
    } else {
        filter.fades.insert_or_assign(
            command.key, Fade{.from = *shown,
                              .started_ms = start,
                              .duration_ms = std::min(command.duration_ms, max_fade_ms),
                              .easing = command.easing});
    }
    return chain_changed(access.owner, std::move(access.before));
}

CommandOutcome apply(ModelState& state, commands::SetFilterProperty&& command, const Clock&) {
    ChainAccess access = TRY(filter_chain_mut(state, command.filter));
    if (command.value && !finite_value(*command.value)) {
        return std::unexpected(command_errors::ValueOutOfRange{"not a number"});
    }
    Filter& filter = (*access.chain)[access.index];
    filter.fades.erase(command.key);
    if (command.value) {
        filter.props.values.insert_or_assign(command.key, std::move(*command.value));
    } else {
        filter.props.values.erase(command.key);
    }
    return chain_changed(access.owner, std::move(access.before));
}

CommandOutcome apply(ModelState& state, commands::SetFiltersRaw&& command, const Clock&) {
    std::vector<Filter>* chain = TRY(filters_mut(state, command.owner));
    TRY(check_raw_chain(state, *chain, command.filters));
    std::vector<Filter> before = std::exchange(*chain, std::move(command.filters));
    return chain_changed(command.owner, std::move(before));
}

}  // namespace tandra::command_handlers
