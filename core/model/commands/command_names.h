#pragma once
// The name and alias rules that several command families share: whether a name is free in its
// name space, retiring the aliases a name takes over, clearing the `obs` mark, the check of the
// node a linking source points at, and the refusal for sources that belong to a library.

#include <optional>
#include <string>
#include <vector>

#include "base/uuid.h"
#include "model/records/values/alias_entry.h"
#include "model/commands/change_event.h"
#include "model/commands/command_error.h"
#include "model/state/model_state.h"
#include "model/records/values/name.h"
#include "model/records/values/property_value.h"

namespace tandra {


// NameTaken (with the name as given) when another node than `allowed` holds the name.
std::expected<void, CommandError> check_name_free(const ModelState& state,
                                                  const Namespace& name_space, const Name& name,
                                                  std::optional<Uuid> allowed);

// The registry entries of the name space whose name has the key, in registry order.
std::vector<AliasEntry> aliases_named(const ModelState& state, const Namespace& name_space,
                                      const NameKey& key);

// The aliases a name takes over when it becomes `holder`'s live name: each is removed and
// appended to `retired`; one that stood for another node also reports alias_retired.
void retire_aliases_named(ModelState& state, const Namespace& name_space, const Name& name,
                          const Uuid& holder, std::vector<AliasEntry>& retired,
                          std::vector<ChangeEvent>& events);

// Stores every `obs` alias of the target again without the mark; the old entries go to
// `retired`, the new ones to `added`.
void clear_obs_aliases(ModelState& state, const Namespace& name_space, const Uuid& target,
                       std::vector<AliasEntry>& retired, std::vector<AliasEntry>& added);

// The source's name, empty when no source has the id.
std::string source_name_text(const ModelState& state, const Uuid& source);

// InLibrary: the source is an item of its owner's library and shows only there.
CommandError in_library_refusal(const ModelState& state, const Uuid& source);

// The checks of what a mirror, switcher or dynamic source `own` shows through its "source"
// property (`value`, none when absent): no loops, at most 8 links deep, nothing without a picture.
std::expected<void, CommandError> source_link_check(const ModelState& state, const Uuid& own,
                                                    const Value* value);

inline constexpr int max_link_depth = 8;

}  // namespace tandra
