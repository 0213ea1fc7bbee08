#include "render/passes/move_transition/layer_matching.h"

#include <algorithm>
#include <cmath>
#include <compare>
#include <variant>

#include "base/ascii.h"
#include "base/unicode.h"
#include "model/state/model_queries.h"

namespace tandra::render {
namespace {

bool is_divider(const Item& layer) {
    return std::holds_alternative<item_contents::Divider>(layer.content);
}

MoveLayer top_entry(const Item& item, const Uuid& scene) {
    MoveLayer entry;
    entry.layer = item;
    entry.path = {scene};
    return entry;
}

// The parent of every opened-into entry.
std::map<size_t, size_t> parent_map(const MoveLayerList& list) {
    std::map<size_t, size_t> parents;
    for (size_t i = 0; i < list.entries.size(); ++i) {
        for (size_t child : list.entries[i].children) {
            parents.emplace(child, i);
        }
    }
    return parents;
}

std::vector<size_t> top_indices(const MoveLayerList& list) {
    std::vector<size_t> top(std::min(list.top_count, list.entries.size()));
    for (size_t i = 0; i < top.size(); ++i) {
        top[i] = i;
    }
    return top;
}

// The sibling list holding `index`: its parent's children, or the top entries.
std::vector<size_t> siblings_of(const MoveLayerList& list, size_t index) {
    const auto parents = parent_map(list);
    if (auto parent = parents.find(index); parent != parents.end()) {
        return list.entries[parent->second].children;
    }
    return top_indices(list);
}

struct Candidate {
    int kind = 3;
    double distance = 0;
    size_t incoming = 0;
    size_t outgoing = 0;
};

bool shares_clipped_content(const MoveClipGroups& a, size_t a_index, const MoveClipGroups& b,
                            size_t b_index) {
    const auto found_a = a.find(a_index);
    const auto found_b = b.find(b_index);
    if (found_a == a.end() || found_b == b.end()) {
        return false;
    }
    return std::any_of(found_a->second.begin(), found_a->second.end(),
                       [&](const Uuid& id) { return found_b->second.contains(id); });
}

double centre_distance(const MoveMatching& matching, const MoveLayer& outgoing,
                       const MoveLayer& incoming) {
    const auto from = matching.outgoing_centre ? matching.outgoing_centre(outgoing) : std::nullopt;
    const auto to = matching.incoming_centre ? matching.incoming_centre(incoming) : std::nullopt;
    if (!from || !to) {
        return 0;
    }
    return std::hypot((*to)[0] - (*from)[0], (*to)[1] - (*from)[1]);
}

void pair(MoveLayerList& outgoing, size_t o, MoveLayerList& incoming, size_t i) {
    outgoing.entries[o].partner = i;
    incoming.entries[i].partner = o;
}

}  // namespace

MoveLayerList outgoing_move_layers(const SceneLayout& layout, const Uuid& scene) {
    MoveLayerList list;
    for (const Item& item : layout.items) {
        if (item.visible && !is_divider(item)) {
            list.entries.push_back(top_entry(item, scene));
        }
    }
    list.top_count = list.entries.size();
    return list;
}

MoveLayerList incoming_move_layers(const SceneLayout& layout, const Uuid& scene) {
    MoveLayerList list;
    for (const Item& item : layout.items) {
        list.entries.push_back(top_entry(item, scene));
    }
    list.top_count = list.entries.size();
    return list;
}

bool move_layer_eligible(const MoveLayer& entry) {
    return !entry.opened && !entry.partner && entry.layer.visible && !is_divider(entry.layer);
}

std::optional<Uuid> matched_content(const ModelState& model, const Item& layer) {
    if (const auto* source = std::get_if<item_contents::Source>(&layer.content)) {
        return source_link_target(model, source->source).value_or(source->source);
    }
    if (const auto* scene = std::get_if<item_contents::Scene>(&layer.content)) {
        return scene->scene;
    }
    return std::nullopt;
}

std::optional<std::string> layer_name_key(const ModelState& model, const Item& layer) {
    std::optional<Uuid> node;
    if (const auto* source = std::get_if<item_contents::Source>(&layer.content)) {
        node = source->source;
    } else if (const auto* scene = std::get_if<item_contents::Scene>(&layer.content)) {
        node = scene->scene;
    }
    if (!node) {
        return std::nullopt;
    }
    const std::optional<Name> name = find_node(model, *node);
    if (!name) {
        return std::nullopt;
    }
    std::string key = to_lower(name->text());
    std::erase_if(key, is_ascii_digit);
    return std::string(trim_white_space(key));
}

std::vector<std::string> layer_name_path(const ModelState& model, const MoveLayer& entry) {
    std::vector<std::string> names;
    for (size_t i = 1; i < entry.path.size(); ++i) {
        if (const auto* scene = model.scenes.find(entry.path[i]); scene != nullptr && *scene) {
            names.emplace_back((*scene)->name.text());
        }
    }
    if (entry.layer.label) {
        names.push_back(*entry.layer.label);
    }
    return names;
}

MoveClipGroups clip_groups(const ModelState& model, const MoveLayerList& list) {
    MoveClipGroups groups;
    const auto walk = [&](const std::vector<size_t>& siblings) {
        std::optional<size_t> base;
        for (size_t index : siblings) {
            const Item& layer = list.entries[index].layer;
            if (is_divider(layer)) {
                continue;
            }
            if (!layer.clip.to_below) {
                base = index;
            } else if (base) {
                if (std::optional<Uuid> content = matched_content(model, layer)) {
                    groups[*base].insert(*content);
                }
            }
        }
    };
    walk(top_indices(list));
    for (const MoveLayer& entry : list.entries) {
        if (!entry.children.empty()) {
            walk(entry.children);
        }
    }
    return groups;
}

std::optional<size_t> find_clip_base(const MoveLayerList& list, size_t index) {
    const std::vector<size_t> siblings = siblings_of(list, index);
    const auto at = std::find(siblings.begin(), siblings.end(), index);
    for (auto it = at; it != siblings.begin();) {
        --it;
        const Item& layer = list.entries[*it].layer;
        if (!is_divider(layer) && !layer.clip.to_below) {
            return *it;
        }
    }
    return std::nullopt;
}

bool subtree_has_match(const MoveLayerList& list, size_t index) {
    const MoveLayer& entry = list.entries[index];
    if (entry.partner) {
        return true;
    }
    return std::any_of(entry.children.begin(), entry.children.end(),
                       [&](size_t child) { return subtree_has_match(list, child); });
}

void collect_draw_order(const MoveLayerList& list, size_t index, std::vector<size_t>& out) {
    const MoveLayer& entry = list.entries[index];
    if (entry.opened && subtree_has_match(list, index)) {
        for (size_t child : entry.children) {
            collect_draw_order(list, child, out);
        }
        return;
    }
    out.push_back(index);
}

std::vector<size_t> move_draw_order(const MoveLayerList& list) {
    std::vector<size_t> order;
    for (size_t i : top_indices(list)) {
        collect_draw_order(list, i, order);
    }
    return order;
}

size_t match_move_layers(const MoveMatching& matching, MoveLayerList& outgoing,
                         MoveLayerList& incoming) {
    const MoveClipGroups outgoing_groups = clip_groups(matching.model, outgoing);
    const MoveClipGroups incoming_groups = clip_groups(matching.model, incoming);
    std::vector<Candidate> candidates;
    for (size_t i = 0; i < incoming.entries.size(); ++i) {
        const MoveLayer& in = incoming.entries[i];
        if (!move_layer_eligible(in)) {
            continue;
        }
        const std::optional<Uuid> content = matched_content(matching.model, in.layer);
        std::optional<std::vector<std::string>> in_names;
        for (size_t o = 0; o < outgoing.entries.size(); ++o) {
            const MoveLayer& out = outgoing.entries[o];
            if (!move_layer_eligible(out) ||
                matched_content(matching.model, out.layer) != content) {
                continue;
            }
            Candidate c{3, centre_distance(matching, out, in), i, o};
            if (out.layer.id == in.layer.id) {
                c.kind = 0;
            } else {
                const std::vector<std::string> out_names = layer_name_path(matching.model, out);
                if (!in_names) {
                    in_names = layer_name_path(matching.model, in);
                }
                if (!out_names.empty() && out_names == *in_names) {
                    c.kind = 1;
                } else if (shares_clipped_content(outgoing_groups, o, incoming_groups, i)) {
                    c.kind = 2;
                }
            }
            candidates.push_back(c);
        }
    }
    std::stable_sort(
        candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
            if (a.kind != b.kind) {
                return a.kind < b.kind;
            }
            if (const auto order = std::strong_order(a.distance, b.distance); order != 0) {
                return order < 0;
            }
            if (a.incoming != b.incoming) {
                return a.incoming < b.incoming;
            }
            return a.outgoing < b.outgoing;
        });
    size_t pairs = 0;
    for (const Candidate& c : candidates) {
        if (!outgoing.entries[c.outgoing].partner && !incoming.entries[c.incoming].partner) {
            pair(outgoing, c.outgoing, incoming, c.incoming);
            ++pairs;
        }
    }
    if (!matching.match_names) {
        return pairs;
    }
    for (size_t i = 0; i < incoming.entries.size(); ++i) {
        if (!move_layer_eligible(incoming.entries[i])) {
            continue;
        }
        const std::optional<std::string> key =
            layer_name_key(matching.model, incoming.entries[i].layer);
        if (!key || key->empty()) {
            continue;
        }
        for (size_t o = 0; o < outgoing.entries.size(); ++o) {
            if (move_layer_eligible(outgoing.entries[o]) &&
                layer_name_key(matching.model, outgoing.entries[o].layer) == key) {
                pair(outgoing, o, incoming, i);
                ++pairs;
                break;
            }
        }
    }
    return pairs;
}

std::map<Uuid, size_t> nesting_census(const ModelState& model, const Uuid& canvas,
                                      const Uuid& outgoing, const Uuid& incoming) {
    std::map<Uuid, size_t> census;
    std::set<Uuid> visited{outgoing, incoming};
    std::vector<Uuid> stack{outgoing, incoming};
    const Canvas* main = main_canvas(model);
    while (!stack.empty()) {
        const Uuid id = stack.back();
        stack.pop_back();
        const auto* scene = model.scenes.find(id);
        if (scene == nullptr || !*scene) {
            continue;
        }
        auto layout = (*scene)->layouts.find(canvas);
        if (layout == (*scene)->layouts.end() && main != nullptr) {
            layout = (*scene)->layouts.find(main->id);
        }
        if (layout == (*scene)->layouts.end()) {
            continue;
        }
        for (const Item& item : layout->second.items) {
            const auto* nested = std::get_if<item_contents::Scene>(&item.content);
            if (!item.visible || nested == nullptr) {
                continue;
            }
            ++census[nested->scene];
            if (visited.insert(nested->scene).second) {
                stack.push_back(nested->scene);
            }
        }
    }
    return census;
}

bool nested_opening_allowed(const std::map<Uuid, size_t>& census, const Uuid& outgoing,
                            const Uuid& incoming) {
    return !census.contains(outgoing) && !census.contains(incoming);
}

}  // namespace tandra::render
