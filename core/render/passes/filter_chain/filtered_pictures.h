#pragma once
// The filtered pictures the scene drawing asks for: an item's layer drawn from a filtered copy
// of its picture, kept in the item's layer record under a key text so the chain runs again only
// when its input, its filters or (while a filter moves) the time changed; and a scene's own
// filters over the scene's drawn picture. The other asks of the scene drawing go to `rest`.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "gpu/device.h"
#include "render/composition/scenes/scene_services.h"
#include "render/passes/filter_chain/effect_filters.h"
#include "render/passes/filter_chain/linked_filter_chain.h"
#include "render/passes/filter_keys/chain_keys.h"
#include "render/passes/filter_keys/filter_motion.h"
#include "render/passes/filter_keys/shader_filters_key.h"

namespace tandra::render {

// A filter list as the chain runs it and as the key names it.
struct FilterRun {
    std::string filters_json;
    std::vector<FilterMotion> motions;
    std::vector<KeyedFilter> keyed;
    std::vector<FilterParams> passes;  // the parameter passes at the picture's size and scale
    ShaderEffectChain shader_effects;  // none: no shader effects
};

// The filters of one source with filters, as the frame's filter step made them ready.
struct SourceFilters {
    InputIdentity input;
    FilterRun run;
    // The source's filters run by the general chain; none: the effect filters of `run`.
    GeneralFilterChain source_chain;
};

// By source id; a source missing here has no filter that runs.
using SourceFilterTable = std::unordered_map<Uuid, SourceFilters, UuidHash>;

// The scale a nested scene's filters take their sizes at: the layer's height over the reference
// height of the canvas its item stands on (0 counts as 1) times the scene's layout scale.
double nested_filter_scale(double height, uint32_t reference_height, double layout_scale);

struct FilterLookups {
    // The filters a scene's drawn picture runs through; null: the scene has no filter that runs.
    std::function<const SourceFilters*(const Uuid& scene)> scene;
};

class FilteredPictures : public SceneServices {
  public:
    // `filter_states`: the renderer's per-filter states the source chains' items merge into.
    FilteredPictures(gpu::Device& device, FilterPassKit kit, FilterLookups lookups,
                     SceneServices* rest = nullptr,
                     std::unordered_map<Uuid, GpuPicture, UuidHash>* filter_states = nullptr);

    // The canvas being drawn and the frame's time (the key's time part while a filter moves).
    void begin_draw(const Uuid& canvas, int64_t frame_time_ms);
    // The sources' filters for the frames that follow.
    void set_source_filters(SourceFilterTable table) { sources_ = std::move(table); }
    const SourceFilterTable& source_filters() const { return sources_; }

    // A layer that shows a source with filters (the group says which, with its unfiltered
    // picture) gets the filtered picture; any other keeps its own.
    std::optional<ItemLayerPicture> item_picture(WGPUCommandEncoder encoder,
                                                 ItemLayerRecord& record, const SceneGroup& group,
                                                 const ItemSpan& span, uint64_t layer) override;
    std::optional<GpuPicture> filter_scene_picture(WGPUCommandEncoder encoder,
                                                   const SceneGroup& group,
                                                   const GpuPicture& picture,
                                                   double scale) override;

    RenderResult<std::optional<GpuPicture>> draw_lit_scene(WGPUCommandEncoder encoder,
                                                           const SceneGroup& group, size_t filter,
                                                           PixelSize size, double scale,
                                                           DrawContext& context) override;
    PackTransitions* pack_transitions() override;
    bool shows_starting_live_source(const Uuid& nested_scene) override;
    void add_draw_time(const Uuid& scene, double ms) override;

    // Filters that could not run this frame (the layer was drawn unfiltered), oldest first;
    // taking empties the list.
    std::vector<std::string> take_failures();
    uint64_t chains_run() const { return chains_run_; }

  private:
    // The picture through `filters`: the general chain when they have one, else their effect
    // filters. None: the chain drew nothing, so the picture stays as it was.
    Result<std::optional<SizedPicture>> run_filters(WGPUCommandEncoder encoder,
                                                    const SourceFilters& filters,
                                                    const SizedPicture& picture, uint64_t seed);

    gpu::Device& device_;
    FilterPassKit kit_;
    FilterLookups lookups_;
    SourceFilterTable sources_;
    SceneServices* rest_;
    std::unordered_map<Uuid, GpuPicture, UuidHash>* filter_states_;
    SceneServices stand_ins_;
    Uuid canvas_;
    int64_t frame_time_ms_ = 0;
    std::vector<std::string> failures_;
    uint64_t chains_run_ = 0;
};

}  // namespace tandra::render
