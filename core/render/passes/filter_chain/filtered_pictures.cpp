#include "render/passes/filter_chain/filtered_pictures.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "render/card/shaders/bindings.h"
#include "render/passes/filter_keys/seeds.h"
#include "render/passes/filter_phase/filter_phase.h"

namespace tandra::render {

double nested_filter_scale(double height, uint32_t reference_height, double layout_scale) {
    const double reference = reference_height == 0 ? 1.0 : static_cast<double>(reference_height);
    return height / std::max(reference * layout_scale, 1e-9);
}

FilteredPictures::FilteredPictures(gpu::Device& device, FilterPassKit kit, FilterLookups lookups,
                                   SceneServices* rest,
                                   std::unordered_map<Uuid, GpuPicture, UuidHash>* filter_states)
    : device_(device),
      kit_(kit),
      lookups_(std::move(lookups)),
      rest_(rest ? rest : &stand_ins_),
      filter_states_(filter_states) {}

void FilteredPictures::begin_draw(const Uuid& canvas, int64_t frame_time_ms) {
    canvas_ = canvas;
    frame_time_ms_ = frame_time_ms;
}

std::optional<ItemLayerPicture> FilteredPictures::item_picture(WGPUCommandEncoder encoder,
                                                               ItemLayerRecord& record,
                                                               const SceneGroup& group,
                                                               const ItemSpan& span,
                                                               uint64_t layer) {
    if (layer < span.first || layer >= span.end || layer >= group.layer_sources.size()) {
        return std::nullopt;
    }
    const uint64_t k = layer - span.first;
    const std::optional<LayerSourcePicture>& shown = group.layer_sources[layer];
    if (!shown || !shown->picture) {
        return std::nullopt;
    }
    const auto found = sources_.find(shown->source);
    if (found == sources_.end()) {
        return std::nullopt;
    }
    const SourceFilters* layer_filters = &found->second;
    const SizedPicture own{shown->picture, shown->width, shown->height};
    const FilterRun& run = layer_filters->run;
    if (run.passes.empty() && !run.shader_effects && !layer_filters->source_chain) {
        return std::nullopt;  // nothing to filter with: the layer's own picture
    }
    std::string key =
        layer_chain_key(layer_filters->input, run.filters_json,
                        key_time(run.motions, frame_time_ms_), shader_filters_key(run.keyed));
    if (record.layers.size() <= k) {
        record.layers.resize(k + 1);
    }
    std::optional<ItemLayerPicture>& kept = record.layers[k];
    if (kept && kept->key == key) {
        return kept;
    }
    const uint64_t seed = layer_seed(canvas_, span.item, layer);
    Result<std::optional<SizedPicture>> filtered = run_filters(encoder, *layer_filters, own, seed);
    if (!filtered) {
        failures_.push_back(filtered.error().message);
        return std::nullopt;
    }
    if (!*filtered) {
        return std::nullopt;  // no result: the layer's own picture
    }
    auto bind_group =
        create_texture_group(device_, kit_.tex, (*filtered)->picture->view.get(), kit_.sampler);
    if (!bind_group) {
        failures_.push_back(bind_group.error().message);
        return std::nullopt;
    }
    ++chains_run_;
    // Of the layer's own size: it stands for the layer in the layer's quad only, so it is laid
    // on once, never stretched over the whole target as well.
    kept = ItemLayerPicture{
        std::move(key), (*filtered)->picture,
        std::make_shared<const gpu::Owned<WGPUBindGroup>>(std::move(*bind_group)), false};
    return kept;
}

std::optional<GpuPicture> FilteredPictures::filter_scene_picture(WGPUCommandEncoder encoder,
                                                                 const SceneGroup& group,
                                                                 const GpuPicture& picture,
                                                                 double /*scale*/) {
    if (!lookups_.scene || !picture) {
        return std::nullopt;
    }
    const SourceFilters* filters = lookups_.scene(group.scene);
    if (filters == nullptr ||
        (filters->run.passes.empty() && !filters->run.shader_effects && !filters->source_chain)) {
        return std::nullopt;
    }
    const SizedPicture input{picture, picture->spec.width, picture->spec.height};
    Result<std::optional<SizedPicture>> filtered =
        run_filters(encoder, *filters, input, id_seed(group.scene));
    if (!filtered) {
        failures_.push_back(filtered.error().message);
        return std::nullopt;
    }
    if (!*filtered) {
        return std::nullopt;
    }
    ++chains_run_;
    return (*filtered)->picture;
}

Result<std::optional<SizedPicture>> FilteredPictures::run_filters(WGPUCommandEncoder encoder,
                                                                  const SourceFilters& filters,
                                                                  const SizedPicture& picture,
                                                                  uint64_t seed) {
    if (!filters.source_chain) {
        return TRY(run_effect_filters(device_, encoder, kit_, filters.run.passes, picture, seed,
                                      filters.run.shader_effects));
    }
    LinkedChainResult linked =
        TRY(run_linked_filter_chain(filters.source_chain, encoder, picture, 1, std::nullopt, seed));
    if (filter_states_) {
        merge_filter_states(*filter_states_, linked.states);
    }
    return std::move(linked.picture);
}

RenderResult<std::optional<GpuPicture>> FilteredPictures::draw_lit_scene(
    WGPUCommandEncoder encoder, const SceneGroup& group, size_t filter, PixelSize size,
    double scale, DrawContext& context) {
    return rest_->draw_lit_scene(encoder, group, filter, size, scale, context);
}

PackTransitions* FilteredPictures::pack_transitions() {
    return rest_->pack_transitions();
}

bool FilteredPictures::shows_starting_live_source(const Uuid& nested_scene) {
    return rest_->shows_starting_live_source(nested_scene);
}

void FilteredPictures::add_draw_time(const Uuid& scene, double ms) {
    rest_->add_draw_time(scene, ms);
}

std::vector<std::string> FilteredPictures::take_failures() {
    return std::exchange(failures_, {});
}

}  // namespace tandra::render
