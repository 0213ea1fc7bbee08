#include <algorithm>
#include <map>

#include <fmt/format.h>

#include "render/passes/filter_keys/chain_keys.h"
#include "render/passes/filter_keys/seeds.h"
#include "render/passes/filter_keys/siphash13.h"
#include "render/passes/filter_phase/filter_phase.h"

namespace tandra::render {
namespace {

std::vector<KeyedFilter> keyed(const PhaseSource& source) {
    std::vector<KeyedFilter> out;
    for (const ActiveFilter& f : source.filters)
        out.push_back({f.type_id, f.shader});
    return out;
}

uint64_t slide_seed(const Uuid& source, const std::string& path) {
    std::vector<uint8_t> bytes(source.bytes.begin(), source.bytes.end());
    bytes.insert(bytes.end(), path.begin(), path.end());
    bytes.push_back(0xff);
    return siphash13(bytes);
}

bool fading(const PhaseSource& source, int64_t frame_time_ms) {
    return std::any_of(source.filters.begin(), source.filters.end(), [&](const ActiveFilter& f) {
        FilterMotion fades_only{f.motion.fades, false, 0};
        return filter_moves(fades_only, frame_time_ms);
    });
}

bool generated_kind(const std::string& type_id) {
    return type_id == "tandra.input_overlay" || type_id == "tandra.aurora" ||
           type_id == "tandra.visualizer";
}

// A text or colour target without filters of its own: what its layer shows. A result the first
// walk made for it this frame (its letters lit as a sign or lamps) is what it shows; else the
// picture its own kind draws, made for the canvas the first walk styled it for.
std::optional<ChainInput> plain_target_input(const FilterPhaseState& state,
                                             FilterPhaseServices& services, const PhaseSource& t,
                                             InputKind kind, PhaseTouches& touches) {
    if (!t.filters.empty())
        return std::nullopt;
    if (auto kept = state.filter_results.find(t.id);
        kept != state.filter_results.end() && touches.kept_results.contains(t.id))
        return kept->second.input;
    auto styled = state.style_cache.find(t.id);
    if (styled == state.style_cache.end() || styled->second.record.get() != &t)
        return std::nullopt;
    return services.own_picture(t, *styled->second.style, kind, styled->second.reference_height,
                                touches);
}

std::optional<ChainInput> linked_input(const FilterPhaseState& state,
                                       const std::map<Uuid, const PhaseSource*>& by_id,
                                       FilterPhaseServices& services, const Uuid& target,
                                       PhaseTouches& touches) {
    auto result = state.filter_results.find(target);
    if (result != state.filter_results.end() && result->second.output) {
        ChainInput input;
        input.picture = InputPicture::filter_result;
        input.source = target;
        input.key = result->second.key;
        input.width = result->second.output->width;
        input.height = result->second.output->height;
        input.alpha_mode = 1;
        return input;
    }
    auto found = by_id.find(target);
    if (found == by_id.end()) {
        return std::nullopt;
    }
    const PhaseSource& t = *found->second;
    if (t.live_kind && t.type_id != "tandra.image") {
        if (!t.live || !t.live->has_picture)
            return std::nullopt;
        ChainInput input;
        input.picture = InputPicture::live;
        input.source = target;
        input.key = fmt::format("live:{}", t.live->generation);
        input.width = t.live->width;
        input.height = t.live->height;
        input.alpha_mode = t.live->alpha_mode;
        input.auto_key = t.live->auto_key;
        return input;
    }
    // A generated source without filters of its own passes its picture through: the linked
    // source filters the picture the tick drew of it.
    if (generated_kind(t.type_id)) {
        auto generated = services.generated_texture(t, touches);
        if (!generated)
            return std::nullopt;
        ChainInput input;
        input.picture = InputPicture::generated;
        input.source = target;
        input.key = std::move(generated->key);
        input.width = generated->width;
        input.height = generated->height;
        input.alpha_mode = 1;
        return input;
    }
    if (const InputKind kind = input_kind(t.type_id, t.live_kind);
        kind == InputKind::text || kind == InputKind::colour) {
        return plain_target_input(state, services, t, kind, touches);
    }
    if (t.type_id == "tandra.image") {
        auto path = services.picked_file(t);
        if (!path)
            return std::nullopt;
        auto stored = services.stored_picture(*path);
        if (!stored)
            return std::nullopt;
        ChainInput input;
        input.picture = InputPicture::picture;
        input.source = target;
        input.path = *path;
        input.key = *path;
        input.width = stored->width;
        input.height = stored->height;
        input.alpha_mode = 0;
        input.auto_key = stored->auto_key;
        return input;
    }
    return std::nullopt;
}

}  // namespace

size_t SlideKeyHash::operator()(const SlideKey& key) const {
    return static_cast<size_t>(slide_seed(key.source, key.path));
}

void filter_slideshow_slides(FilterPhaseState& state,
                             std::span<const std::shared_ptr<const PhaseSource>> sources,
                             FilterPhaseServices& services, int64_t frame_time_ms,
                             PhaseTouches& touches) {
    std::unordered_set<SlideKey, SlideKeyHash> handled;
    for (const auto& source : sources) {
        if (!source->slideshow || source->filters.empty())
            continue;
        const SlidePosition& at = *source->slideshow;
        std::vector<FilterMotion> motions;
        for (const ActiveFilter& f : source->filters)
            motions.push_back(f.motion);
        const int64_t time = key_time(motions, frame_time_ms);

        std::string shown = at.current;
        if (!services.stored_picture(at.current)) {
            if (auto in_use = services.slide_in_use(source->id))
                shown = *in_use;
        }
        std::vector<std::string> slides{shown};
        if (at.mix > 0 && at.next != shown)
            slides.push_back(at.next);

        const std::string shader_key = shader_filters_key(keyed(*source));
        for (const std::string& path : slides) {
            auto stored = services.stored_picture(path);
            if (!stored)
                continue;
            SlideKey slide{source->id, path};
            handled.insert(slide);
            std::string key =
                fmt::format("{}|{}|{}|{}|{}|{}", path,
                            auto_key_text(stored->auto_key ? &*stored->auto_key : nullptr),
                            source->filters_text.value_or(""), time, shader_key, source->spread);
            auto found = state.slide_results.find(slide);
            if (found != state.slide_results.end() && found->second.key == key)
                continue;
            ChainInput input;
            input.picture = InputPicture::picture;
            input.source = source->id;
            input.path = path;
            input.key = path;
            input.width = stored->width;
            input.height = stored->height;
            input.auto_key = stored->auto_key;
            auto run = services.run_slide_chain(*source, input, slide_seed(source->id, path));
            ++touches.chains_run;
            merge_filter_states(state.filter_states, run.states);
            state.slide_results[slide] = SlideResult{std::move(key), std::move(run.output)};
        }
    }
    std::erase_if(state.slide_results,
                  [&](const auto& entry) { return !handled.contains(entry.first); });
}

void filter_linked_sources(FilterPhaseState& state,
                           std::span<const std::shared_ptr<const PhaseSource>> sources,
                           FilterPhaseServices& services, int64_t frame_time_ms,
                           PhaseTouches& touches) {
    std::map<Uuid, const PhaseSource*> by_id;
    for (const auto& s : sources)
        by_id[s->id] = s.get();
    for (const auto& source : sources) {
        const std::string& type = source->type_id;
        if (type != "tandra.switcher" && type != "tandra.dynamic" && type != "tandra.mirror") {
            continue;
        }
        if (!source->link_target || source->filters.empty())
            continue;
        std::optional<ChainInput> input =
            linked_input(state, by_id, services, *source->link_target, touches);
        if (!input)
            continue;
        touches.kept_results.insert(source->id);
        const int64_t time = fading(*source, frame_time_ms) ? frame_time_ms : 0;
        std::string key =
            fmt::format("mirror:{}|{}|{}|{}|{}|{}|{}|{}", uuid_text(*source->link_target),
                        input->key, auto_key_text(input->auto_key ? &*input->auto_key : nullptr),
                        input->alpha_mode, source->filters_text.value_or(""), time,
                        shader_filters_key(keyed(*source)), source->spread);
        auto found = state.filter_results.find(source->id);
        if (found != state.filter_results.end() && found->second.key == key)
            continue;
        auto run = services.run_linked_chain(*source, *input, id_seed(source->id));
        ++touches.chains_run;
        merge_filter_states(state.filter_states, run.states);
        state.filter_results[source->id] =
            FilterResult{std::move(key), std::move(*input), std::move(run.output)};
    }
}

}  // namespace tandra::render
