#include "model/devices/duplicate_finder.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

#include "model/devices/duplicate_keys.h"
#include "model/usage/sort_order.h"

namespace tandra {
namespace {

bool audio_differs(const std::optional<AudioSettings>& a, const std::optional<AudioSettings>& b) {
    // Field by field, floats as numbers: a NaN level is never equal to anything.
    return a != b;
}

std::optional<std::string> settings_text(const PropertyBag& props) {
    Result<std::string> text = json::to_compact(props);
    return text ? std::optional(std::move(*text)) : std::nullopt;
}

bool filters_differ(const std::vector<Filter>& a, const std::vector<Filter>& b) {
    if (a.size() != b.size()) {
        return true;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].type_id != b[i].type_id || a[i].enabled != b[i].enabled) {
            return true;
        }
        const std::optional<std::string> left = settings_text(a[i].props);
        // Settings that cannot be written are never taken as equal.
        if (!left || left != settings_text(b[i].props)) {
            return true;
        }
    }
    return false;
}

// A layer's look without what only names or guards it; JSON null when it cannot be written.
std::string item_fingerprint(const Item& item) {
    Result<json::Value> value = json::to_document(item);
    if (!value) {
        return "null";
    }
    if (json::Object* members = value->if_object()) {
        for (std::string_view key : {"id", "scene_item_id", "label", "linked_item", "locked"}) {
            members->erase(std::string(key));
        }
    }
    return json::to_compact_text(*value);
}

std::vector<LookAlikeGroup> look_alikes(const std::vector<Shared<Source>>& candidates) {
    std::map<std::string, std::vector<const Source*>> by_base;
    for (const Shared<Source>& source : candidates) {
        by_base[base_name_key(source->name.text())].push_back(source.get());
    }
    std::vector<LookAlikeGroup> groups;
    for (const auto& [base, members] : by_base) {
        if (base.empty() || members.size() < 2) {
            continue;
        }
        // A member without a content key counts as one more kind of thing.
        std::set<std::optional<std::string>> things;
        for (const Source* member : members) {
            std::optional<std::string> key = source_content_key(*member);
            things.insert(key ? std::optional(member->type_id + "|" + *key) : std::nullopt);
        }
        if (things.size() < 2) {
            continue;
        }
        LookAlikeGroup group{base, {}};
        for (const Source* member : members) {
            group.members.push_back(member->id);
        }
        groups.push_back(std::move(group));
    }
    return groups;
}

std::vector<StackedGroup> stacked_layers(const ModelState& state) {
    std::vector<StackedGroup> groups;
    for (const Uuid& scene_id : state.scene_order) {
        const Shared<Scene>* scene = state.scenes.find(scene_id);
        if (scene == nullptr) {
            continue;
        }
        for (const auto& [canvas_id, layout] : (*scene)->layouts) {
            std::map<std::string, std::vector<Uuid>> by_fingerprint;
            for (const Item& item : layout.items) {
                if (!std::holds_alternative<item_contents::Divider>(item.content)) {
                    by_fingerprint[item_fingerprint(item)].push_back(item.id);
                }
            }
            for (auto& [fingerprint, items] : by_fingerprint) {
                if (items.size() >= 2) {
                    groups.push_back(StackedGroup{scene_id, canvas_id, std::move(items)});
                }
            }
        }
    }
    return groups;
}

}  // namespace

std::vector<Shared<Source>> duplicate_candidates(const ModelState& state) {
    std::vector<Shared<Source>> candidates;
    for (const auto& [id, source] : state.sources) {
        if (!source->owner) {
            candidates.push_back(source);
        }
    }
    sort_by_folded_name(candidates,
                        [](const Shared<Source>& source) { return source->name.text(); });
    return candidates;
}

std::vector<SameThingGroup> duplicate_sources(const ModelState& state) {
    std::map<std::pair<std::string, std::string>, std::vector<Uuid>> by_thing;
    for (const Shared<Source>& source : duplicate_candidates(state)) {
        if (std::optional<std::string> key = source_content_key(*source)) {
            by_thing[{source->type_id, std::move(*key)}].push_back(source->id);
        }
    }
    std::vector<SameThingGroup> groups;
    for (auto& [thing, members] : by_thing) {
        if (members.size() >= 2) {
            groups.push_back(SameThingGroup{thing.first, thing.second, std::move(members), {}});
        }
    }
    return groups;
}

std::vector<std::string> setting_differences(const ModelState& state,
                                             const std::vector<Uuid>& ids) {
    std::vector<const Source*> members;
    for (const Uuid& id : ids) {
        if (const Shared<Source>* source = state.sources.find(id)) {
            members.push_back(source->get());
        }
    }
    std::vector<std::string> differences;
    if (members.empty()) {
        return differences;
    }
    std::set<std::string_view> names;
    for (const Source* member : members) {
        for (const auto& [name, value] : member->props.values) {
            names.insert(name);
        }
    }
    for (std::string_view name : names) {
        if (setting_differs(members, name)) {
            differences.emplace_back(name);
        }
    }
    const Source& first = *members.front();
    const auto differs_from_first = [&](auto differ) {
        return std::any_of(members.begin() + 1, members.end(),
                           [&](const Source* m) { return differ(first, *m); });
    };
    if (differs_from_first(
            [](const Source& a, const Source& b) { return audio_differs(a.audio, b.audio); })) {
        differences.emplace_back("audio");
    }
    if (differs_from_first([](const Source& a, const Source& b) {
            return filters_differ(a.filters, b.filters);
        })) {
        differences.emplace_back("filters");
    }
    return differences;
}

Duplicates find_duplicates(const ModelState& state) {
    Duplicates found;
    found.same_thing = duplicate_sources(state);
    for (SameThingGroup& group : found.same_thing) {
        group.differences = setting_differences(state, group.members);
    }
    found.look_alikes = look_alikes(duplicate_candidates(state));
    found.stacked = stacked_layers(state);
    return found;
}

}  // namespace tandra
