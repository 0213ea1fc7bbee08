// The program's ambient sampler, its part that reads the tints: the by-position tints with the
// places the frame's layers took, the key of a layer's filtered picture, and borders' colours.

#include <algorithm>
#include <limits>

#include "render/frame/program/ambient_frame_facts.h"
#include "render/frame/program/program_filters.h"
#include "render/generated/ambient_match/ambient_cache_key.h"
#include "render/generated/ambient_match/ambient_match.h"
#include "render/generated/ambient_tints/border_effect.h"
#include "render/generated/ambient_tints/followed_nodes.h"
#include "render/generated/chat_overlay/values/unit_byte.h"

namespace tandra::clock {

std::optional<render::SpreadData> ProgramAmbient::spread_data(const Filter& effect,
                                                              int64_t time_ms) const {
    const auto owner = graph_.owners.find(effect.id);
    const auto followed = graph_.followed.find(effect.id);
    if (owner == graph_.owners.end() || followed == graph_.followed.end()) {
        return std::nullopt;
    }
    return render::spread_data_of(placements_, tints_,
                                  render::read_ambient_settings(effect, time_ms), effect.id,
                                  owner->second, followed->second);
}

std::optional<render::AmbientNeighbours> ProgramAmbient::neighbours(const Filter& effect,
                                                                    int64_t time_ms) const {
    const std::optional<render::SpreadData> spread = spread_data(effect, time_ms);
    if (!spread) {
        return std::nullopt;
    }
    return spread_neighbours(*spread);
}

std::string ProgramAmbient::cache_key(std::span<const Filter> filters, int64_t time_ms) const {
    const auto tint_of = [this](const Uuid& id) -> std::optional<render::AmbientTintNow> {
        const auto found = tints_.tints.find(id);
        if (found == tints_.tints.end()) {
            return std::nullopt;
        }
        const std::array<float, 4>& shown = found->second.shown;
        return render::AmbientTintNow{shown[0], shown[1], shown[2], shown[3]};
    };
    // Keyed with the settings the pass draws with at the frame's time.
    const auto spread_of = [&](const Filter& filter) { return spread_data(filter, time_ms); };
    return render::ambient_cache_key(filters, tint_of, spread_of);
}

bool ProgramAmbient::sampling_pending(const ModelState& snapshot) const {
    const auto pending_of = [&](const Uuid& id) {
        const auto found = sampled_.find(id);
        return found == sampled_.end() || !found->second.last_ms ||
               found->second.state->load() != idle;
    };
    return std::ranges::any_of(render::followed_source_ids(graph_, snapshot), pending_of) ||
           std::ranges::any_of(render::followed_scene_ids(graph_, snapshot), pending_of);
}

std::optional<render::AmbientAnswer> ProgramAmbient::border_answer(const ModelState& snapshot,
                                                                   const std::optional<Uuid>& from,
                                                                   const Uuid& item) const {
    if (const std::optional<Filter> effect =
            render::border_ambient_effect(snapshot, from, tints_)) {
        const auto followed = graph_.followed.find(effect->id);
        const std::optional<render::BorderAmbient> colour = render::border_ambient_colour(
            placements_, tints_,
            render::read_ambient_settings(*effect, std::numeric_limits<int64_t>::max()), effect->id,
            item,
            followed != graph_.followed.end() ? std::span<const Uuid>(followed->second)
                                              : std::span<const Uuid>());
        if (colour) {
            // The borders draw in linear light.
            render::AmbientAnswer answer;
            for (size_t c = 0; c < 3; ++c) {
                answer.colour[c] = chat_overlay::srgb_to_linear(colour->colour[c]);
            }
            answer.level = colour->amount;
            return answer;
        }
    }
    // A node with ambient match effects of its own lends only their tints.
    const auto carries_effects = [&](const std::vector<Filter>& filters) {
        return std::ranges::any_of(
            filters, [](const Filter& f) { return f.type_id == "tandra.filter.ambient"; });
    };
    if (!from) {
        return std::nullopt;
    }
    if (const Shared<Source>* source = snapshot.sources.find(*from);
        source && *source && carries_effects((*source)->filters)) {
        return std::nullopt;
    }
    if (const Shared<Scene>* scene = snapshot.scenes.find(*from);
        scene && *scene && carries_effects((*scene)->filters)) {
        return std::nullopt;
    }
    return answer(from);
}

}  // namespace tandra::clock
