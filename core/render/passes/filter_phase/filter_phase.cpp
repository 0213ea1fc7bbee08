#include "render/passes/filter_phase/filter_phase.h"

#include <algorithm>

#include <fmt/format.h>

#include "render/passes/filter_keys/chain_keys.h"
#include "render/passes/filter_keys/seeds.h"

namespace tandra::render {
namespace {

std::optional<ChainInput> live_input(const PhaseSource& source,
                                     const std::optional<LiveInput>& record) {
    if (!record || !record->has_picture) {
        return std::nullopt;
    }
    const LiveInput& live = *record;
    ChainInput input;
    input.picture = InputPicture::live;
    input.source = source.id;
    input.key = fmt::format("live:{}", live.generation);
    input.width = live.width;
    input.height = live.height;
    input.alpha_mode = live.alpha_mode;
    input.auto_key = live.auto_key;
    return input;
}

void filter_step(FilterPhaseState& state, const FilterPhaseSnapshot& snapshot,
                 FilterPhaseServices& services, const PhaseSource& source, const SourceStyle& style,
                 ChainInput input, int64_t frame_time_ms, PhaseTouches& touches) {
    touches.kept_results.insert(source.id);
    if (auto neon = services.neon_sign(source)) {
        input = std::move(*neon);
        touches.used_generated.insert(source.id);
    }
    if (source.filters.empty()) {
        std::string key = input.key;
        state.filter_results[source.id] = FilterResult{std::move(key), std::move(input), {}};
        return;
    }
    const bool placed = snapshot.placed_sources.contains(source.id);
    std::string key = filter_step_key(source, style, input, frame_time_ms, placed);
    auto found = state.filter_results.find(source.id);
    if (found != state.filter_results.end() && found->second.key == key) {
        return;
    }
    std::vector<PlacedFilter> placements;
    for (const ActiveFilter& f : source.filters)
        placements.push_back({f.type_id, f.placement});
    auto run =
        services.run_chain(source, input, id_seed(source.id), outer_effect(placed, placements));
    ++touches.chains_run;
    merge_filter_states(state.filter_states, run.states);
    state.filter_results[source.id] =
        FilterResult{std::move(key), std::move(input), std::move(run.output)};
}

}  // namespace

StyleCanvas style_canvas(const std::optional<PhaseCanvas>& main_canvas) {
    if (!main_canvas) {
        return {};
    }
    return {static_cast<double>(main_canvas->reference_height),
            static_cast<double>(main_canvas->width) / static_cast<double>(main_canvas->height)};
}

std::string filter_step_key(const PhaseSource& source, const SourceStyle& style,
                            const ChainInput& input, int64_t frame_time_ms, bool placed) {
    std::vector<FilterMotion> motions;
    std::vector<KeyedFilter> keyed;
    std::vector<PlacedFilter> placements;
    for (const ActiveFilter& f : source.filters) {
        motions.push_back(f.motion);
        keyed.push_back({f.type_id, f.shader});
        placements.push_back({f.type_id, f.placement});
    }
    const std::string shader_key = shader_filters_key(keyed);
    SourceChainKey parts;
    parts.input_key = input.key;
    parts.auto_key = input.auto_key;
    parts.alpha_mode = input.alpha_mode;
    if (style.filters_text)
        parts.filters_text = *style.filters_text;
    parts.time_ms = key_time(motions, frame_time_ms);
    parts.shader_key = shader_key;
    parts.spread = source.spread;
    parts.outer_effect = outer_effect(placed, placements);
    return source_chain_key(parts);
}

PhaseTouches run_filter_phase(FilterPhaseState& state, const FilterPhaseSnapshot& snapshot,
                              FilterPhaseServices& services, int64_t frame_time_ms,
                              uint32_t largest_side) {
    const StyleCanvas canvas = style_canvas(snapshot.main_canvas);
    PhaseTouches touches;

    std::vector<std::shared_ptr<const PhaseSource>> sources = snapshot.sources;
    std::sort(sources.begin(), sources.end(),
              [](const auto& a, const auto& b) { return a->id < b->id; });
    UuidSet present;
    for (const auto& s : sources)
        present.insert(s->id);
    keep_only(state.style_cache, present);

    for (const auto& source : sources) {
        const InputKind kind = input_kind(source->type_id, source->live_kind);
        if (kind == InputKind::none) {
            continue;
        }
        const auto style = style_for(state.style_cache, source, canvas.reference_height,
                                     canvas.aspect, largest_side);
        if (!needs_filter_step(*source, *style)) {
            continue;
        }
        std::optional<ChainInput> input =
            kind == InputKind::live
                ? live_input(*source, services.live_record(*source))
                : services.make_input(*source, *style, kind, canvas.reference_height, touches);
        if (!input) {
            continue;
        }
        filter_step(state, snapshot, services, *source, *style, std::move(*input), frame_time_ms,
                    touches);
    }

    filter_slideshow_slides(state, sources, services, frame_time_ms, touches);
    filter_linked_sources(state, sources, services, frame_time_ms, touches);

    keep_only(state.filter_results, touches.kept_results);
    keep_only(state.filter_states, snapshot.freeze_filters);
    return touches;
}

void merge_filter_states(std::unordered_map<Uuid, GpuPicture, UuidHash>& states,
                         std::span<const FilterStateItem> items) {
    states.reserve(states.size() + items.size());
    for (const FilterStateItem& item : items) {
        if (item.state) {
            states[item.filter] = *item.state;
        }
    }
}

}  // namespace tandra::render
