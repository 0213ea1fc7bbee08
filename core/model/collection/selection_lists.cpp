#include "model/collection/selection_lists.h"

#include "base/unicode.h"
#include "model/devices/duplicate_keys.h"
#include "model/sources/frame_rate_fraction.h"
#include "model/state/model_queries.h"

namespace tandra {
namespace {

template <typename T>
std::string compact_or_empty(const T& value) {
    auto text = json::to_compact(value);
    return text ? *std::move(text) : std::string();
}

}  // namespace

std::vector<Command> delete_node_commands(std::vector<Uuid> ids) {
    std::vector<Command> commands;
    commands.reserve(ids.size());
    for (const Uuid& id : ids) {
        commands.emplace_back(commands::DeleteNode{id});
    }
    return commands;
}

std::vector<Uuid> sources_of_type(std::span<const Source* const> sources,
                                  std::string_view type_id) {
    std::vector<Uuid> ids;
    for (const Source* source : sources) {
        if (source->type_id == type_id) {
            ids.push_back(source->id);
        }
    }
    return ids;
}

SourceRefs existing_sources(std::span<const Uuid> ids, const IdMap<Source>& sources) {
    SourceRefs found;
    for (const Uuid& id : ids) {
        if (const Shared<Source>* source = sources.find(id)) {
            found.push_back(source->get());
        }
    }
    return found;
}

std::vector<FilterSummary> filter_summaries(std::span<const Filter> filters) {
    std::vector<FilterSummary> summaries;
    summaries.reserve(filters.size());
    for (const Filter& filter : filters) {
        summaries.push_back({filter.type_id, filter.enabled, compact_or_empty(filter.props)});
    }
    return summaries;
}

std::vector<TransitionPair> transition_pairs_of(
    const PersistentMap<std::pair<Uuid, Uuid>, Transition>& pairs, const Uuid& scene) {
    std::vector<TransitionPair> found;
    for (const auto& [ends, transition] : pairs) {
        if (ends.first == scene || ends.second == scene) {
            found.push_back({ends.first, ends.second, transition});
        }
    }
    return found;
}

std::vector<Uuid> dynamic_source_ids(const IdMap<Source>& sources) {
    std::vector<Uuid> ids;
    for (const auto& [id, source] : sources) {
        if (source->type_id == "tandra.dynamic") {
            ids.push_back(id);
        }
    }
    return ids;
}

SourceRefs unowned_sources(const IdMap<Source>& sources) {
    SourceRefs found;
    for (const auto& [id, source] : sources) {
        if (!source->owner) {
            found.push_back(source.get());
        }
    }
    return found;
}

std::vector<AliasEntry> aliases_with_name(std::span<const AliasEntry* const> aliases,
                                          std::string_view name) {
    const std::string_view wanted = trim_white_space(name);
    std::vector<AliasEntry> found;
    for (const AliasEntry* entry : aliases) {
        if (entry->name.text() == wanted) {
            found.push_back(*entry);
        }
    }
    return found;
}

std::vector<AliasEntry> alias_copies(std::span<const AliasEntry* const> aliases) {
    std::vector<AliasEntry> copies;
    copies.reserve(aliases.size());
    for (const AliasEntry* entry : aliases) {
        copies.push_back(*entry);
    }
    return copies;
}

AliasRefs aliases_by_key(const AliasIndex& aliases, const Namespace& name_space,
                         const NameKey& key) {
    AliasRefs found;
    for (const auto& [index_key, entry] : aliases) {
        if (index_key.name_space == name_space && index_key.key == key) {
            found.push_back(&entry);
        }
    }
    return found;
}

std::vector<AliasEntry> obs_aliases_of_target(const AliasIndex& aliases, const Uuid& target,
                                              const Namespace& name_space) {
    std::vector<AliasEntry> found;
    for (const auto& [index_key, entry] : aliases) {
        if (entry.obs && entry.target == target && entry.name_space == name_space) {
            found.push_back(entry);
        }
    }
    return found;
}

std::vector<Uuid> ids_except(std::span<const Uuid> ids, const Uuid& id) {
    std::vector<Uuid> kept;
    for (const Uuid& each : ids) {
        if (each != id) {
            kept.push_back(each);
        }
    }
    return kept;
}

std::vector<Uuid> first_present_id(
    std::span<const std::pair<std::optional<Uuid>, std::optional<Uuid>>> entries) {
    std::vector<Uuid> ids;
    for (const auto& [first, second] : entries) {
        if (second) {
            ids.push_back(*second);
        } else if (first) {
            ids.push_back(*first);
        }
    }
    return ids;
}

std::vector<Uuid> canvases_showing(const IdMap<Canvas>& canvases, const Uuid& scene) {
    std::vector<Uuid> ids;
    for (const auto& [id, canvas] : canvases) {
        const auto* pinned = std::get_if<program_bindings::Pinned>(&canvas->program);
        if (pinned != nullptr && pinned->scene == scene) {
            ids.push_back(id);
        }
    }
    return ids;
}

std::vector<Uuid> item_ids_except(std::span<const Uuid> ids, const Uuid& a, const Uuid& b,
                                  const Uuid& c) {
    if (a != b) {
        return std::vector<Uuid>(ids.begin(), ids.end());
    }
    return ids_except(ids, c);
}

std::vector<RuleText> rules_as_json(const IdMap<Rule>& rules) {
    std::vector<RuleText> texts;
    texts.reserve(rules.size());
    for (const auto& [id, rule] : rules) {
        texts.push_back({id, compact_or_empty(*rule)});
    }
    return texts;
}

std::vector<uint32_t> record_keys(std::span<const VisibleTile> tiles) {
    std::vector<uint32_t> keys;
    keys.reserve(tiles.size());
    for (const VisibleTile& tile : tiles) {
        keys.push_back(tile.tile);
    }
    return keys;
}

std::vector<CaptureSource> same_input_entries(std::span<const CaptureSource> entries,
                                              const CaptureSource& entry) {
    std::vector<CaptureSource> same;
    for (const CaptureSource& each : entries) {
        if (each.identity == entry.identity) {
            same.push_back(each);
        }
    }
    return same;
}

std::vector<std::string> differing_properties(std::set<std::string> names,
                                              std::span<const Source* const> sources) {
    std::vector<std::string> differing;
    while (!names.empty()) {
        auto node = names.extract(names.begin());
        if (setting_differs(sources, node.value())) {
            differing.push_back(std::move(node.value()));
        }
    }
    return differing;
}

std::vector<Canvas> selected_canvases(const IdMap<Canvas>& canvases, const Uuid& except,
                                      Rational main_fps) {
    std::vector<Canvas> selected;
    for (const auto& [id, canvas] : canvases) {
        if (id != except && !main_rate_is_multiple_of(main_fps, canvas->fps)) {
            selected.push_back(*canvas);
        }
    }
    return selected;
}

std::vector<Uuid> selected_node_ids(const IdMap<Source>& sources, const std::set<Uuid>& ids,
                                    const std::set<std::string, std::less<>>& id_texts) {
    std::vector<Uuid> selected;
    for (const auto& [id, source] : sources) {
        if (!source->owner && !ids.contains(id) && !id_texts.contains(uuid_text(id))) {
            selected.push_back(id);
        }
    }
    return selected;
}

std::vector<NodeUsageRow> node_usage_rows(const ModelState& state,
                                          std::span<const Scene* const> scenes,
                                          const ItemContent& target) {
    const auto* target_scene = std::get_if<item_contents::Scene>(&target);
    const bool counts = !std::holds_alternative<item_contents::Divider>(target);
    std::vector<NodeUsageRow> rows;
    rows.reserve(scenes.size());
    for (const Scene* scene : scenes) {
        NodeUsageRow row{scene->name, scene->id, 0, UsageRelation::none};
        for (const auto& [canvas, layout] : scene->layouts) {
            for (const Item& item : layout.items) {
                row.layers += (counts && item.content == target) ? 1 : 0;
            }
        }
        if (target_scene != nullptr) {
            if (target_scene->scene == scene->id) {
                row.relation = UsageRelation::itself;
            } else if (scene_reaches(state, target_scene->scene, scene->id)) {
                row.relation = UsageRelation::inside;
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace tandra
