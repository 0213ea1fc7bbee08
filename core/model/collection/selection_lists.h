#pragma once
// Lists drawn from a collection snapshot for the edit bus, the model and the automation records.
// Each reads its inputs, changes none of them, keeps the order in which it walks them (map order
// is id order) and never fails. Results of pointers borrow the snapshot's records for as long as
// the caller holds it.

#include <cstdint>
#include <iterator>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "model/records/values/alias_entry.h"
#include "model/devices/capture_sources.h"
#include "model/clip_wall/clip_wall_picking.h"
#include "model/commands/command.h"
#include "model/records/layers/item_content.h"
#include "model/state/model_state.h"
#include "model/effects/transition_pair.h"

namespace tandra {

using SourceRefs = std::vector<const Source*>;
using AliasRefs = std::vector<const AliasEntry*>;

// One "delete_node" command per id, in order; a repeated id is deleted twice.
std::vector<Command> delete_node_commands(std::vector<Uuid> ids);

// The ids of the sources whose `type_id` is exactly `type_id`.
std::vector<Uuid> sources_of_type(std::span<const Source* const> sources, std::string_view type_id);

// The sources of the ids that exist; missing ids are skipped.
SourceRefs existing_sources(std::span<const Uuid> ids, const IdMap<Source>& sources);

struct FilterSummary {
    std::string type_id;
    bool enabled = false;
    std::string props;  // the settings as compact JSON; empty when they do not write
};
std::vector<FilterSummary> filter_summaries(std::span<const Filter> filters);

// Copies of the pairs with `scene` at either end, so the caller can remove them.
std::vector<TransitionPair> transition_pairs_of(
    const PersistentMap<std::pair<Uuid, Uuid>, Transition>& pairs, const Uuid& scene);

// The sources of type "tandra.dynamic".
std::vector<Uuid> dynamic_source_ids(const IdMap<Source>& sources);

// The sources that no library owns.
SourceRefs unowned_sources(const IdMap<Source>& sources);

// Copies of the entries whose name is `name` with White_Space trimmed from both ends, compared
// byte for byte.
std::vector<AliasEntry> aliases_with_name(std::span<const AliasEntry* const> aliases,
                                          std::string_view name);
std::vector<AliasEntry> alias_copies(std::span<const AliasEntry* const> aliases);

// The entries of that name space (for the filters of a node, of that node only) whose name has
// the key, in index order.
AliasRefs aliases_by_key(const AliasIndex& aliases, const Namespace& name_space, const NameKey& key);

// Copies of the entries made by an OBS import for `target` in that name space, in index order.
std::vector<AliasEntry> obs_aliases_of_target(const AliasIndex& aliases, const Uuid& target,
                                              const Namespace& name_space);

std::vector<Uuid> ids_except(std::span<const Uuid> ids, const Uuid& id);

// Per entry the second id when present, else the first; entries with neither are skipped.
std::vector<Uuid> first_present_id(
    std::span<const std::pair<std::optional<Uuid>, std::optional<Uuid>>> entries);

// The keys of `first`, then those of `second`, leaving out the keys in `except`.
template <typename FirstMap, typename SecondMap>
std::vector<Uuid> present_ids_minus(const FirstMap& first, const SecondMap& second,
                                    const IdSet& except) {
    std::vector<Uuid> ids;
    const auto add_keys = [&](const auto& map) {
        for (const auto& [id, value] : map) {
            if (!except.contains(id)) {
                ids.push_back(id);
            }
        }
    };
    add_keys(first);
    add_keys(second);
    return ids;
}

// The canvases whose program is pinned to `scene`, so the caller can clear it.
std::vector<Uuid> canvases_showing(const IdMap<Canvas>& canvases, const Uuid& scene);

// Every id of `ids`, except that `c` is left out when `a` equals `b`.
std::vector<Uuid> item_ids_except(std::span<const Uuid> ids, const Uuid& a, const Uuid& b,
                                  const Uuid& c);

struct RuleText {
    Uuid id;
    std::string json;  // the rule as compact JSON; empty when it does not write
};
std::vector<RuleText> rules_as_json(const IdMap<Rule>& rules);

// The tile number of each visible tile, in order; the caller sorts and de-duplicates.
std::vector<uint32_t> record_keys(std::span<const VisibleTile> tiles);

// The entries that capture what `entry` captures: the same kind of target with equal texts,
// `entry` itself included when it is listed.
std::vector<CaptureSource> same_input_entries(std::span<const CaptureSource> entries,
                                              const CaptureSource& entry);

// The names whose values, compared as `value_compare_key` texts, are not the same in every
// source: each source against the first, a value missing on one side only counts as different.
// In name order; an empty source list has no differences.
std::vector<std::string> differing_properties(std::set<std::string> names,
                                              std::span<const Source* const> sources);

// Copies of the canvases other than `except` whose rate the main rate is not a whole multiple
// of, so they cannot follow the main canvas frame by frame. A rate with a zero part never
// divides.
std::vector<Canvas> selected_canvases(const IdMap<Canvas>& canvases, const Uuid& except,
                                      Rational main_fps);

// The sources that are not owned by another source and whose id is neither in `ids` nor, as
// lower-case id text, in `id_texts`.
std::vector<Uuid> selected_node_ids(const IdMap<Source>& sources, const std::set<Uuid>& ids,
                                    const std::set<std::string, std::less<>>& id_texts);

// What `convert` gives for each element of `input` (a list, or a map's (key, value) pairs), in
// input order, leaving out the elements it gives nothing for.
template <typename Input, typename Convert>
auto converted_rows(const Input& input, Convert&& convert) {
    using Converted =
        std::remove_cvref_t<std::invoke_result_t<Convert&, decltype(*std::begin(input))>>;
    using Row = typename Converted::value_type;  // the conversion gives a std::optional
    std::vector<Row> rows;
    for (const auto& element : input) {
        if (auto row = convert(element)) {
            rows.push_back(std::move(*row));
        }
    }
    return rows;
}

// How a scene stands to the node a usage list is about.
enum class UsageRelation : uint8_t {
    itself = 0,  // the scene is the target scene
    inside = 1,  // the scene is nested, at some depth, inside the target scene
    none = 2,    // neither; always so for a source target
};

struct NodeUsageRow {
    Name name;
    Uuid scene;
    uint64_t layers = 0;  // layers of all the scene's layouts that show the target
    UsageRelation relation = UsageRelation::none;
    friend bool operator==(const NodeUsageRow&, const NodeUsageRow&) = default;
};

// One row per scene, in the order given. A scene inside the target scene cannot take a layer of
// it without making a loop.
std::vector<NodeUsageRow> node_usage_rows(const ModelState& state,
                                          std::span<const Scene* const> scenes,
                                          const ItemContent& target);

}  // namespace tandra
