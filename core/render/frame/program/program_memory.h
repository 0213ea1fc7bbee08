#pragma once
// What the program's phases keep on the card and in memory, measured store by store for the
// memory report: every texture at its own size, 4 bytes a pixel.

#include <optional>
#include <vector>

#include "render/common/reports/memory_report.h"
#include "render/composition/layout_groups/filtered_layer_pictures.h"
#include "render/composition/layout_groups/filtered_slide_pictures.h"
#include "render/composition/layout_groups/frozen_layers.h"
#include "render/frame/program/feeds/live_feeds.h"
#include "render/frame/source_pass/source_runtime.h"
#include "render/lettering/text/text_pictures.h"
#include "render/passes/filter_inputs/layer_inputs.h"
#include "render/passes/layer_filters/layer_filter_caches.h"
#include "render/passes/stingers/stinger_pictures.h"
#include "render/sources/live/live_record.h"

namespace tandra::clock {

// Text and timer layers' pictures that have a texture.
std::vector<render::TextureSize> text_picture_sizes(const render::TextPictures& texts);

// The pictures of text and colour layers drawn for their filters to take in.
std::vector<render::TextureSize> layer_input_sizes(const render::LayerTextures& inputs);

// Layers frozen on air: the copies they show.
std::vector<render::TextureSize> frozen_picture_sizes(const render::FrozenLayers& frozen);

// The filter phase's results, one per entry; an entry without a picture has none.
std::vector<std::optional<render::TextureSize>> effect_result_sizes(
    const render::FilteredLayerPictures& results);
std::vector<std::optional<render::TextureSize>> slide_result_sizes(
    const render::FilteredSlidePictures& results);

// The freeze filters' held frames, one entry per filter.
std::vector<std::vector<render::HeldPicture>> held_layer_pictures(
    const render::LayerFilterCaches& caches);

// Background removal's states: the network's input at the processing size, the matte and the
// textures of the matte's passes.
std::vector<render::BackgroundMask> background_masks(const render::SegmentationStates& states);

// One live source: its kind from the parts it runs and the feed it has, its picture on the card,
// the shared textures it copies from, and the frame it keeps in memory.
render::LiveSourceMemory live_source_memory(const render::LiveRecord& record,
                                            const render::SourceRuntime* runtime,
                                            std::optional<LiveFeedUploads::FeedKind> feed);

// Every stinger's picture on the card.
std::vector<render::StingerMemory> stinger_memory(const render::StingerPictures& pictures);

}  // namespace tandra::clock
