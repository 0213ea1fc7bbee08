// The name and filter look-ups of model_queries.h.

#include <string>

#include "base/unicode.h"
#include "model/state/model_queries.h"

namespace tandra {

namespace {

// The aliases of one name space in registry order: the index keeps each space's entries
// together, and the empty key with the empty name sorts before every other entry of the space.
template <typename Visit>
void for_each_alias_in(const ModelState& state, const Namespace& name_space, Visit&& visit) {
    for (auto it = state.aliases.lower_bound(AliasKey{name_space, name_key(""), Name{}});
         it != state.aliases.end() && it->first.name_space == name_space; ++it) {
        if (!visit(it->second)) {
            return;
        }
    }
}

const Filter* filter_of(const std::vector<Filter>& filters, const Uuid& filter_id) {
    for (const Filter& filter : filters) {
        if (filter.id == filter_id) {
            return &filter;
        }
    }
    return nullptr;
}

// The two filter passes with one way of comparing names: the owner's filters, then the aliases
// that still lead to one of them.
template <typename Same>
std::optional<Uuid> filter_by_name(const ModelState& state, const Uuid& owner,
                                   const std::vector<Filter>& filters, Same&& same) {
    for (const Filter& filter : filters) {
        if (same(filter.name)) {
            return filter.id;
        }
    }
    std::optional<Uuid> found;
    for_each_alias_in(state, namespaces::FiltersOf{owner}, [&](const AliasEntry& alias) {
        if (same(alias.name.text()) && filter_of(filters, alias.target) != nullptr) {
            found = alias.target;
        }
        return !found;
    });
    return found;
}

std::optional<Uuid> exact_live_name(const ModelState& state, const Namespace& name_space,
                                    std::string_view text) {
    if (std::holds_alternative<namespaces::Canvases>(name_space)) {
        for (const auto& [id, canvas] : state.canvases) {
            if (canvas->name.text() == text) {
                return id;
            }
        }
    } else if (std::holds_alternative<namespaces::Inputs>(name_space)) {
        for (const auto& [id, source] : state.sources) {
            if (source->name.text() == text) {
                return id;
            }
        }
        for (const auto& [id, scene] : state.scenes) {
            if (scene->name.text() == text) {
                return id;
            }
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<Uuid> resolve_ref_by_name(const ModelState& state, const Namespace& name_space,
                                        const NameKey& key) {
    if (std::holds_alternative<namespaces::Canvases>(name_space)) {
        for (const auto& [id, canvas] : state.canvases) {
            if (name_key(canvas->name) == key) {
                return id;
            }
        }
    } else if (std::holds_alternative<namespaces::Inputs>(name_space)) {
        for (const auto& [id, source] : state.sources) {
            if (name_key(source->name) == key) {
                return id;
            }
        }
        for (const auto& [id, scene] : state.scenes) {
            if (name_key(scene->name) == key) {
                return id;
            }
        }
    }
    return std::nullopt;
}

bool name_is_free(const std::expected<Name, NameError>& candidate, const ModelState& state) {
    if (!candidate) {
        return false;
    }
    const NameKey key = name_key(*candidate);
    return !resolve_ref_by_name(state, namespaces::Canvases{}, key) &&
           !resolve_ref_by_name(state, namespaces::Inputs{}, key);
}

NameResolution resolve_name(const ModelState& state, const Namespace& name_space,
                            std::string_view text) {
    const std::string_view trimmed = trim_white_space(text);
    const NameKey key = name_key(trimmed);
    if (std::optional<Uuid> id = exact_live_name(state, name_space, trimmed)) {
        return {id, NameMatch::current_name};
    }
    std::optional<Uuid> first_alias;
    std::optional<Uuid> exact_alias;
    for (auto it = state.aliases.lower_bound(AliasKey{name_space, key, Name{}});
         it != state.aliases.end() && it->first.name_space == name_space && it->first.key == key;
         ++it) {
        if (!first_alias) {
            first_alias = it->second.target;
        }
        if (it->second.name.text() == trimmed) {
            exact_alias = it->second.target;
            break;
        }
    }
    if (exact_alias) {
        return {exact_alias, NameMatch::alias};
    }
    if (std::optional<Uuid> id = resolve_ref_by_name(state, name_space, key)) {
        return {id, NameMatch::name_key};
    }
    if (first_alias) {
        return {first_alias, NameMatch::alias};
    }
    return {};
}

std::optional<Name> obs_name(const ModelState& state, const Uuid& id) {
    Namespace name_space;
    switch (node_kind(state, id)) {
        case NodeKind::source:
        case NodeKind::scene:
            name_space = namespaces::Inputs{};
            break;
        case NodeKind::canvas:
            name_space = namespaces::Canvases{};
            break;
        default:
            return std::nullopt;
    }
    std::optional<Name> found;
    for_each_alias_in(state, name_space, [&](const AliasEntry& alias) {
        // An alias whose name a live node has taken since no longer leads here.
        if (alias.obs && alias.target == id &&
            resolve_name(state, name_space, alias.name.text()).id == id) {
            found = alias.name;
        }
        return !found;
    });
    return found ? found : find_node(state, id);
}

bool name_taken(const ModelState& state, const Namespace& name_space, std::string_view candidate) {
    if (const auto* filters_space = std::get_if<namespaces::FiltersOf>(&name_space)) {
        const std::vector<Filter>* filters = filters_of(state, filters_space->owner);
        if (filters == nullptr) {
            return false;
        }
        const std::string lower = to_lower(candidate);
        for (const Filter& filter : *filters) {
            if (to_lower(filter.name) == lower) {
                return true;
            }
        }
        return false;
    }
    return resolve_ref_by_name(state, name_space, name_key(candidate)).has_value();
}

std::string unique_name(const ModelState& state, const Namespace& name_space,
                        std::string_view wanted) {
    const std::string trimmed(trim_white_space(wanted));
    if (!name_taken(state, name_space, trimmed)) {
        return trimmed;
    }
    // Ends: each taken candidate is held by a different node, and there are finitely many.
    for (uint64_t number = 2;; ++number) {
        std::string candidate = trimmed + " (" + std::to_string(number) + ")";
        if (!name_taken(state, name_space, candidate)) {
            return candidate;
        }
    }
}

// ---- Filters ----

const std::vector<Filter>* filters_of(const ModelState& state, const Uuid& node_id) {
    if (const Shared<Source>* source = state.sources.find(node_id)) {
        return &(*source)->filters;
    }
    if (const Shared<Scene>* scene = state.scenes.find(node_id)) {
        return &(*scene)->filters;
    }
    return nullptr;
}

std::optional<FilterLocation> locate_filter(const ModelState& state, const Uuid& filter_id) {
    const auto search = [&](const Uuid& owner,
                            const std::vector<Filter>& filters) -> std::optional<FilterLocation> {
        for (size_t i = 0; i < filters.size(); ++i) {
            if (filters[i].id == filter_id) {
                return FilterLocation{owner, i};
            }
        }
        return std::nullopt;
    };
    for (const auto& [id, source] : state.sources) {
        if (auto found = search(id, source->filters)) {
            return found;
        }
    }
    for (const auto& [id, scene] : state.scenes) {
        if (auto found = search(id, scene->filters)) {
            return found;
        }
    }
    return std::nullopt;
}

const Filter* find_filter(const ModelState& state, const Uuid& filter_id) {
    const std::optional<FilterLocation> location = locate_filter(state, filter_id);
    if (!location) {
        return nullptr;
    }
    const std::vector<Filter>* filters = filters_of(state, location->owner);
    return filters != nullptr && location->index < filters->size() ? &(*filters)[location->index]
                                                                   : nullptr;
}

std::optional<Uuid> resolve_filter_name(const ModelState& state, const Uuid& owner,
                                        std::string_view name) {
    const std::vector<Filter>* filters = filters_of(state, owner);
    if (filters == nullptr) {
        return std::nullopt;
    }
    const std::string_view text = trim_white_space(name);
    return filter_by_name(state, owner, *filters,
                          [&](std::string_view candidate) { return candidate == text; });
}

std::optional<Uuid> resolve_filter_by_name(const ModelState& state, const Uuid& owner,
                                           std::string_view text) {
    if (std::optional<Uuid> exact = resolve_filter_name(state, owner, text)) {
        return exact;
    }
    const std::vector<Filter>* filters = filters_of(state, owner);
    if (filters == nullptr) {
        return std::nullopt;
    }
    const std::string lower = to_lower(trim_white_space(text));
    return filter_by_name(state, owner, *filters,
                          [&](std::string_view candidate) { return to_lower(candidate) == lower; });
}

std::optional<std::string> obs_filter_name(const ModelState& state, const Uuid& owner,
                                           const Uuid& filter_id) {
    std::optional<std::string> found;
    for_each_alias_in(state, namespaces::FiltersOf{owner}, [&](const AliasEntry& alias) {
        if (alias.obs && alias.target == filter_id &&
            resolve_filter_name(state, owner, alias.name.text()) == filter_id) {
            found = std::string(alias.name.text());
        }
        return !found;
    });
    if (found) {
        return found;
    }
    const std::vector<Filter>* filters = filters_of(state, owner);
    const Filter* filter = filters != nullptr ? filter_of(*filters, filter_id) : nullptr;
    return filter != nullptr ? std::optional<std::string>(filter->name) : std::nullopt;
}

}  // namespace tandra
