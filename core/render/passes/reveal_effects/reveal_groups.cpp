#include "render/passes/reveal_effects/reveal_groups.h"

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include "model/state/item_at_moment.h"
#include "model/state/reveal_timing.h"
#include "render/passes/reveal_effects/reveal_effects.h"

namespace tandra::render {
namespace {

std::map<Uuid, const Item*> items_of(const ModelState& model, const Uuid& scene_id) {
    std::map<Uuid, const Item*> items;
    const Shared<Scene>* scene = model.scenes.find(scene_id);
    if (scene == nullptr || *scene == nullptr) {
        return items;
    }
    for (const auto& [canvas, layout] : (*scene)->layouts) {
        for (const Item& item : layout.items) {
            items.emplace(item.id, &item);
        }
    }
    return items;
}

}  // namespace

void apply_group_reveals(SceneGroup& group, const ModelState& model, int64_t now_ms) {
    const size_t count = group.layout.layers.size();
    if (count == 0) {
        return;
    }
    std::vector<std::optional<Uuid>> owner(count);
    for (const ItemSpan& span : group.item_spans) {
        for (uint64_t i = span.first; i < span.end && i < count; ++i) {
            owner[i] = span.item;
        }
    }
    const std::map<Uuid, const Item*> items = items_of(model, group.scene);
    // Extra layers would move the indices the draw entries and the per-layer tables hold: a roll
    // drawn through those keeps its cut and loses its strips.
    const bool strips_allowed = group.entries.empty() && group.layout.crop_overrides.empty() &&
                                group.layout.never_opaque.empty();
    const double aspect = group.layout.aspect();

    std::vector<PlacedLayer> layers;
    std::vector<EntryPicture> pictures;
    std::vector<std::optional<LayerSourcePicture>> sources;
    std::vector<LayerTransitionRun> runs;
    std::vector<uint64_t> new_index(count + 1, 0);
    bool changed = false;
    // Layer `from` of the old lists appended as the next layer.
    const auto keep = [&](size_t from, PlacedLayer layer) {
        layers.push_back(std::move(layer));
        pictures.push_back(from < group.pictures.size() ? group.pictures[from] : EntryPicture{});
        sources.push_back(from < group.layer_sources.size() ? group.layer_sources[from]
                                                            : std::nullopt);
    };
    for (size_t i = 0; i < count;) {
        size_t j = i + 1;
        while (j < count && owner[j] == owner[i]) {
            ++j;
        }
        const auto item = owner[i] ? items.find(*owner[i]) : items.end();
        const std::optional<Reveal> reveal =
            item != items.end() ? running_reveal(*item->second, now_ms) : std::nullopt;
        if (!reveal) {
            for (size_t k = i; k < j; ++k) {
                new_index[k] = layers.size();
                keep(k, group.layout.layers[k]);
            }
            i = j;
            continue;
        }
        changed = true;
        const size_t n = j - i;
        const double v = transition_progress_at(*reveal, now_ms);
        std::vector<PlacedLayer> quads(group.layout.layers.begin() + static_cast<ptrdiff_t>(i),
                                       group.layout.layers.begin() + static_cast<ptrdiff_t>(j));
        apply_reveal_effect(quads, 0, *reveal, v, aspect);
        if (!strips_allowed) {
            quads.resize(std::min(quads.size(), n));
        }
        const uint64_t start = layers.size();
        for (size_t k = 0; k < quads.size(); ++k) {
            // A strip shows the picture of the quad it was made from, two strips per quad.
            const size_t from = k < n ? i + k : i + std::min((k - n) / 2, n - 1);
            if (k < n) {
                new_index[i + k] = layers.size();
            }
            keep(from, std::move(quads[k]));
        }
        if (const std::optional<PackFrame> pack =
                pack_frame_at(reveal->transition, reveal->showing, v)) {
            LayerTransitionRun run;
            run.pack = pack->choice.id;
            run.first = start;
            run.end = start + n;
            for (uint64_t k = run.first; k < run.end; ++k) {
                run.rects.push_back(layers[k].crop);
            }
            run.progress = pack->amount;
            run.opaque_second = pack->leaving;  // a leaving layer has no incoming picture
            runs.push_back(std::move(run));
        }
        i = j;
    }
    if (!changed) {
        return;
    }
    new_index[count] = layers.size();
    const auto moved = [&](uint64_t old) { return new_index[std::min<uint64_t>(old, count)]; };
    for (ItemSpan& span : group.item_spans) {
        span.first = moved(span.first);
        span.end = moved(span.end);
    }
    for (LayerTransitionRun& run : group.layer_transitions) {
        run.first = moved(run.first);
        run.end = moved(run.end);
    }
    group.layer_transitions.insert(group.layer_transitions.end(),
                                   std::make_move_iterator(runs.begin()),
                                   std::make_move_iterator(runs.end()));
    group.layout.layers = std::move(layers);
    group.pictures = std::move(pictures);
    if (!group.layer_sources.empty()) {
        group.layer_sources = std::move(sources);
    }
}

void apply_reveals(SceneGroups& groups, const ModelState& model, int64_t now_ms) {
    apply_group_reveals(groups.top, model, now_ms);
    for (SceneGroup& nested : groups.nested) {
        apply_group_reveals(nested, model, now_ms);
    }
}

}  // namespace tandra::render
