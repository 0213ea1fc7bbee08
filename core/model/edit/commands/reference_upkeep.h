#pragma once
// Keeping lists right when nodes are removed or rewired: the aliases of a node's filters, the
// commands that rewrite aliases, a library's items and a detector's watch list. Entries that stay
// keep their order; none of these fails.

#include <vector>

#include "model/records/values/alias_entry.h"
#include "model/commands/command.h"
#include "model/state/model_state.h"
#include "model/automation/picture_library.h"
#include "model/automation/watch.h"

namespace tandra {

// Copies of the aliases of the filters of `owner`, in index order, for the caller to remove by
// their index keys. Aliases of other name spaces never match, whatever their target.
std::vector<AliasEntry> aliases_of_filter_owner(const AliasIndex& aliases, const Uuid& owner);

// Only the "replace_aliases" commands, in order.
std::vector<Command> keep_replace_aliases(std::vector<Command> commands);

// Keeps the items whose source exists and is owned by `library`.
void keep_library_items_of(std::vector<dynamic::Item>& items, const IdMap<Source>& sources,
                           const Uuid& library);

// Drops every item that shows `source`.
void remove_library_items_for(std::vector<dynamic::Item>& items, const Uuid& source);

// Keeps the first entry of each source, with its own role.
void dedupe_watch_by_source(std::vector<Watch>& watch);

// Drops the entries of `source` and of each of `also`.
void remove_watch_entries(std::vector<Watch>& watch, const Uuid& source,
                          const std::vector<Uuid>& also);

}  // namespace tandra
