#include "model/edit/commands/reference_upkeep.h"

#include <algorithm>
#include <set>

namespace tandra {

std::vector<AliasEntry> aliases_of_filter_owner(const AliasIndex& aliases, const Uuid& owner) {
    const Namespace filters_of_owner = namespaces::FiltersOf{owner};
    std::vector<AliasEntry> found;
    for (const auto& [key, entry] : aliases) {
        if (key.name_space == filters_of_owner) {
            found.push_back(entry);
        }
    }
    return found;
}

std::vector<Command> keep_replace_aliases(std::vector<Command> commands) {
    std::vector<Command> kept;
    for (Command& command : commands) {
        if (std::holds_alternative<commands::ReplaceAliases>(command)) {
            kept.push_back(std::move(command));
        }
    }
    return kept;
}

void keep_library_items_of(std::vector<dynamic::Item>& items, const IdMap<Source>& sources,
                           const Uuid& library) {
    std::erase_if(items, [&](const dynamic::Item& item) {
        const Shared<Source>* source = sources.find(item.source);
        return source == nullptr || (*source)->owner != library;
    });
}

void remove_library_items_for(std::vector<dynamic::Item>& items, const Uuid& source) {
    std::erase_if(items, [&](const dynamic::Item& item) { return item.source == source; });
}

void dedupe_watch_by_source(std::vector<Watch>& watch) {
    std::set<Uuid> seen;
    std::erase_if(watch, [&](const Watch& entry) { return !seen.insert(entry.source).second; });
}

void remove_watch_entries(std::vector<Watch>& watch, const Uuid& source,
                          const std::vector<Uuid>& also) {
    std::erase_if(watch, [&](const Watch& entry) {
        return entry.source == source || std::ranges::find(also, entry.source) != also.end();
    });
}

}  // namespace tandra
