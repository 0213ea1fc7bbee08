#include "model/usage/unused_sources.h"

#include <optional>
#include <string>
#include <string_view>

#include "model/usage/uuids_in_text.h"

namespace tandra {
namespace {

using IdTexts = std::set<std::string, std::less<>>;

template <typename Push>
void push_node_refs(const PropertyBag& props, Push push) {
    for (const auto& [key, value] : props.values) {
        if (const auto* ref = value_if<ValueKind::node_ref>(value); ref != nullptr && ref->node) {
            push(*ref->node);
        }
    }
}

template <typename Push>
void push_filter_refs(const std::vector<Filter>& filters, Push push) {
    for (const Filter& filter : filters) {
        push_node_refs(filter.props, push);
    }
}

// False when the record cannot be written: what it mentions is then unknown.
template <typename T>
bool scan_record(IdTexts& texts, std::string& buffer, const T& record,
                 std::optional<std::string_view> excluded = std::nullopt) {
    buffer.clear();
    if (!json::append_compact(buffer, record)) {
        return false;
    }
    collect_id_texts(texts, buffer, excluded);
    return true;
}

// None when a record cannot be written. Its mentions cannot be known, and taking them as none
// would offer a source it uses for removal.
std::optional<IdTexts> mentioned_id_texts(const ModelState& state) {
    IdTexts texts;
    std::string buffer;
    buffer.reserve(128);
    for (const auto& [id, rule] : state.rules) {
        if (!scan_record(texts, buffer, *rule)) {
            return std::nullopt;
        }
    }
    for (const auto& [id, detector] : state.detectors) {
        if (!scan_record(texts, buffer, *detector)) {
            return std::nullopt;
        }
    }
    for (const auto& [id, group] : state.audio_groups) {
        if (!scan_record(texts, buffer, *group)) {
            return std::nullopt;
        }
    }
    if (!scan_record(texts, buffer, state.transition)) {
        return std::nullopt;
    }
    for (const Transition& transition : state.transitions) {
        if (!scan_record(texts, buffer, transition)) {
            return std::nullopt;
        }
    }
    for (const auto& [id, scene] : state.scenes) {
        if (!scan_record(texts, buffer, *scene)) {
            return std::nullopt;
        }
    }
    // A source's own record always names it, so its own id text is left out.
    for (const auto& [id, source] : state.sources) {
        const std::string own = uuid_text(id);
        if (!scan_record(texts, buffer, *source, own)) {
            return std::nullopt;
        }
    }
    return texts;
}

}  // namespace

std::set<Uuid> used_source_ids(const ModelState& state) {
    return used_source_ids(state, source_owners(state));
}

std::map<Uuid, Uuid> source_owners(const ModelState& state) {
    std::map<Uuid, Uuid> owners;
    for (const auto& [id, source] : state.sources) {
        if (source->owner) {
            owners.emplace_hint(owners.end(), id, *source->owner);
        }
    }
    return owners;
}

std::set<Uuid> used_source_ids(const ModelState& state, const std::map<Uuid, Uuid>& owners) {
    std::vector<Uuid> work;
    for (const auto& [id, scene] : state.scenes) {
        work.push_back(id);
    }
    std::set<Uuid> visited_scenes;
    std::set<Uuid> used;
    const auto push = [&](const Uuid& id) { work.push_back(id); };
    while (!work.empty()) {
        const Uuid id = work.back();
        work.pop_back();
        const Shared<Scene>* scene = state.scenes.find(id);
        if (scene != nullptr && visited_scenes.insert(id).second) {
            push_filter_refs((*scene)->filters, push);
            // Nested scenes are not followed: every scene is on the work list anyway.
            for (const auto& [canvas, layout] : (*scene)->layouts) {
                for (const Item& item : layout.items) {
                    if (const auto* shown = std::get_if<item_contents::Source>(&item.content)) {
                        push(shown->source);
                    }
                }
            }
            continue;
        }
        if (!used.insert(id).second) {
            continue;
        }
        if (const Shared<Source>* source = state.sources.find(id)) {
            push_node_refs((*source)->props, push);
            push_filter_refs((*source)->filters, push);
        }
    }
    // In key order, as the sources go: an owner taken in here counts for the sources after it.
    for (const auto& [id, owner] : owners) {
        if (used.contains(owner)) {
            used.insert(id);
        }
    }
    return used;
}

std::vector<Uuid> unused_sources(const ModelState& state) {
    const std::set<Uuid> used = used_source_ids(state);
    const std::optional<IdTexts> mentioned = mentioned_id_texts(state);
    std::vector<Uuid> unused;
    if (!mentioned) {
        return unused;
    }
    for (const auto& [id, source] : state.sources) {
        if (!source->owner && !used.contains(id) && !mentioned->contains(uuid_text(id))) {
            unused.push_back(id);
        }
    }
    return unused;
}

std::vector<Uuid> sources_in_no_scene(const ModelState& state) {
    const std::set<Uuid> used = used_source_ids(state);
    std::vector<Uuid> sceneless;
    for (const auto& [id, source] : state.sources) {
        if (!source->owner && !used.contains(id)) {
            sceneless.push_back(id);
        }
    }
    return sceneless;
}

}  // namespace tandra
